#include <cstdlib>

#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Platform/CrashContext/CrashContext.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"

void UnhandledExceptionHandlerBindings::NativeUnhandledExceptionHandler(ScriptingStringPtr exceptionType, ScriptingStringPtr message,
                                                                        ScriptingStringPtr stackTrace)
{
    if (!CurrentThreadIsMainThread())
        return;
    RecordUnhandledScriptException(exceptionType, message, stackTrace);
    // At once: no exit handlers, no destructors of statics that the
    // exception may have left inconsistent.
    std::_Exit(EXIT_FAILURE);
}
