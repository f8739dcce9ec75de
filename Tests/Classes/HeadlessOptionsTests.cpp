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
}
