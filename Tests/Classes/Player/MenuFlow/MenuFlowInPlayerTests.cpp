#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/TemporaryFolder.h"

// The menu as the game's first scene, played by the player from the content
// builder's data: the intro first, with the menu hidden; the menu once the
// intro clip's end event has ended the intro; Play, which fades the music
// for 2 s and loads the game scene once.
namespace menu_flow_tests
{
// The data, written once for the suite; its writer's run.
struct WrittenData
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    ChildProcessResult writer = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), logs.Join("content.log"));
};

const WrittenData& MenuData()
{
    static const WrittenData data;
    return data;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// 20 frames a second: the intro's 3 s end at frame 60. The screen is 568 x
// 320 points at scale 2; Play's centre is 100 pixels below the screen's
// centre, at (284, 210) in points.
constexpr const char* kFrameStep = "0.05";
// The first round of the game scene starts with this line.
constexpr const char* kGameStarted = "Arena extent 22 for level 1";

struct FlowCase
{
    const char* name;
    std::vector<int> taps;  // frames at which Play is tapped
    const char* frames;
    size_t gameLoads;
};

TEST(MenuFlowInPlayer, PlayLoadsTheGameOnceAfterItsFadeOnlyOnceTheIntroHasShownTheMenu)
{
    const WrittenData& data = MenuData();
    ASSERT_EQ(data.writer.status, 0) << data.writer.output;
    const std::vector<FlowCase> cases = {
        // A tap during the intro reaches no button: the menu is hidden.
        {"tap during the intro", {20}, "140", 0},
        // The intro's clip ends at frame 60: its event shows the menu.
        {"tap just before the intro's end", {55}, "140", 0},
        {"tap just after the intro's end", {63}, "140", 1},
        // 1.5 s after the tap the music is still fading.
        {"tap, then not yet 2 s", {80}, "110", 0},
        {"tap after the intro", {80}, "140", 1},
        // A second press while the music fades changes nothing.
        {"two taps", {80, 90}, "160", 1},
    };
    for (const FlowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder run;
        std::string replay;
        for (int frame : c.taps)
            replay += std::to_string(frame) + " touch began 1 284 210\n" + std::to_string(frame + 2) + " touch ended 1\n";
        std::ofstream(run.Join("replay.txt")) << replay;
        const ChildProcessResult player =
            RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", data.bundle.Path(), "--frames", c.frames, "--frame-step", kFrameStep, "--seed", "1",
                             "--input", run.Join("replay.txt"), "--game-service", "missing"},
                            run.Join("player.log"));
        EXPECT_EQ(player.status, 0) << player.output;
        EXPECT_EQ(Count(player.output, kGameStarted), c.gameLoads) << player.output;
        EXPECT_EQ(player.output.find("Exception: "), std::string::npos) << player.output;
        EXPECT_EQ(player.output.find("is corrupted"), std::string::npos) << player.output;
    }
}
} // namespace menu_flow_tests
