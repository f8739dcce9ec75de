#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/TestPNG.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The controls' data, written once for the suite; its writer's run.
struct WrittenData
{
    TemporaryFolder bundle;
    TemporaryFolder logs;
    ChildProcessResult writer = WriteSharedContent(KESTU_CONTENT_BINARY, {}, bundle.Path(), logs.Join("content.log"));
};

const WrittenData& ControlData()
{
    static const WrittenData data;
    return data;
}

ChildProcessResult RunWithReplay(const std::string& replay, const char* frames)
{
    const WrittenData& data = ControlData();
    if (data.writer.status != 0)
        return data.writer;
    TemporaryFolder logs;
    const std::string replayPath = logs.Join("replay.txt");
    std::ofstream(replayPath) << replay;
    return RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", data.bundle.Path(), "--frames", frames, "--frame-step", "0.02", "--input", replayPath},
                           logs.Join("player.log"));
}

// The screen is 568 x 320 points at scale 2: the button's centre is 300
// pixels left of the screen's, at (134, 160) in points, toggle B's 300 right
// of it at (434, 160).
TEST(UIControlsInPlayer, ATapOnTheButtonRunsItsListenerOnceAndATapOnTheOtherToggleSwitchesTheFirstOff)
{
    const ChildProcessResult player =
        RunWithReplay("10 touch began 0 134 160\n14 touch ended 0\n30 touch began 0 434 160\n34 touch ended 0\n", "50");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "control: "), (std::vector<std::string>{"control: button pressed", "control: A off", "control: B on"}))
        << player.output;
}

TEST(UIControlsInPlayer, ATapOnTheToggleThatIsOnKeepsItOn)
{
    const ChildProcessResult player = RunWithReplay("10 touch began 0 284 160\n14 touch ended 0\n", "30");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "control: "), std::vector<std::string>{"control: A on"}) << player.output;
}

// The field's centre is 200 pixels above the screen's, at (284, 60) in
// points. The tap opens the on-screen keyboard (the player's platform has
// one); what is typed there reaches the value, and done ends editing.
TEST(UIControlsInPlayer, TypingOnTheKeyboardOfATappedInputFieldEndsEditingWithTheTypedValue)
{
    const ChildProcessResult player =
        RunWithReplay("10 touch began 0 284 60\n14 touch ended 0\n20 keyboard type hi\n26 keyboard type !\n32 keyboard done\n", "45");
    EXPECT_EQ(player.status, 0) << player.output;
    EXPECT_EQ(OutputLinesWith(player.output, "control: field"),
              (std::vector<std::string>{"control: field typed 'hi'", "control: field typed 'hi!'", "control: field ended 'hi!'"}))
        << player.output;
}

// The controls' scene has no camera: its overlay canvas draws into the
// presented frame all the same, over the black of a frame nothing cleared
// to anything else. The button, the toggles and the field are white.
TEST(UIControlsInPlayer, WithoutACameraTheOverlayCanvasDrawsItsControlsIntoThePresentedFrame)
{
    const WrittenData& data = ControlData();
    ASSERT_EQ(data.writer.status, 0) << data.writer.output;
    TemporaryFolder output;
    const ChildProcessResult player = RunChildProcess({KESTU_PLAYER_BINARY, "--bundle", data.bundle.Path(), "--frames", "12", "--frame-step", "0.02",
                                                       "--capture", "10", "--output", output.Path() + "/"},
                                                      output.Join("player.log"));
    ASSERT_EQ(player.status, 0) << player.output;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> topFirst;
    ASSERT_TRUE(ReadTestPNGFile(output.Join("frame-000010.png"), width, height, topFirst)) << player.output;
    ASSERT_EQ(width, 1136u);
    struct Spot
    {
        const char* what;
        uint32_t x, y;
        uint8_t value;
    };
    // In pixels, top row first: twice the points the replays tap.
    const Spot spots[] = {
        {"the button", 268, 320, 255}, {"toggle A", 568, 320, 255}, {"toggle B", 868, 320, 255}, {"the field", 568, 120, 255}, {"the background", 20, 20, 0},
    };
    for (const Spot& spot : spots)
    {
        const uint8_t* pixel = &topFirst[(static_cast<size_t>(spot.y) * width + spot.x) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pixel[c], spot.value) << spot.what << ", channel " << c;
    }
}
}
