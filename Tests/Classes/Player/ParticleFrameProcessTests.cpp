#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

// The built player on the particle fixture level: the fountain simulated in
// fixed frame steps, culled, laid into the streaming buffer and drawn through
// the camera's render loop on Mesa's OpenGL ES, against a kept image.
namespace
{
TEST(ParticleFrameProcess, TheFixtureFountainDrawsThroughTheCamerasRenderLoop)
{
    const TemporaryFolder bundle;
    // The fixture level, with the quality levels its kept frame was drawn with.
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "particles"}, bundle.Path(), bundle.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;

    // 125 frames of 1/50 s: the fountain has run for two and a half seconds.
    const TemporaryFolder output;
    const TemporaryFolder logs;
    const ChildProcessResult run = RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", "125", "--frame-step", "0.02",
                                                    "--seed", "7", "--output", output.Path(), "--capture", "124"},
                                                   logs.Join("player.log"));
    ASSERT_EQ(run.status, 0) << run.output;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> topFirst;
    ASSERT_TRUE(ReadTestPNGFile(output.Join("frame-000124.png"), width, height, topFirst));
    std::vector<uint8_t> pixels(topFirst.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + y * stride, topFirst.data() + (height - 1 - y) * stride, stride);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/ParticleFixtureFountain.png", "ParticleFixtureFountain",
                                   static_cast<int32_t>(width), static_cast<int32_t>(height), pixels));
}
} // namespace
