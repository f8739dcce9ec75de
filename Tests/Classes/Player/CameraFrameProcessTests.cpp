#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Classes/Player/PlayerFrameCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/CameraFixtureScene.h"

// The built player on the camera fixture level: its camera's frame as the
// player captures it from Mesa's OpenGL ES, against a kept image.
namespace
{
// The builder's data with the fixture level as its first scene, written
// once for the cases; each case plays a copy of it.
class CameraFrameProcess : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Built = new TemporaryFolder();
        const ChildProcessResult content = RunChildProcess({KESTU_CONTENT_BINARY, "--out", s_Built->Path()}, s_Built->Join("content.log"));
        ASSERT_EQ(content.status, 0) << content.output;
        std::string error;
        ASSERT_TRUE(WriteCameraFixtureScene(s_Built->Join(kDataFolderName) + "/" + kFirstSceneName, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_Built;
        s_Built = nullptr;
    }

    // The fixture level in a fresh bundle, played for three frames by the
    // player command; frame 2 as the player captured it.
    void ExpectFixtureFrameMatches(const std::vector<std::string>& player, const char* golden)
    {
        const TemporaryFolder bundle;
        std::filesystem::copy(s_Built->Join(kDataFolderName), bundle.Join(kDataFolderName), std::filesystem::copy_options::recursive);
        std::vector<PlayerFrame> frames;
        ASSERT_TRUE(CapturePlayerFrames(player, bundle.Path(), 3, {2}, frames));
        EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/" + golden + ".png", golden,
                                       static_cast<int32_t>(frames[0].width), static_cast<int32_t>(frames[0].height), frames[0].pixels));
    }

    static TemporaryFolder* s_Built;
};

TemporaryFolder* CameraFrameProcess::s_Built = nullptr;

TEST_F(CameraFrameProcess, TheFixtureCameraDrawsItsUnlitCubeOverTheSolidClear)
{
    ExpectFixtureFrameMatches({KESTU_PLAYER_BINARY}, "CameraFixtureCube");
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
