/*
 * Compares the calling thread with the main thread and logs an error naming the refused operation
 * when they differ.
 */
#include "Runtime/Audio/sound/MainThreadCheck.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/ThreadId.h"

bool CheckIsMainThread(const char* signature)
{
    if (CurrentThreadIsMainThread())
        return true;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    return false;
}
