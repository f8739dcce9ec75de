/*
 * Runs command lines through the headless player's parser and compares acceptance, the stored
 * value and the error text. Six of the tests walk a table and give each case fresh options, so no
 * case sees values left by another. A refused number or list is expected to leave its option at
 * the unset value: 0, -1 or an empty list. The remaining checks cover the pacing decision made
 * from parsed options and the layout of the help text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Headless/HeadlessOptions.h"

namespace
{
// Puts the program name in front, where argv has it. The options are not reset here, so a caller
// that passes one object twice keeps what the first parse left in it.
bool Parse(std::vector<const char*> arguments, HeadlessOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "kestu-player");
    return ParseHeadlessOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(HeadlessOptions, AFrameStepIsAPositiveNumberOfSeconds)
{
    struct Case
    {
        const char* value;
        bool accepted;
        double step;
    };
    // Trailing text refuses the whole value, so 0.02s does not become 0.02, and 1e9 is a
    // well-formed number refused for its size. nan needs care in the parser, since a test for
    // value <= 0 is false for it.
    const Case cases[] = {
        {"0.02", true, 0.02}, {"1", true, 1.0}, {"0", false, 0.0}, {"-0.5", false, 0.0}, {"nan", false, 0.0},
        {"0.02s", false, 0.0}, {"", false, 0.0}, {"1e9", false, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(Parse({"--frames", "10", "--frame-step", c.value}, options, error), c.accepted);
        EXPECT_DOUBLE_EQ(options.frameStep, c.step);
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
    HeadlessOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--frame-step"}, options, error));
    EXPECT_EQ(error, "--frame-step needs a value");
    EXPECT_TRUE(Parse({"-batchmode"}, options, error));
    EXPECT_EQ(options.frameStep, 0.0);
}
TEST(HeadlessOptions, ASeedIsA32BitNumberAndIsRefusedWithoutOne)
{
    struct Case
    {
        const char* value;
        bool accepted;
        int64_t seed;
    };
    // The bounds are those of an unsigned 32-bit number. The field has 64 bits so that -1 can mean
    // no seed while 0 and 4294967295 stay usable.
    const Case cases[] = {
        {"7", true, 7}, {"0", true, 0}, {"4294967295", true, 4294967295ll}, {"4294967296", false, -1}, {"-1", false, -1},
        {"x", false, -1}, {"7.5", false, -1}, {"", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(Parse({"--frame-step", "0.02", "--seed", c.value}, options, error), c.accepted);
        EXPECT_EQ(options.seed, c.seed);
        if (!c.accepted)
            EXPECT_EQ(error, std::string("--seed needs a number from 0 to 4294967295, not '") + c.value + "'");
    }
    HeadlessOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--seed"}, options, error));
    EXPECT_EQ(error, "--seed needs a value");
    // An argument starting with two dashes is not swallowed as the value. The -1 in the table,
    // with its single dash, is taken as a value and fails as a number instead.
    EXPECT_FALSE(Parse({"--seed", "--frames", "3"}, options, error));
    EXPECT_EQ(error, "--seed needs a value");
}

TEST(HeadlessOptions, TheJobWorkersAreOneTo128)
{
    struct Case
    {
        const char* value;
        bool accepted;
        int64_t workers;
    };
    // Both ends are included, and 0 after a refusal cannot be mistaken for an accepted count.
    const Case cases[] = {{"1", true, 1}, {"8", true, 8}, {"128", true, 128}, {"0", false, 0}, {"129", false, 0}, {"-2", false, 0}, {"2x", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(Parse({"--job-workers", c.value}, options, error), c.accepted);
        EXPECT_EQ(options.jobWorkers, c.workers);
        if (!c.accepted)
            EXPECT_EQ(error, std::string("--job-workers needs a number from 1 to 128, not '") + c.value + "'");
    }
}

TEST(HeadlessOptions, CapturedFramesAreACommaSeparatedListOfFrameNumbers)
{
    struct Case
    {
        const char* value;
        bool accepted;
        std::vector<int64_t> frames;
    };
    // The list comes out in numeric order without repeats: 3,1,10 gives 1, 3, 10 and 5,5 gives one
    // 5. One bad or empty item refuses the whole list, so 2,x does not leave the 2 behind.
    const Case cases[] = {
        {"0", true, {0}}, {"3,1,10", true, {1, 3, 10}}, {"5,5", true, {5}}, {"", false, {}}, {"1,", false, {}},
        {",1", false, {}}, {"-1", false, {}}, {"2,x", false, {}}, {"1 2", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(Parse({"--output", "run", "--capture", c.value}, options, error), c.accepted);
        EXPECT_EQ(options.captureFrames, c.frames);
        if (!c.accepted)
            EXPECT_EQ(error, std::string("--capture needs frame numbers separated by commas, not '") + c.value + "'");
    }
    HeadlessOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--capture"}, options, error));
    EXPECT_EQ(error, "--capture needs a value");
}

TEST(HeadlessOptions, OnlyTheTablesDoubleDashOptionsAreAccepted)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* error;  // empty: accepted
    };
    // Unknown single-dash arguments and plain words pass, unknown double-dash ones do not. -h and
    // --help are one option, so giving both is a repeat. The capture frames are checked against
    // the frame count in either order of the two options; with --frames 3 the highest frame is 2.
    const Case cases[] = {
        {{"-batchmode", "-stackTraceLogType", "Full", "plain"}, ""},
        {{"--frame", "2"}, "unknown option --frame"},
        {{"--batchmode"}, "unknown option --batchmode"},
        {{"--"}, "unknown option --"},
        {{"--output", "--frames", "3"}, "--output needs a value"},
        {{"--bundle"}, "--bundle needs a value"},
        {{"--output", "-"}, ""},
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"--version"}, ""},
        {{"--output", ""}, "--output needs a file name or a folder name ending in /, not ''"},
        {{"--frames", "3", "--frames", "4"}, "--frames is given more than once"},
        {{"--window", "--window"}, "--window is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        {{"--frames", "3", "--capture", "0,2"}, ""},
        {{"--frames", "3", "--capture", "2,3"}, "--capture frame 3 is not below --frames 3 (frames are counted from 0)"},
        {{"--capture", "9", "--frames", "0"}, "--capture frame 9 is not below --frames 0 (frames are counted from 0)"},
        {{"--capture", "9"}, ""},  // a run until quit may reach any frame
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments.front());
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(Parse(c.arguments, options, error), c.error[0] == '\0');
        EXPECT_EQ(error, c.error);
    }
    HeadlessOptions options;
    std::string error;
    // Help and version do not end the parsing: the options after them are still stored.
    ASSERT_TRUE(Parse({"-h", "--version", "--window", "--frames", "7", "--output", "run/"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.version);
    EXPECT_TRUE(options.window);
    EXPECT_EQ(options.frames, 7);
    EXPECT_EQ(options.output, "run/");
}

TEST(HeadlessOptions, OnlyAHeadlessFrameCountRunsTheFramesBackToBack)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool paced;
    };
    // --frames 0 is a given count and turns pacing off, unlike no --frames at all. A window keeps
    // pacing on even with a count.
    const Case cases[] = {
        {{}, true},
        {{"--frames", "600"}, false},
        {{"--frames", "0"}, false},
        {{"--window"}, true},
        {{"--window", "--frames", "600"}, true},
    };
    for (const Case& c : cases)
    {
        // The first case has no arguments, so the trace gives their number instead of the first
        // one.
        SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments, paced " << c.paced);
        HeadlessOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.arguments, options, error)) << error;
        EXPECT_EQ(HeadlessFramesArePaced(options), c.paced);
    }
}

TEST(HeadlessOptions, TheHelpGivesEveryOptionOneLine)
{
    const std::string help = HeadlessHelpText();
    EXPECT_EQ(help.rfind("usage: kestu-player ", 0), 0u);
    // Each option the parser takes is listed at the start of a line, with its value.
    for (const char* line : {"  --bundle DIR ", "  --frames N ", "  --input FILE ", "  --output FILE|DIR/ ", "  --capture N,M,... ",
                             "  --frame-step S ", "  --seed N ", "  --job-workers N ", "  --game-service FILE|missing ", "  --stand-in-cameras ", "  --window ", "  --help ",
                             "  --version ", "  -batchmode ", "  -force-gfx-jobs native|legacy|off\n"})
        EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line << "\n" << help;
    EXPECT_EQ(HeadlessUsageLine().find('\n'), std::string::npos);
}
}
