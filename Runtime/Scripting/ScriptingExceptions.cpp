/*
 * Turns managed exceptions and managed call stacks into text for the engine log. A caught
 * exception goes through LogScriptingException, which extracts its message and trace by a call
 * into script code, has the trace post-processed by another such call and dispatches one log
 * entry. Ordinary log messages reach the same post-processing through ScriptStackTraceProvider. As
 * these script calls can throw as well, each one has its own exception variable, and a per-thread
 * mark keeps failures from being logged in an endless circle.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <atomic>
#include <cstdarg>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLimits.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
constexpr const char kExceptionFileText[] = "currently not available on vurdel";
constexpr const char kProjectFolderPlaceholder[] = "VURDELTOBEIMPLEMENTED";

// Set by the first thread that post-processes; a second setting is harmless.
std::atomic<bool> s_ProjectFolderSet{false};

// Set while this thread post-processes. Logging an exception of the
// post-processing post-processes again; when that fails as well it is not
// logged, or a failing post-processing would log itself without end.
constinit thread_local bool t_Postprocessing = false;

// Marks the thread for the length of a block and restores the earlier value instead of clearing
// it. With two scopes open, the inner one puts back true when it ends, so the outer one stays
// marked until its own end puts back false.
class PostprocessingScope
{
public:
    PostprocessingScope() : m_Nested(t_Postprocessing) { t_Postprocessing = true; }
    ~PostprocessingScope() { t_Postprocessing = m_Nested; }
    bool IsNested() const { return m_Nested; }

private:
    bool m_Nested;
};
}

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix)
{
    ScriptingExceptionText text;
    // The result is not needed: after a failed extraction the entry still goes out with the prefix
    // alone as its message and empty traces, following the error already logged there.
    ExtractScriptingExceptionText(exception, text);
    if (prefix != nullptr)
        text.message = core::string(prefix) + text.message;

    LogEntry entry;
    // The strings belong to the local record, which outlives the dispatch below. The prefix has to
    // be in place before this, since changing the message afterwards could leave c_str() pointing
    // at old storage.
    entry.message = text.message.c_str();
    // The names cross over here: the stripped trace is the post-processed one, and the entry's
    // stackTrace takes the raw one.
    entry.strippedStackTrace = text.stackTrace.c_str();
    entry.stackTrace = text.rawStackTrace.c_str();
    entry.errorNumber = text.errorNumber;
    entry.file = text.file.c_str();
    entry.line = text.line;
    entry.mode = kScriptExceptionLogMode;
    entry.instanceID = instanceID;
    DispatchLogEntry(entry);
}

bool ExtractScriptingExceptionText(ScriptingExceptionPtr exception, ScriptingExceptionText& text)
{
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    // Without the script method both strings stay null. The function then still succeeds, with the
    // message untouched and an empty raw trace.
    if (ScriptingMethodPtr extract = GetCoreModuleScriptingClasses().stackTraceUtility_ExtractStringFromExceptionInternal; extract != nullptr)
    {
        ScriptMethodCall call;
        call.InitStatic(extract);
        call.AddObject(reinterpret_cast<ScriptingObjectPtr>(exception));
        // The script method writes its two results into these locals, so they have to stay alive
        // until Invoke returns.
        call.AddByRef(&message);
        call.AddByRef(&stackTrace);
        // The failure is reported below, in its own words.
        call.m_LogException = 0;
        ScriptingExceptionPtr second = nullptr;
        call.Invoke(&second);
        if (second != nullptr)
        {
            // Only the class name of the second exception is used. Extracting its text would run
            // the script method that has just failed.
            const core::string report = core::string("Couldn't extract exception string from exception (another exception of class '") +
                                        ScriptingClassGetName(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(second))) +
                                        "' was thrown while processing the stack trace)";
            LogMessageWithLocation(report, 0, "", 0, kLogModeError);
            return false;
        }
    }
    if (message != nullptr)
        text.message = ScriptingStringToString(message);
    const core::string raw = stackTrace != nullptr ? ScriptingStringToString(stackTrace) : core::string(kMemString);
    PostprocessScriptStackTrace(raw, text.stackTrace);
    text.rawStackTrace = raw;
    text.errorNumber = 0;
    text.file = kExceptionFileText;
    text.line = -1;
    return true;
}

void PostprocessScriptStackTrace(const core::string& rawStackTrace, core::string& output)
{
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    // Opened before either script call, so a failure in setting the project folder counts as
    // post-processing too.
    PostprocessingScope scope;
    // The exchange hands the old value false to a single caller, so the call is tried once per
    // process. It is evaluated before the method test and therefore uses up the attempt even when
    // the method is missing.
    if (!s_ProjectFolderSet.exchange(true) && classes.stackTraceUtility_SetProjectFolder != nullptr)
    {
        ScriptMethodCall call;
        call.InitStatic(classes.stackTraceUtility_SetProjectFolder);
        call.AddString(kProjectFolderPlaceholder);
        call.m_LogException = scope.IsNested() ? 0 : 1;
        ScriptingExceptionPtr exception = nullptr;
        // The exception is received but not examined: a folder that could not be set does not stop
        // the post-processing below.
        call.Invoke(&exception);
    }
    if (classes.stackTraceUtility_PostprocessStacktrace == nullptr)
        return;
    ScriptMethodCall call;
    call.InitStatic(classes.stackTraceUtility_PostprocessStacktrace);
    call.AddString(rawStackTrace.c_str());
    call.AddBool(true);
    call.m_LogException = scope.IsNested() ? 0 : 1;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    if (exception != nullptr)
    {
        // A plain console line, and the output keeps what the caller had in it.
        PrintConsoleMessage("Failed to postprocess stacktrace\n");
        return;
    }
    output = ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(result));
}

void ScriptStackTraceProvider(const char*, core::string& stackTrace, core::string& rawStackTrace, int32_t, core::string& file,
                              int32_t& line, uint32_t mode, int32_t)
{
    // A thread not attached to the scripting runtime has no managed frames and cannot call script
    // code, so its entry keeps the traces it came with.
    if ((mode & kLogModeDontExtractStacktrace) != 0 || ScriptingThreadCurrent() == nullptr)
        return;
    ScriptingClassPtr utility = GetScriptingClass("KestuEngine.dll", "KestuEngine", "StackTraceUtility");
    // A missing class needs no test of its own, as the method lookup answers null for a null
    // class.
    ScriptingMethodPtr extract = ScriptingFindMethodWithFlags(utility, "ExtractStackTrace", 0, 0);
    if (extract == nullptr)
        return;

    ScriptMethodCall call;
    call.InitStatic(extract);
    // The log is building an entry already: a failure gets a console line only.
    call.m_LogException = 0;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    if (exception != nullptr)
    {
        PrintConsoleMessage("Failed to extract vurdel stacktrace from Log message\n");
        return;
    }
    rawStackTrace = ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(result));
    // Leaving here keeps an entry without managed frames from getting a trace made of the location
    // suffix alone.
    if (rawStackTrace.empty())
        return;
    if ((mode & kLogModeNoStackTraceLocation) == 0)
        rawStackTrace = FormatString("%s\n[%s line %d]", rawStackTrace.c_str(), file.c_str(), line);
    PostprocessScriptStackTrace(rawStackTrace, stackTrace);
}
