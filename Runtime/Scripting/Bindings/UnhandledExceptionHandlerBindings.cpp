#include <cstdlib>
#include <string>

#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The crash-report details of the process: written once on the main thread
// just before the process ends.
struct CrashReportRecord
{
    bool present = false;
    std::string exceptionType;
    std::string message;
    std::string stackTrace;
};

CrashReportRecord& Record()
{
    static CrashReportRecord record;
    return record;
}
}

void UnhandledExceptionHandlerBindings::NativeUnhandledExceptionHandler(ScriptingStringPtr exceptionType, ScriptingStringPtr message,
                                                                        ScriptingStringPtr stackTrace)
{
    if (!CurrentThreadIsMainThread())
        return;
    CrashReportRecord& record = Record();
    record.exceptionType = ScriptingStringRefToString(&exceptionType).c_str();
    record.message = ScriptingStringRefToString(&message).c_str();
    record.stackTrace = ScriptingStringRefToString(&stackTrace).c_str();
    record.present = true;
    // At once: no exit handlers, no destructors of statics that the
    // exception may have left inconsistent.
    std::_Exit(EXIT_FAILURE);
}

CrashReportDetails GetCrashReportDetails()
{
    const CrashReportRecord& record = Record();
    return {record.present, record.exceptionType.c_str(), record.message.c_str(), record.stackTrace.c_str()};
}
