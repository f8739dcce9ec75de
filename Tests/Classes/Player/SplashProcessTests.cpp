#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The built player on the builder's data with the engine's splash screen
// on and a development build, against the same data without either: the
// splash shows before the menu's frames and the watermark after them; the
// default data's first frames are the menu's own.
namespace splash_process_tests
{
// A second into the splash's two, and well after its fade.
constexpr int kSplashFrame = 60;
constexpr int kAfterFrame = 240;

struct Frame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // top row first
    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The frames of one run of the data made with the builder's options.
std::vector<Frame> Play(const TemporaryFolder& output, const std::string& name, const std::vector<std::string>& contentOptions)
{
    const std::string bundle = output.Join(name + "-bundle");
    const ChildProcessResult made = WriteSharedContent(KESTU_CONTENT_BINARY, contentOptions, bundle, output.Join(name + "-content.log"));
    EXPECT_EQ(made.status, 0) << made.output;
    const std::string folder = output.Join(name);
    std::filesystem::create_directories(folder);
    const ChildProcessResult run =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle, "--frames", std::to_string(kAfterFrame + 1), "--frame-step", "0.0166666667", "--seed", "1",
                         "--game-service", "missing", "--capture", std::to_string(kSplashFrame) + "," + std::to_string(kAfterFrame), "--output", folder + "/"},
                        folder + "/player.log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(OutputLinesWith(run.output, "Error").size(), 0u) << run.output;
    std::vector<Frame> frames;
    for (int number : {kSplashFrame, kAfterFrame})
    {
        char file[32];
        std::snprintf(file, sizeof(file), "/frame-%06d.png", number);
        Frame frame;
        EXPECT_TRUE(ReadTestPNGFile(folder + file, frame.width, frame.height, frame.pixels)) << run.output;
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The splash's default background, (35, 31, 32).
bool IsSplashBackground(const uint8_t* pixel) { return pixel[0] == 35 && pixel[1] == 31 && pixel[2] == 32; }

// Pixels in the rectangle whose every channel is above the level.
size_t WhiteIn(const Frame& frame, uint32_t left, uint32_t top, uint32_t width, uint32_t height, int level = 200)
{
    size_t count = 0;
    for (uint32_t y = top; y < top + height && y < frame.height; ++y)
        for (uint32_t x = left; x < left + width && x < frame.width; ++x)
            count += frame.At(x, y)[0] > level && frame.At(x, y)[1] > level && frame.At(x, y)[2] > level ? 1 : 0;
    return count;
}

TEST(SplashProcess, TheSplashShowsBeforeTheMenuAndADevelopmentBuildsWatermarkAfterIt)
{
    const TemporaryFolder output;
    const std::vector<Frame> plain = Play(output, "plain", {});
    const std::vector<Frame> splash = Play(output, "splash", {"--splash", "--development"});
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(splash.size(), 2u);
    ASSERT_FALSE(plain[0].pixels.empty());
    ASSERT_FALSE(splash[0].pixels.empty());
    const Frame& shown = splash[0];
    const uint32_t w = shown.width, h = shown.height;

    // The splash: its background at the corners, the logo in a band of
    // 0.21 of the smaller side about the middle, nothing white outside it.
    EXPECT_TRUE(IsSplashBackground(shown.At(2, 2)));
    EXPECT_TRUE(IsSplashBackground(shown.At(w - 3, h - 3)));
    const uint32_t band = static_cast<uint32_t>(0.21 * h);
    EXPECT_GT(WhiteIn(shown, 0, (h - band) / 2, w, band), 1000u);
    EXPECT_EQ(WhiteIn(shown, 0, 0, w, (h - band) / 2 - 2), 0u);
    // Without the splash the same frame is the menu's.
    EXPECT_FALSE(IsSplashBackground(plain[0].At(2, 2)));

    // Later the menu shows in both; the development build's watermark sits
    // in the bottom right corner, 3 pixels above the edge.
    EXPECT_FALSE(IsSplashBackground(splash[1].At(2, 2)));
    EXPECT_GT(WhiteIn(splash[1], w - 193, h - 23, 192, 20, 160), 150u);
    EXPECT_EQ(WhiteIn(plain[1], w - 193, h - 23, 192, 20, 160), 0u);
}
} // namespace splash_process_tests
