#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/ShadowFixtureScene.h"

// The built player on the shadow fixture level: a lit cube over a lit plane
// under a sun with soft shadows, as the player captures it from Mesa's
// OpenGL ES, against a kept image.
namespace
{
std::vector<uint8_t> ShadowFrameBottomRowFirst(const std::vector<uint8_t>& topFirst, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows(topFirst.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(rows.data() + y * stride, topFirst.data() + (height - 1 - y) * stride, stride);
    return rows;
}

TEST(ShadowFrameProcess, TheFixtureSunShadowsThePlaneUnderTheCube)
{
    const TemporaryFolder bundle;
    const TemporaryFolder logs;
    const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", bundle.Path()}, logs.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    std::string error;
    ASSERT_TRUE(WriteShadowFixtureScene(bundle.Join(kDataFolderName) + "/" + kFirstSceneName, error)) << error;

    const TemporaryFolder output;
    const ChildProcessResult player =
        RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", bundle.Path(), "--frames", "3", "--output", output.Path(), "--capture", "2"}, logs.Join("player.log"));
    ASSERT_EQ(player.status, 0) << player.output;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadTestPNGFile(output.Join("frame-000002.png"), width, height, pixels));
    // Inside the cube's shadow the ground gets the flat ambient alone: the
    // albedo times the ambient, both gamma values as the level writes them
    // (the ambient probe is kept linear and must come back to gamma).
    const size_t shadowX = width * 520 / 1136;
    const size_t shadowY = height * 345 / 640;
    const float shadowed = pixels[(shadowY * width + shadowX) * 4];
    EXPECT_NEAR(shadowed, kShadowFixtureAlbedo[0] * kShadowFixtureAmbient[0] * 255.0f, 3.0f);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/ShadowFixtureFrame.png", "ShadowFixtureFrame",
                                   static_cast<int32_t>(width), static_cast<int32_t>(height), ShadowFrameBottomRowFirst(pixels, width, height)))
        << player.output;
}
} // namespace
