#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Headless/HeadlessOptions.h"

namespace
{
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
TEST(HeadlessOptions, CapturedFramesAreACommaSeparatedListOfFrameNumbers)
{
    struct Case
    {
        const char* value;
        bool accepted;
        std::vector<int64_t> frames;
    };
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

}
