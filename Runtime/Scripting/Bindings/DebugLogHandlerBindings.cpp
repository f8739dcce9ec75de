#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Every script log entry carries this bit.
constexpr uint32_t kScriptLogBit = 0x4000;
constexpr uint32_t kScriptLogModes[] = {
    256 | kScriptLogBit,       // error
    0x200000 | kScriptLogBit,  // assert
    512 | kScriptLogBit,       // warning
    1024 | kScriptLogBit,      // log
    0x20000 | kScriptLogBit,   // exception
};
constexpr uint32_t kScriptLogModeUnknown = 0x200000 | kScriptLogBit;  // logged as an assertion

constexpr const char* kScriptLogFile = "artifacts/generated/common/runtime/DebugBindings.gen";
constexpr int32_t kScriptLogLine = 51;

// Off the main thread the context's native object may be changing under
// the call: the entry then names no object.
InstanceID ContextInstanceID(ScriptingObjectPtr context)
{
    return CurrentThreadIsMainThread() ? ScriptingObjectGetInstanceID(context) : kInstanceIDNone;
}
}

void DebugLogHandlerBindings::Internal_Log(int32_t level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const uint32_t type = static_cast<uint32_t>(level);
    const uint32_t mode = type < sizeof(kScriptLogModes) / sizeof(kScriptLogModes[0]) ? kScriptLogModes[type] : kScriptLogModeUnknown;
    // The script's text is the message itself, never a format.
    const core::string text = ScriptingStringRefToString(&message);
    LogMessageWithLocation(text, 0, kScriptLogFile, kScriptLogLine, mode, ContextInstanceID(context));
}

void DebugLogHandlerBindings::Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, ContextInstanceID(context), nullptr);
}
