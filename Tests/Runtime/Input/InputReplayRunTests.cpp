/*
 * Plays a text replay of touches, keys and controller commands twice and checks that both runs
 * give the same input state in each frame. RunReplay starts from fresh state, applies a frame's
 * events, processes them and has DescribeFrame turn what can be read into text. The text is then
 * compared between the runs and searched for the results the replay should lead to.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PlatformLayer/GameController/GCController.h"
#include "PlatformLayer/UIKit/Input/InputReplay.h"
#include "Runtime/Input/InputFrame.h"
#include "Runtime/Input/Sensors/GameControllers.h"
#include "Tests/Runtime/Input/TouchTestSupport.h"

namespace
{
// A line gives the frame on which it takes effect, then the device, the action and its arguments.
// Several lines may share a frame and are applied together.
constexpr const char* kTapsAndKeys =
    "# two taps, a drag and keys\n"
    "0 touch began 1 80 120\n"
    "0 touch ended 1\n"
    "2 key down Space\n"
    "3 touch began 1 40 60 tap=2\n"
    "4 touch moved 1 50 70\n"
    "4 touch moved 1 60 90\n"
    "5 key down Right\n"
    "5 touch began 2 100 200\n"
    "6 key up Space\n"
    "7 touch ended 1\n"
    "7 touch ended 2\n"
    "8 key down D\n"
    "9 key up Right\n"
    "10 key up D\n"
    "10 controller connect 1 extended\n"
    "11 controller button 1 A 1\n"
    "12 controller stick 1 left 0.6 -0.7\n";

// Everything scripts could read after one frame, as text.
std::string DescribeFrame(const InputManager& input)
{
    std::ostringstream out;
    KestuEngine::Touch touch;
    // GetTouch returns false for the first index past the last touch, which ends the loop.
    for (int32_t i = 0; GetTouch(i, touch); ++i)
    {
        out << "touch " << touch.fingerId << " phase " << touch.phase << " at " << touch.position.x << "," << touch.position.y << " moved "
            << touch.deltaPosition.x << "," << touch.deltaPosition.y << " dt " << touch.deltaTime << " taps " << touch.tapCount << "\n";
    }
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        // The digits after the key's name are held, down and up, in that order: 110 is a fresh
        // press and 001 a release.
        if (input.GetKey(code) || input.GetKeyDown(code) || input.GetKeyUp(code))
            out << "key " << KeyToString(code) << " " << input.GetKey(code) << input.GetKeyDown(code) << input.GetKeyUp(code) << "\n";
    }
    // Axes that share a name get a line each, so a change in one of them is not hidden by a
    // stronger one.
    for (const InputAxis& axis : input.GetAxes())
        out << "axis " << axis.GetName().c_str() << " " << axis.value << " " << axis.rawValue << "\n";
    const Vector3f mouse = input.GetMousePosition();
    out << "mouse " << mouse.x << "," << mouse.y << " delta " << input.GetMouseDelta().x << "," << input.GetMouseDelta().y << "\n";
    for (size_t i = 0; i < GetGUIEventManager().GetEventCount(); ++i)
    {
        const InputEvent& event = GetGUIEventManager().GetEvent(i);
        out << "gui " << event.type << " button " << event.button << " at " << event.mousePosition.x << "," << event.mousePosition.y << "\n";
    }
    return out.str();
}

// One run of the replay from a fresh start, frame by frame as the player
// runs it.
std::vector<std::string> RunReplay(const std::string& replayText, int32_t frameCount)
{
    TouchInputFixture fixture;
    GCControllerHardware::Reset();
    // Controller state belongs to the process. Whatever an earlier run left behind would make the
    // two runs differ.
    ResetGameControllerSupport();
    ConnectHardwareKeyboard();
    std::vector<std::string> frames;
    {
        // The player points into the fixture, so the inner block ends its life before the devices
        // are disconnected and the fixture goes away.
        InputReplayPlayer player(InputReplay::Parse(replayText, "run"), InputReplayTargets{&fixture.screen, fixture.mainView.get()});
        for (int32_t frame = 0; frame < frameCount; ++frame)
        {
            // Time is worked out from the frame number and not read from a clock, so both runs see
            // the same touch times.
            const double time = frame / 60.0;
            player.ApplyFrame(frame, time);
            StartInputFrame();
            fixture.input->ProcessInputWithDeltaTime(1.0f / 60.0f);
            // The description has to be taken before the frame ends, because that clears the edges
            // and deltas it reports.
            frames.push_back(DescribeFrame(*fixture.input));
            fixture.input->InputEndFrame();
            GetGUIEventManager().ClearEvents();
        }
    }
    DisconnectHardwareKeyboard();
    GCControllerHardware::Reset();
    return frames;
}

TEST(InputReplayRun, TapsAndKeysGiveTheSameInputStateFrameByFrameOnTwoRuns)
{
    const std::vector<std::string> first = RunReplay(kTapsAndKeys, 16);
    const std::vector<std::string> second = RunReplay(kTapsAndKeys, 16);
    // The loop below indexes both lists by the length of the first, so unequal lengths must stop
    // the test.
    ASSERT_EQ(first.size(), second.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        EXPECT_EQ(first[frame], second[frame]) << "frame " << frame;

    // And the state is the one the replay describes.
    EXPECT_NE(first[0].find("touch 0 phase 0 at 160,240"), std::string::npos) << first[0];
    // The touch began and ended in frame 0, yet its end (phase 3) shows one frame later, so that
    // the start is seen as well. By frame 2 the touch is gone.
    EXPECT_NE(first[1].find("touch 0 phase 3"), std::string::npos) << first[1];
    EXPECT_EQ(first[2].find("touch "), std::string::npos) << first[2];
    EXPECT_NE(first[2].find("key space 110"), std::string::npos) << first[2];
    // Jump reaches 1 in one frame: its sensitivity of 1000 over 1/60 of a second is about 16.7,
    // clamped to 1.
    EXPECT_NE(first[2].find("axis Jump 1 1"), std::string::npos) << first[2];
    // The two moves of frame 4 merge into one, from 40,60 to 60,90. Positions are doubled and the
    // height is counted from the bottom of 480 pixels, giving 80,360 and then 120,300, a change of
    // 40,-60.
    EXPECT_NE(first[4].find("touch 0 phase 1 at 120,300 moved 40,-60"), std::string::npos) << first[4];
    // Touches also simulate the mouse: the second finger landing while the first is down presses
    // mouse button 1.
    EXPECT_NE(first[5].find("key mouse 1 110"), std::string::npos) << first[5];
    EXPECT_NE(first[6].find("key space 001"), std::string::npos) << first[6];
    EXPECT_NE(first[11].find("key joystick 1 button 14 110"), std::string::npos) << first[11];
    EXPECT_NE(first[11].find("key joystick button 14 110"), std::string::npos) << first[11];
}

TEST(InputReplayRun, ADifferentReplayGivesADifferentRun)
{
    const std::vector<std::string> taps = RunReplay(kTapsAndKeys, 4);
    // Another start position is enough to change the text of frame 0, which shows that the
    // comparison of two runs can fail.
    const std::vector<std::string> other = RunReplay("0 touch began 1 10 10\n", 4);
    EXPECT_NE(taps[0], other[0]);
}
}
