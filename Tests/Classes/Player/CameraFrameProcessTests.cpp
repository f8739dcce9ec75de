#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/CameraFixtureScene.h"

// The built player on the camera fixture level: its camera's frame as the
// player captures it from Mesa's OpenGL ES, against a kept image.
namespace
{
std::vector<uint8_t> BottomRowFirst(const std::vector<uint8_t>& topFirst, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rows(topFirst.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(rows.data() + y * stride, topFirst.data() + (height - 1 - y) * stride, stride);
    return rows;
}

// The builder's data with the fixture level as its first scene, written
// once for the cases; each case plays a copy of it.
class CameraFrameProcess : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Built = new TemporaryFolder();
        const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {}, s_Built->Path(), s_Built->Join("content.log"));
        ASSERT_EQ(content.status, 0) << content.output;
        std::string error;
        ASSERT_TRUE(WriteCameraFixtureScene(s_Built->Join(kDataFolderName) + "/" + kFirstSceneName, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_Built;
        s_Built = nullptr;
    }

    // The fixture level in a fresh bundle (rewritten with its camera
    // adjusted, when adjustCamera is given), played for three frames by the
    // player command, which must end with expectedStatus; frame 2 as the
    // player captured it, bottom row first, and the player's output.
    void CaptureFixtureFrame(const std::vector<std::string>& player, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels,
                             std::string* playerOutput = nullptr, int expectedStatus = 0,
                             const std::function<void(Camera&)>& adjustCamera = {})
    {
        const TemporaryFolder bundle;
        const TemporaryFolder logs;
        std::filesystem::copy(s_Built->Join(kDataFolderName), bundle.Join(kDataFolderName), std::filesystem::copy_options::recursive);
        if (adjustCamera)
        {
            std::string error;
            ASSERT_TRUE(WriteCameraFixtureScene(bundle.Join(kDataFolderName) + "/" + kFirstSceneName, error, adjustCamera)) << error;
        }

        const TemporaryFolder output;
        std::vector<std::string> arguments = player;
        for (const std::string& argument : {std::string("--bundle"), bundle.Path(), std::string("--frames"), std::string("3"), std::string("--output"), output.Path(),
                                            std::string("--capture"), std::string("2")})
            arguments.push_back(argument);
        const ChildProcessResult run = RunChildProcess(arguments, logs.Join("player.log"));
        ASSERT_EQ(run.status, expectedStatus) << run.output;
        if (playerOutput != nullptr)
            *playerOutput = run.output;
        std::vector<uint8_t> topFirst;
        ASSERT_TRUE(ReadTestPNGFile(output.Join("frame-000002.png"), width, height, topFirst));
        pixels = BottomRowFirst(topFirst, width, height);
    }

    void ExpectFixtureFrameMatches(const std::vector<std::string>& player, const char* golden)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_NO_FATAL_FAILURE(CaptureFixtureFrame(player, width, height, pixels));
        EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/" + golden + ".png", golden,
                                       static_cast<int32_t>(width), static_cast<int32_t>(height), pixels));
    }

    static TemporaryFolder* s_Built;
};

TemporaryFolder* CameraFrameProcess::s_Built = nullptr;

TEST_F(CameraFrameProcess, TheFixtureCameraDrawsItsUnlitCubeOverTheSolidClear)
{
    ExpectFixtureFrameMatches({KESTU_PLAYER_BINARY}, "CameraFixtureCube");
}

// A level whose camera view is not a number anywhere: the load puts the
// camera's defaults back (the fixture's own values), with one error per
// field, and the run draws every frame as from the sound level, then ends
// with 1 for the damaged data.
TEST_F(CameraFrameProcess, ANaNCameraViewIsRepairedWithAnErrorEachAndDrawsTheSoundFrame)
{
    const float nan = std::nanf("");
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    std::string output;
    ASSERT_NO_FATAL_FAILURE(CaptureFixtureFrame({KESTU_PLAYER_BINARY}, width, height, pixels, &output, 1, [nan](Camera& camera) {
        camera.SetNormalizedViewportRect(Rectf(nan, nan, nan, nan));
        camera.SetNear(nan);
        camera.SetFar(nan);
        camera.SetFieldOfView(nan);
    }));
    for (const char* field : {"m_NormalizedViewPortRect", "near clip plane", "far clip plane", "field of view"})
        EXPECT_NE(output.find(std::string("CheckConsistency: Camera ") + field + " is not finite; it was reset"), std::string::npos) << field << "\n"
                                                                                                                                 << output;
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/CameraFixtureCube.png", "CameraFixtureCube",
                                   static_cast<int32_t>(width), static_cast<int32_t>(height), pixels));
}

// The test player puts a native filter on the camera: its image goes through
// an eighth-size temporary and back, both blits through a material of the
// copy shader the player finds in its data, so the cube's edges come out
// blurred.
TEST_F(CameraFrameProcess, ANativeFilterOnTheCameraShowsItsMaterialBlitsThroughATemporary)
{
    // The player's exit status carries the leak checker's verdict too: a
    // blit's copied shader values must not outlive the engine's heaps.
    ExpectFixtureFrameMatches({KESTU_FILTER_PLAYER_BINARY}, "CameraFixtureCubeFiltered");
}
} // namespace
