/*
 * Checks how a message's mode bits choose its log type and console level, and how the logging
 * calls turn a message into console text and log entries. Most cases set up the process-wide
 * logging state, such as the stack-trace table, the extractor or the console hook, send a message,
 * and compare what a CapturedLog collected. Because that state outlives a case, the fixture puts
 * back the table and extractor, while callbacks and hooks are removed by the cases that install
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/String.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Restores the stack-trace table and the extractor after each case.
class LogAssertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved slot by slot because the cases change single types as well as the whole table.
        for (int type = 0; type < kLogTypeSlotCount; ++type)
            m_Saved[type] = GetStackTraceLogType(static_cast<LogType>(type));
    }
    void TearDown() override
    {
        for (int type = 0; type < kLogTypeSlotCount; ++type)
            SetStackTraceLogType(static_cast<LogType>(type), m_Saved[type]);
        // The extractor is cleared, not saved, so the expected texts here rely on none being
        // installed when a case starts.
        SetStackTraceExtractor(nullptr);
    }

    StackTraceLogType m_Saved[kLogTypeSlotCount];
};

TEST(LogModes, LogTypeAndConsoleLevelFollowTheModeBits)
{
    // Type and level are decided separately: 0x4 alone is a log at level 3, and adding 0x800 turns
    // the type into an error while the level stays 3.
    struct Case { uint32_t mode; LogType type; int level; };
    const Case cases[] = {
        {0x1, kLogTypeError, 0},       {0x11, kLogTypeError, 0},   {0x8011, kLogTypeError, 0},
        {0x200, kLogTypeWarning, 2},   {0x4, kLogTypeLog, 3},      {0x804, kLogTypeError, 3},
        {0x2, kLogTypeAssert, 1},      {0x40000, kLogTypeLog, 0},  {0x20001, kLogTypeException, 0},
        {0x80, kLogTypeWarning, 2},    {0x200000, kLogTypeAssert, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(LogTypeFromMode(c.mode), c.type);
        EXPECT_EQ(ConsoleLevelFromMode(c.mode), c.level);
    }
}

TEST_F(LogAssertTest, ConsoleFormsOfEachLogType)
{
    struct Case { const char* name; uint32_t mode; int32_t errorNumber; int32_t line; const char* expected; };
    const Case cases[] = {
        // Errors under "ScriptOnly" without an extractor: message, empty trace, location block.
        {"error", 0x1, 7, 12, "boom\n \n(Error: 7 Filename:  Line: 12)\n\n"},
        {"error without number", 0x1, 0, 3, "boom\n \n(Filename:  Line: 3)\n\n"},
        // A log line under the initial table ("None") is the message alone.
        {"log", 0x4, 0, 5, "boom\n"},
        // A warning always gets the location form.
        {"warning", 0x200, 0, 9, "boom\n \n(Filename:  Line: 9)\n\n"},
        {"assert", 0x2, 0, 1, "boom\n \n(Filename:  Line: 1)\n\n"},
    };
    // With traces off for warnings, the warning row proves that its location block does not depend
    // on the trace setting, unlike the plain log row.
    SetStackTraceLogType(kLogTypeWarning, kStackTraceLogNone);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each row keeps the earlier rows' text out of the comparison.
        CapturedLog log;
        LogMessageWithLocation("boom", c.errorNumber, "", c.line, c.mode);
        EXPECT_EQ(log.Console(), c.expected);
    }
}

TEST_F(LogAssertTest, FullStackTracesSayTheyAreNotSupported)
{
    SetStackTraceLogTypeForAll(kStackTraceLogFull);
    CapturedLog log;
    LogMessageWithLocation("boom", 0, "", 4, kLogModeError);
    EXPECT_EQ(log.Console(), "boom\nStacktrace is not supported on this platform. \n(Filename:  Line: 4)\n\n");
}

TEST_F(LogAssertTest, TheExtractorFillsTracesAndReplacesTheLocation)
{
    SetStackTraceExtractor([](const char*, core::string& stripped, core::string& trace, int32_t, core::string& file, int32_t& line, uint32_t, int32_t) {
        stripped = "Game.Update ()";
        trace = "Game.Update ()\nEngine.Tick ()";
        file = "Game.cs";
        line = 42;
    });
    CapturedLog log;
    LogMessageWithLocation("boom", 0, "", 4, kLogModeError);
    EXPECT_EQ(log.Console(), "boom\nGame.Update ()\nEngine.Tick () \n(Filename: Game.cs Line: 42)\n\n");

    log.Clear();
    // The no-trace bit skips extraction altogether.
    LogMessageWithLocation("plain", 0, "", 4, kLogModeError | kLogModeDontExtractStacktrace);
    EXPECT_EQ(log.Console(), "plain\n \n(Filename:  Line: 4)\n\n");
}

TEST_F(LogAssertTest, EntriesReachTheLogEntryCallbacksWithTheirType)
{
    CapturedLog log;
    LogMessageWithLocation("first", 0, "", 1, kLogModeWarning, 1234);
    LogMessageWithLocation("second", 0, "", 2, 0x20000);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    EXPECT_EQ(log.Entries()[0].instanceID, 1234);
    EXPECT_EQ(log.Entries()[1].type, kLogTypeException);
}

TEST_F(LogAssertTest, ALogCallFromInsideALogEntryCallbackIsDropped)
{
    CapturedLog log;
    static int s_Calls;
    s_Calls = 0;
    // The unary plus turns the lambda into a plain function pointer, so Register and Unregister
    // are given the same value. Without captures it can only count through a static, which is
    // reset above in case the test runs more than once in a process.
    const auto reentrant = +[](const LogEntry&, LogType, bool) {
        ++s_Calls;
        LogMessageWithLocation("inner", 0, "", 1, kLogModeError);
    };
    GlobalCallbacks::Get().logEntry.Register(reentrant);
    LogMessageWithLocation("outer", 0, "", 1, kLogModeLog);
    // Unregistered before the checks, or later tests' messages would also trigger the inner log
    // call.
    GlobalCallbacks::Get().logEntry.Unregister(reentrant);

    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(log.CountContaining("inner"), 0u);
    EXPECT_EQ(log.Console().find("inner"), std::string::npos);
    EXPECT_EQ(log.CountContaining("outer"), 1u);
}

TEST_F(LogAssertTest, AConsoleHookReturningTrueLetsTheDefaultOutputFollow)
{
    static std::string s_Seen;
    s_Seen.clear();
    testing::internal::CaptureStdout();
    // The hook receives the format before its arguments are filled in. The 5 at the front of
    // s_Seen is the level, not the argument 5, which the hook never reads.
    SetConsoleHook([](int level, const char* format, va_list) {
        s_Seen += std::to_string(level) + format;
        return true;
    });
    PrintConsoleMessage("hello %d\n", 5);
    SetConsoleHook([](int, const char*, va_list) { return false; });
    PrintConsoleMessage("hidden\n");
    SetConsoleHook(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello 5\n");
    EXPECT_EQ(s_Seen, "5hello %d\n");
}

TEST_F(LogAssertTest, LongMessagesArePrintedInPiecesOfTheLimit)
{
    CapturedLog log;
    // The 2500 characters split as 1023 + 1023 + 454, each piece ending in a newline. The leading
    // line break and the doubled one in the middle leave no blank lines.
    PrintLongConsoleMessage(("\r\n" + std::string(2500, 'x') + "\n\nshort\n").c_str());
    EXPECT_EQ(log.Console(), std::string(1023, 'x') + "\n" + std::string(1023, 'x') + "\n" + std::string(454, 'x') + "\nshort\n");

    log.Clear();
    // With a limit of 4, six characters give pieces of 4 and 2, so the added newline is not
    // counted in the limit.
    PrintLongConsoleMessage("abcdef", 4);
    EXPECT_EQ(log.Console(), "abcd\nef\n");
}
}
