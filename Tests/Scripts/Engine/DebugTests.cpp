/*
 * Follows script log calls from the Debug members and from a Logger object to the engine log. A
 * captured log stands in scope around each call, and the tests check the message, the mode bits
 * and the number of entries it collected. Loggers are also tested on their own: an enabled flag
 * and a filter level decide what goes on to the handler, and a dropped message never touches that
 * handler.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Scripts/Engine/Debug.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace debug_tests
{
// Every script log entry carries this bit beside its kind.
constexpr uint32_t kScriptBit = 0x4000;

// Makes the object array that the format members take as arguments, boxing each integer into its
// own element.
VurdelArray* Boxed(std::initializer_list<int32_t> values)
{
    VurdelArray* array = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(values.size()));
    intptr_t i = 0;
    for (int32_t value : values)
        vurdel::ArraySetReference(array, i++, vurdel::Box(vurdel::Corlib().int32, &value));
    return array;
}

using DebugTest = ScriptEngineTest;

TEST_F(DebugTest, EachMemberReachesTheEngineLogWithItsMode)
{
    struct Case
    {
        const char* member;
        // The lambdas capture nothing and so convert to plain function pointers. They run only
        // inside the loop, once the log capture is in place.
        void (*log)();
        const char* message;
        // The kind's own bit joined with the script bit: 1024 for a log, 512 for a warning and 256
        // for an error.
        uint32_t mode;
    } cases[] = {
        {"Log", [] { Debug_Log(vurdel::NewString("plain")); }, "plain", 1024 | kScriptBit},
        {"Log(null)", [] { Debug_Log(nullptr); }, "Null", 1024 | kScriptBit},
        {"LogWarning(m, null)", [] { Debug_LogWarningContext(vurdel::NewString("careful"), nullptr); }, "careful", 512 | kScriptBit},
        {"LogWarning", [] { Debug_LogWarning(vurdel::NewString("careful")); }, "careful", 512 | kScriptBit},
        {"LogError", [] { Debug_LogError(vurdel::NewString("broken")); }, "broken", 256 | kScriptBit},
        {"LogErrorFormat", [] { Debug_LogErrorFormat(nullptr, vurdel::NewString("{0} of {1}"), Boxed({1, 2})); }, "1 of 2", 256 | kScriptBit},
        {"LogWarningFormat", [] { Debug_LogWarningFormat(nullptr, vurdel::NewString("<{1}{0}>"), Boxed({1, 2})); }, "<21>", 512 | kScriptBit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.member);
        // A new capture for each row, so exactly one entry is expected every time.
        CapturedLog log;
        c.log();
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].mode, c.mode);
        // No context: the entry names no object.
        EXPECT_EQ(log.Entries()[0].instanceID, 0);
    }
}

TEST_F(DebugTest, AFormatThatDoesNotFitItsArgumentsRaisesBeforeLogging)
{
    CapturedLog log;
    // The format asks for argument 1, but the array holds only argument 0.
    VurdelException* raised = Raised([] { Debug_LogErrorFormat(nullptr, vurdel::NewString("{0} {1}"), Boxed({1})); });
    EXPECT_EQ(ClassOfException(raised), "System.FormatException");
    // Here the argument is present and the placeholder is never closed, which raises the same
    // exception class.
    raised = Raised([] { Debug_LogWarningFormat(nullptr, vurdel::NewString("{0"), Boxed({1})); });
    EXPECT_EQ(ClassOfException(raised), "System.FormatException");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DebugTest, TheDefaultLoggerIsEnabledWithFilterThree)
{
    auto* logger = static_cast<Logger_t*>(Debug_get_logger());
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(vurdel::GetClassFullName(logger->klass), "KestuEngine.Logger");
    EXPECT_TRUE(logger->m_LogEnabled);
    EXPECT_EQ(logger->m_FilterLogType, kScriptLogLog);
    EXPECT_EQ(vurdel::GetClassFullName(logger->m_LogHandler->klass), "KestuEngine.DebugLogHandler");
}

TEST_F(DebugTest, TheFilterAllowsTypesUpToItsLevelAndExceptionsAlways)
{
    // An enabled logger allows type 4 at any filter, and other types when they are not above it:
    // filter 2 lets 0, 1 and 2 through and refuses 3. Filter 4 is the exception, refusing 0 to 3
    // although they are smaller. A disabled logger refuses type 4 as well.
    struct Case
    {
        int32_t filter;
        bool enabled;
        bool allowed[5];  // log types 0 to 4
    } cases[] = {
        {3, true, {true, true, true, true, true}},
        {0, true, {true, false, false, false, true}},
        {2, true, {true, true, true, false, true}},
        {4, true, {false, false, false, false, true}},
        {3, false, {false, false, false, false, false}},
    };
    // One logger serves all rows because each row sets both fields that the decision reads.
    Logger_t* logger = NewDebugLogger();
    for (const Case& c : cases)
    {
        logger->m_FilterLogType = c.filter;
        logger->m_LogEnabled = c.enabled;
        for (int32_t type = 0; type < 5; ++type)
            EXPECT_EQ(Logger_IsLogTypeAllowed(logger, type), c.allowed[type]) << "filter " << c.filter << " enabled " << c.enabled << " type " << type;
    }
}

TEST_F(DebugTest, ALoggerForwardsOnlyWhatItsFilterAllows)
{
    Logger_t* logger = NewDebugLogger();
    logger->m_FilterLogType = kScriptLogError;
    CapturedLog log;
    // The warning and the formatted log are above the error filter, so of the three calls only the
    // last leaves an entry.
    Logger_Log(logger, kScriptLogWarning, vurdel::NewString("dropped"));
    Logger_LogFormat(logger, kScriptLogLog, nullptr, vurdel::NewString("{0}"), Boxed({7}));
    Logger_LogContext(logger, kScriptLogError, vurdel::NewString("kept"), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "kept");
    // A logger without a handler fails only when it has something to forward.
    logger->m_LogHandler = nullptr;
    // Returns quietly because the filter drops the warning before the missing handler is used; the
    // error on the next line passes the filter and raises.
    Logger_Log(logger, kScriptLogWarning, vurdel::NewString("dropped"));
    EXPECT_EQ(ClassOfException(Raised([&] { Logger_Log(logger, kScriptLogError, nullptr); })), "System.NullReferenceException");
}
}
