#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The menu's slowing caption as the built player draws it from the builder's
// data: its animator plays the glide clip at the speed the game's slowdown
// script sets each frame (0.1, less 0.01 a second), so the caption recedes
// from the camera by the clip's z at that clip time, and its image climbs
// towards the screen's centre as 1 / distance says. Read during the intro,
// before the menu's buttons share its rows.
namespace slowing_caption_tests
{
constexpr int kFrames[] = {2, 60, 120, 170};
constexpr double kFrameStep = 1.0 / 60.0;
// The menu camera: 60 units behind the caption's holder, which stands 3.5
// below its axis, with a vertical field of view of 10.5 degrees on a screen
// 640 pixels high.
constexpr double kCameraDistance = 60.0;
constexpr double kHolderDrop = 3.5;
constexpr double kFieldOfViewDegrees = 10.5;
constexpr double kHalfHeight = 320.0;

// The clip's z at clip time t: a glide from speed 4 easing to rest at 3
// units after 1.5 s.
double GlideZ(double t) { return 4.0 * t - 4.0 * t * t / 3.0; }

// Clip time after the frames: the script starts the speed at 0.1 and takes
// 0.01 a second off it before each frame's update.
double ClipTimeAfter(int frames)
{
    double speed = 0.1, time = 0.0;
    for (int frame = 0; frame < frames; ++frame)
    {
        speed -= 0.01 * kFrameStep;
        time += speed * kFrameStep;
    }
    return time;
}

// Where the caption's row centre falls on the screen, rows from the top.
double ExpectedRow(int frames)
{
    const double focal = kHalfHeight / std::tan(kFieldOfViewDegrees * 3.14159265358979 / 360.0);
    return kHalfHeight + kHolderDrop * focal / (kCameraDistance + GlideZ(ClipTimeAfter(frames)));
}

// The caption's light-weighted row centre in the band below the intro's
// lines (rows top first, RGBA).
double CaptionRow(const std::vector<uint8_t>& pixels, uint32_t width)
{
    double weight = 0.0, rows = 0.0;
    for (uint32_t y = 490; y < 560; ++y)
    {
        for (uint32_t x = 480; x < 660; ++x)
        {
            const int light = pixels[(static_cast<size_t>(y) * width + x) * 4 + 1] - 10;
            if (light > 20)
                weight += light, rows += double(light) * y;
        }
    }
    return weight > 0.0 ? rows / weight : -1.0;
}

TEST(SlowingCaptionProcess, TheCaptionRecedesAsItsClipSaysAtTheSpeedItsScriptSets)
{
    const TemporaryFolder bundle;
    const TemporaryFolder output;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    std::string captures;
    for (int frame : kFrames)
        captures += (captures.empty() ? "" : ",") + std::to_string(frame);
    const ChildProcessResult player =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", std::to_string(kFrames[3] + 1), "--frame-step", "0.0166666667",
                         "--seed", "1", "--game-service", "missing", "--capture", captures, "--output", output.Path() + "/"},
                        output.Join("player.log"));
    ASSERT_EQ(player.status, 0) << player.output;
    std::vector<double> rows;
    for (int frame : kFrames)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadTestPNGFile(output.Join(name), width, height, pixels)) << player.output;
        ASSERT_EQ(width, 1136u);
        ASSERT_EQ(height, 640u);
        rows.push_back(CaptionRow(pixels, width));
        ASSERT_GT(rows.back(), 0.0) << "no caption in frame " << frame;
    }
    // The text's own centre sits a fraction of a pixel off its pivot: taken
    // from the first frame, where the caption has hardly moved. A speed held
    // at 0.1 would be 0.45 pixels off by the last frame, the clip at speed 1
    // more than 6.
    const double offset = rows[0] - ExpectedRow(kFrames[0]);
    EXPECT_LT(std::fabs(offset), 0.5);
    for (size_t i = 1; i < rows.size(); ++i)
    {
        EXPECT_LT(rows[i], rows[i - 1]) << "frame " << kFrames[i] << ": receding";
        EXPECT_NEAR(rows[i], ExpectedRow(kFrames[i]) + offset, 0.12) << "frame " << kFrames[i];
    }
}
} // namespace slowing_caption_tests
