/*
 * Feeds argument lists to ParseCommandLine and checks the queries that answer from its result. The
 * parsed arguments and the stack trace log types are global state, so Parse replaces the former as
 * a whole and TearDown puts both back for other tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    void Parse(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        // The first argument is the program name, as in main, so tests list just the options.
        m_Arguments.insert(m_Arguments.begin(), "kestu-player");
        ParseCommandLine(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    void TearDown() override
    {
        ParseCommandLine(0, nullptr);
        // The order matters: setting all types first and plain logs second leaves plain logs at
        // None, while the reverse would overwrite it.
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    }

    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> result;
        for (const core::string& value : GetCommandLineValues(name))
            result.emplace_back(value.c_str());
        return result;
    }

    std::vector<const char*> m_Arguments;
};

TEST_F(CommandLineTest, OptionsMatchWithOneDashIgnoringCase)
{
    Parse({"-BATCHMODE", "--automated", "-runEditorTests"});
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsAutomatedRun());
    EXPECT_TRUE(IsRunningTests());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(HasCommandLineArgument("batchMode"));
    EXPECT_FALSE(HasCommandLineArgument("automated"));

    Parse({});
    EXPECT_TRUE(IsInteractiveSession());
}

TEST_F(CommandLineTest, ValuesStopAtTheNextOptionAndNegativeNumbersAreValues)
{
    // A dash followed by a digit, or standing alone, is a value. The second -x contributes
    // nothing: the first occurrence answers, so 9 is absent.
    Parse({"-x", "1", "-5", "-", "-y", "2", "-x", "9"});
    EXPECT_EQ(Values("x"), (std::vector<std::string>{"1", "-5", "-"}));
    EXPECT_EQ(Values("y"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(GetCommandLineValue("y"), "2");
    EXPECT_TRUE(Values("z").empty());
    EXPECT_EQ(GetCommandLineValue("z"), "");

    // An empty argument ends the values of -a, so "w" is lost. A dash before a non-ASCII letter
    // begins an option, so the last argument is not a value of -b.
    Parse({"-a", "v", "", "w", "-b", "\xC3\xA9", "-\xC3\xA9"});
    EXPECT_EQ(Values("a"), (std::vector<std::string>{"v"}));
    EXPECT_EQ(Values("b"), (std::vector<std::string>{"\xC3\xA9"}));
}

TEST_F(CommandLineTest, StackTraceLogTypeTakesOnlyExactValues)
{
    struct Case { std::vector<const char*> arguments; StackTraceLogType expected; };
    const Case cases[] = {
        {{"-stackTraceLogType", "Full"}, kStackTraceLogFull},
        {{"-stackTraceLogType", "None"}, kStackTraceLogNone},
        {{"-stackTraceLogType", "full"}, kStackTraceLogScriptOnly},
        {{"-stackTraceLogType"}, kStackTraceLogScriptOnly},
    };
    for (const Case& c : cases)
    {
        // Wrong case or a missing value leaves the setting as it was, so it is reset to a known
        // one before each parse.
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        Parse(c.arguments);
        EXPECT_EQ(GetStackTraceLogType(kLogTypeError), c.expected);
        EXPECT_EQ(GetStackTraceLogType(kLogTypeException), c.expected);
    }
}
}
