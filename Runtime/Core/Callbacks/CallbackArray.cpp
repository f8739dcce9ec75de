/*
 * Logs the fatal error raised when a full callback list refuses another entry.
 */
#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Core/Logging/LogAssert.h"

void ReportCallbackRegistrationFailed()
{
    LogMessageWithLocation("Callback registration failed. Increase kMaxCallback.", 0, "", 172, kLogModeError | kLogModeFatal);
}
