/*
 * Brings up and takes down the base the engine runs on, with one flag that makes a repeated call
 * of either function do nothing. Cleanup goes in reverse order, callbacks first and main-thread
 * memory last, so the cleanup callbacks still have files and memory.
 */
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/EngineStartup.h"

namespace
{
bool s_RuntimeInitialized = false;
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    // The memory set-up and every main-thread check after it compare with
    // this thread.
    Thread::RecordMainThread();
    s_RuntimeInitialized = true;
    InitializeMainThreadMemory();
    CreateFileSystem();
    RunRuntimeInitializeCallbacks();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    // Cleared first, so cleanup callbacks see IsRuntimeInitialized answer false, while the
    // initialize callbacks see true.
    s_RuntimeInitialized = false;
    RunRuntimeCleanupCallbacks();
    DestroyFileSystem();
    SetCurrentDirectory("");
    GetMemoryManager().FrameMaintenance(true);
    CleanupMainThreadMemory();
}
