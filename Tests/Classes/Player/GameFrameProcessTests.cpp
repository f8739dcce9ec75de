#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The built player on the builder's whole data, playing the first game's
// replay on a stepped clock with a fixed seed: through the intro and the
// menu into level 1, whose frame at a fixed number is a kept image (on the
// stepped clock the game scene's background load ends on a fixed frame).
namespace
{
constexpr int kGoldenFrame = 720;

TEST(GameFrameProcess, TheFirstGamesReplayReachesLevelOneAndDrawsTheKeptFrame)
{
    const TemporaryFolder bundle;
    const TemporaryFolder output;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path()}, output.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const std::string frame = std::to_string(kGoldenFrame);
    const ChildProcessResult run =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", std::to_string(kGoldenFrame + 1), "--frame-step", "0.0166666667",
                         "--seed", "1", "--game-service", "missing", "--input", std::string(KESTU_SOURCE_DIR) + "/Content/Replays/first-game.txt",
                         "--capture", frame, "--output", output.Path() + "/"},
                        output.Join("player.log"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(OutputLinesWith(run.output, "Arena extent 22 for level 1").size(), 1u) << run.output;

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> topFirst;
    char captured[32];
    std::snprintf(captured, sizeof(captured), "frame-%06d.png", kGoldenFrame);
    ASSERT_TRUE(ReadTestPNGFile(output.Join(captured), width, height, topFirst)) << run.output;
    std::vector<uint8_t> bottomFirst(topFirst.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(bottomFirst.data() + y * stride, topFirst.data() + (height - 1 - y) * stride, stride);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/GameFirstLevel.png", "GameFirstLevel",
                                   static_cast<int32_t>(width), static_cast<int32_t>(height), bottomFirst));
}
} // namespace
