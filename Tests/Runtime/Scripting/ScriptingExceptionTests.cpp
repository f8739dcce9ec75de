/*
 * Checks how script exceptions and script stack traces reach the log, using the classes from
 * ScriptingTestClasses. A case typically gets an exception from ThrownException or flips a switch
 * in the shared StackTraceUtilityState, then runs the logging code and reads what a FullLogCapture
 * recorded. That state, the module class table, the stack trace extractor and the script log mode
 * outlive a single case, so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/FullLogCapture.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"

namespace
{
// The exception that Script.Throw raises, caught without logging.
ScriptingExceptionPtr ThrownException()
{
    ScriptMethodCall call;
    // Throw does not raise by itself: it invokes Fail, so the exception carries two managed
    // frames.
    call.InitStatic(ScriptingFindMethod(GetScriptingTestClasses().script, "Throw", 0));
    call.m_LogException = 0;
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
    // A non-fatal check: on failure the null pointer still goes back to the caller.
    EXPECT_NE(exception, nullptr);
    return exception;
}

class ScriptingExceptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds the classes and the module table on first use, before a case looks up a method or
        // edits the table.
        GetScriptingTestClasses();
        // Reset here as well as in TearDown, so that counters and switches left by other fixtures
        // do not leak in.
        GetStackTraceUtilityState() = StackTraceUtilityState();
    }
    void TearDown() override
    {
        GetStackTraceUtilityState() = StackTraceUtilityState();
        // One case sets the post-processing entry of the module table to null; rebuilding the
        // table brings it back for the next case.
        RebuildCoreModuleScriptingClasses();
        // Without this, later log entries would still ask the script stack trace provider.
        SetStackTraceExtractor(nullptr);
        SetScriptLogMode(kLogModeError);
    }
};

TEST_F(ScriptingExceptions, APrefixGoesBeforeTheMessageAndTheInstanceIDIsKept)
{
    ScriptingExceptionPtr exception = ThrownException();
    FullLogCapture log;
    LogScriptingException(exception, -42, "Prefix: ");
    ASSERT_EQ(log.Entries().size(), 1u);
    // The text is the prefix followed by what ExtractStringFromExceptionInternal builds: class
    // name, colon, exception message.
    EXPECT_EQ(log.Entries()[0].message, "Prefix: ArgumentException: script failed");
    EXPECT_EQ(log.Entries()[0].instanceID, -42);
}

TEST_F(ScriptingExceptions, AFailedExtractionIsReportedAndTheEntryKeepsEmptyTexts)
{
    ScriptingExceptionPtr exception = ThrownException();
    // Makes ExtractStringFromExceptionInternal raise before it writes either output string.
    GetStackTraceUtilityState().failExtractString = true;
    FullLogCapture log;
    LogScriptingException(exception, 5, nullptr);
    // Two entries in a fixed order: first the report about the failed extraction, then the entry
    // for the original exception with nothing filled in.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message,
              "Couldn't extract exception string from exception (another exception of class 'InvalidOperationException' was thrown while processing the stack trace)");
    EXPECT_EQ(LogTypeFromMode(log.Entries()[0].mode), kLogTypeError);
    const FullLogCapture::Entry& entry = log.Entries()[1];
    EXPECT_EQ(entry.message, "");
    EXPECT_EQ(entry.stackTrace, "");
    EXPECT_EQ(entry.rawStackTrace, "");
    EXPECT_EQ(entry.file, "");
    EXPECT_EQ(entry.line, -1);
    EXPECT_EQ(entry.mode, 0x20104u);
}

TEST_F(ScriptingExceptions, WithoutPostprocessingTheShownStackTraceIsEmptyAndTheRawOneFilled)
{
    ScriptingExceptionPtr exception = ThrownException();
    // Removes just the post-processing method. The extraction method stays in the table, so the
    // call still succeeds and delivers the raw trace.
    GetCoreModuleScriptingClasses().stackTraceUtility_PostprocessStacktrace = nullptr;
    ScriptingExceptionText text;
    EXPECT_TRUE(ExtractScriptingExceptionText(exception, text));
    EXPECT_EQ(text.stackTrace, "");
    // The innermost frame comes first: Throw invoked Fail, so Fail heads the list.
    EXPECT_EQ(text.rawStackTrace, "at KestuEngine.Tests.Script.Fail(System.String)\nat KestuEngine.Tests.Script.Throw()\n");
    EXPECT_EQ(text.file, "currently not available on vurdel");
    EXPECT_EQ(text.errorNumber, 0);
}

TEST_F(ScriptingExceptions, AFailingPostprocessingLeavesTheOutputAndIsReportedWithoutRecursing)
{
    GetStackTraceUtilityState().failPostprocess = true;
    FullLogCapture log;
    // A recognisable start value shows that a failed call does not even clear the output.
    core::string output("unchanged");
    PostprocessScriptStackTrace(core::string("at A.B()\n"), output);
    EXPECT_EQ(output, "unchanged");
    // The post-processing's own exception is logged once; post-processing its
    // stack trace fails too and is not logged again.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "InvalidOperationException: cannot postprocess");
    const std::string failure = "Failed to postprocess stacktrace\n";
    // Counts the occurrences on the console. Two are expected: one for the trace passed in, one
    // for the trace of the exception that the post-processing itself raised.
    size_t failures = 0;
    for (size_t at = log.Console().find(failure); at != std::string::npos; at = log.Console().find(failure, at + 1))
        ++failures;
    EXPECT_EQ(failures, 2u);
}

TEST_F(ScriptingExceptions, TheProjectFolderIsSetOnceBeforeTheFirstPostprocessing)
{
    core::string output;
    PostprocessScriptStackTrace(core::string("at A.B()\n"), output);
    PostprocessScriptStackTrace(core::string("at A.C()\n"), output);
    // The second call replaces the output instead of appending to it; the script side drops "at "
    // and puts "processed:" in front.
    EXPECT_EQ(output, "processed:A.C()\n");
    // Once per process: earlier tests of this binary may have set it already.
    EXPECT_LE(GetStackTraceUtilityState().projectFolderCalls, 1);
    // SetUp zeroed the counter, so it stays 0 when an earlier test already caused the call, and
    // there is no folder text to compare.
    if (GetStackTraceUtilityState().projectFolderCalls == 1)
    {
        EXPECT_EQ(GetStackTraceUtilityState().projectFolder, "VURDELTOBEIMPLEMENTED");
    }
}

TEST_F(ScriptingExceptions, LogEntriesFromScriptsGetTheScriptStackTrace)
{
    SetStackTraceExtractor(&ScriptStackTraceProvider);
    ScriptingMethodPtr logFromScript = ScriptingFindMethod(GetScriptingTestClasses().script, "LogFromScript", 1);
    struct Case
    {
        uint32_t mode;
        const char* raw;
        const char* shown;
    };
    // The raw text is what the runtime reports, the shown text is the same after post-processing.
    // With 0x4000 added the closing location line is absent, and with
    // kLogModeDontExtractStacktrace both texts are empty.
    const Case cases[] = {
        {kLogModeError, "at KestuEngine.Tests.Script.LogFromScript(System.String)\n\n[Script.cs line 12]",
         "processed:KestuEngine.Tests.Script.LogFromScript(System.String)\n\n[Script.cs line 12]"},
        {kLogModeError | 0x4000, "at KestuEngine.Tests.Script.LogFromScript(System.String)\n",
         "processed:KestuEngine.Tests.Script.LogFromScript(System.String)\n"},
        {kLogModeError | kLogModeDontExtractStacktrace, "", ""},
    };
    for (const Case& c : cases)
    {
        // LogFromScript takes no mode argument; it reads the one stored here when it runs.
        SetScriptLogMode(c.mode);
        FullLogCapture log;
        ScriptMethodCall call;
        call.InitStatic(logFromScript);
        call.AddString("from a script");
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "from a script");
        EXPECT_EQ(log.Entries()[0].rawStackTrace, c.raw) << c.mode;
        EXPECT_EQ(log.Entries()[0].stackTrace, c.shown) << c.mode;
    }
}

TEST_F(ScriptingExceptions, NativeLogEntriesWithoutManagedFramesStayEmptyAndUnprocessed)
{
    SetStackTraceExtractor(&ScriptStackTraceProvider);
    core::string postprocessed;
    PostprocessScriptStackTrace(core::string(""), postprocessed);  // the project folder is set by now
    // Taken after the call above, so that the comparison at the end covers the native log entry
    // alone.
    const int before = GetStackTraceUtilityState().postprocessCalls;
    FullLogCapture log;
    ErrorString("from native code");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].rawStackTrace, "");
    EXPECT_EQ(log.Entries()[0].stackTrace, "");
    EXPECT_EQ(GetStackTraceUtilityState().postprocessCalls, before);
}

TEST_F(ScriptingExceptions, TheProviderSkipsThreadsTheRuntimeDoesNotKnowAndReportsItsOwnFailure)
{
    core::string stackTrace, raw, file("f.cpp");
    int32_t line = 3;
    // A plain std::thread is never attached to the script runtime, so the provider has to return
    // without asking it for a trace.
    std::thread unattached([&] { ScriptStackTraceProvider("x", stackTrace, raw, 0, file, line, kLogModeError, 0); });
    // Joining first makes it valid to read raw from this thread.
    unattached.join();
    EXPECT_EQ(raw, "");

    GetStackTraceUtilityState().failExtractStackTrace = true;
    FullLogCapture log;
    ScriptStackTraceProvider("x", stackTrace, raw, 0, file, line, kLogModeError, 0);
    EXPECT_EQ(raw, "");
    // The failure goes to the console text alone and creates no log entry, which the next check
    // confirms.
    EXPECT_EQ(log.Console(), "Failed to extract vurdel stacktrace from Log message\n");
    EXPECT_EQ(log.Entries().size(), 0u);
}
}
