/*
 * Builds one data folder, then for each level puts a scene in place, runs the direct player once
 * as the reference and the threaded player once per client mode. The runs share the folder, the
 * frame count and the fixed frame step, so the device path is what differs between them. Captured
 * frames are paired by index and reduced to a text that is "none" when they agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Classes/Player/PlayerFrameCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/CameraFixtureScene.h"
#include "Tools/Content/ShadowFixtureScene.h"

// The threaded device client in front of Mesa's OpenGL ES device, without
// and with its render thread, against the device driven directly: the same
// levels give the same frames, byte for byte.
namespace
{
struct LevelCase
{
    const char* name;
    // Writes the level over the builder's first scene; null plays the game's own.
    std::function<bool(const std::string& path, std::string& error)> write;
    // Frames the player runs. The indices in captures stay below it, as 19 does with 20.
    int32_t frames;
    std::vector<int32_t> captures;
};

struct ModeCase
{
    const char* name;
    std::vector<std::string> player;
};

// Where a frame first differs, for the failure message.
std::string FirstDifference(const PlayerFrame& a, const PlayerFrame& b)
{
    // The loop below indexes b by a's length, so frames of unequal size have to return here.
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " + std::to_string(b.width) + "x" + std::to_string(b.height);
    size_t differing = 0;
    // Starts one past the last byte, so the first mismatch replaces it through min.
    size_t first = a.pixels.size();
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        if (a.pixels[i] != b.pixels[i])
        {
            ++differing;
            first = std::min(first, i);
        }
    }
    if (differing == 0)
        return "none";
    // Four bytes make a pixel. In a frame 1136 wide, byte 4610 is pixel 1152, reported as x 16 y
    // 1.
    const size_t pixel = first / 4;
    return std::to_string(differing) + " bytes, first at x " + std::to_string(pixel % a.width) + " y " + std::to_string(pixel / a.width) + " (" +
           std::to_string(a.pixels[first]) + " against " + std::to_string(b.pixels[first]) + ")";
}

TEST(ThreadedClientProcess, TheClientWithAndWithoutItsThreadDrawsTheDirectDevicesFramesExactly)
{
    const LevelCase levels[] = {
        {"shadow fixture", [](const std::string& path, std::string& error) { return WriteShadowFixtureScene(path, error); }, 3, {2}},
        {"shadow fixture under a spot light",
         [](const std::string& path, std::string& error) { return WriteShadowFixtureScene(path, error, ShadowFixtureLight::Spot); }, 3, {2}},
        {"shadow fixture under a point light",
         [](const std::string& path, std::string& error) { return WriteShadowFixtureScene(path, error, ShadowFixtureLight::Point); }, 3, {2}},
        {"camera fixture", [](const std::string& path, std::string& error) { return WriteCameraFixtureScene(path, error); }, 3, {2}},
        {"the game's level", nullptr, 20, {1, 10, 19}},
    };
    const ModeCase modes[] = {
        {"single-threaded client", {KESTU_THREADED_PLAYER_BINARY, "-force-gfx-st"}},
        {"multi-threaded client", {KESTU_THREADED_PLAYER_BINARY, "-force-gfx-mt"}},
    };
    // The game's clock fixed, so that its frames repeat (the player takes no
    // --seed: these levels' frames repeat without one).
    const std::vector<std::string> repeatable = {"--frame-step", "0.0166666"};
    const TemporaryFolder built;
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "placeholder"}, built.Path(), built.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    const std::string firstScene = built.Join(kDataFolderName) + "/" + kFirstSceneName;
    // Kept aside before any level writer runs, because the writers overwrite firstScene itself.
    const std::string gameScene = built.Join("game-level");
    std::filesystem::copy_file(firstScene, gameScene);

    for (const LevelCase& level : levels)
    {
        SCOPED_TRACE(level.name);
        // Undoes the previous level's write. The last row has no writer, so without this copy it
        // would play the camera fixture again.
        std::filesystem::copy_file(gameScene, firstScene, std::filesystem::copy_options::overwrite_existing);
        std::string error;
        if (level.write != nullptr)
            ASSERT_TRUE(level.write(firstScene, error)) << error;
        std::vector<PlayerFrame> direct;
        // A failed capture ends the whole test, since direct[i] is read below without a size
        // check.
        ASSERT_TRUE(CapturePlayerFrames({KESTU_PLAYER_BINARY}, built.Path(), level.frames, level.captures, direct, repeatable));
        for (const ModeCase& mode : modes)
        {
            SCOPED_TRACE(mode.name);
            std::vector<PlayerFrame> client;
            ASSERT_TRUE(CapturePlayerFrames(mode.player, built.Path(), level.frames, level.captures, client, repeatable));
            // A mismatch is only recorded, so the remaining frames, modes and levels are still
            // compared.
            for (size_t i = 0; i < level.captures.size(); ++i)
                EXPECT_EQ(FirstDifference(direct[i], client[i]), "none") << "frame " << level.captures[i];
        }
    }
}
} // namespace
