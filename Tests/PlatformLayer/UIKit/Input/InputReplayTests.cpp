/*
 * Checks the replay of scripted input from its text form to the objects that receive it. Parse
 * turns each line into an event or a diagnostic, Load does the same for a file, and
 * InputReplayPlayer hands the events out as frames and time pass. The player tests look at the far
 * end: touches arriving at a view, key codes at the keyboard handler, and controller and motion
 * state. The keyboard, the controller list and the motion hardware are shared by the process, so
 * what a test leaves in them would reach the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/CoreMotion/CMMotionManager.h"
#include "PlatformLayer/Foundation/NSOperationQueue.h"
#include "PlatformLayer/GameController/GCController.h"
#include "PlatformLayer/UIKit/Input/InputReplay.h"
#include "PlatformLayer/UIKit/Input/UIHardwareKeyboard.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A view that writes down every touch callback.
class RecordingView : public UIView
{
public:
    RecordingView() : UIView(CGRectMake(0, 0, 320, 480)) {}
    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override { Record("began", touches, event); }
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override { Record("moved", touches, event); }
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override { Record("ended", touches, event); }
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override { Record("cancelled", touches, event); }

    std::vector<std::string> calls;

private:
    // Writes one entry for each touch in the set, with the coordinates cut to whole numbers. The
    // time keeps four characters, so 0.05 prints as 0.050000 and is stored as 0.05. The last
    // number counts the touches of the whole event, not just those passed to this callback.
    void Record(const char* phase, const UITouchSet& touches, const UIEvent& event)
    {
        for (UITouch* touch : touches)
        {
            const CGPoint point = touch->locationInView(this);
            calls.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y)) +
                            " t=" + std::to_string(touch->timestamp()).substr(0, 4) + " all=" + std::to_string(event.allTouches().count()));
        }
    }
};

TEST(InputReplayParse, EveryKindOfLineParses)
{
    const char* text =
        "# a comment, then a blank line\n"
        "\n"
        "0 touch began 1 10 20 tap=2 type=stylus force=0.5 maxforce=4 radius=3\n"
        "1 touch moved 1 11 21\n"
        "2 touch ended 1\n"
        "2 touch cancelled 2\n"
        "1.5s key down Space\n"
        "3 KEY UP leftshift\n"
        "4 controller connect 1 extended motion\n"
        "4 controller button 1 A 0.5\n"
        "4 controller stick 1 left -1 0.25\n"
        "4 controller pause 1\n"
        "5 controller disconnect 1\n"
        "5 accel 0.5 0 -0.8\n"
        "5 gyro 1 2 3\n"
        "5 motion gravity 0 -1 0\n"
        "5 motion attitude 0 0 0 1\n"
        "6 location 60.1 24.9\n"
        "6 location 60.1 24.9 12 5 6\n"
        "6 heading 10 20\n"
        "6 location-failed\n"
        "7 keyboard type hello  world\n"
        "7 keyboard done\r\n";
    CapturedLog log;
    const InputReplay replay = InputReplay::Parse(text, "test");
    EXPECT_TRUE(replay.GetDiagnostics().empty());
    EXPECT_TRUE(log.Entries().empty());
    const std::vector<InputReplayEvent>& events = replay.GetEvents();
    ASSERT_EQ(events.size(), 21u);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[0].kind, InputReplayKind::TouchBegan);
    EXPECT_EQ(events[0].traits.tapCount, 2);
    EXPECT_EQ(events[0].traits.type, UITouchTypeStylus);
    EXPECT_EQ(events[0].traits.maximumPossibleForce, 4.0);
    EXPECT_EQ(events[4].kind, InputReplayKind::KeyDown);
    // The s suffix makes 1.5 a time in seconds; a number without it is a frame.
    EXPECT_TRUE(events[4].atTime);
    EXPECT_EQ(events[4].time, 1.5);
    EXPECT_EQ(events[4].id, 32);
    // The line is written as KEY UP leftshift, so neither the words nor the key name depend on
    // case.
    EXPECT_EQ(events[5].id, 304);
    EXPECT_TRUE(events[6].flag);
    EXPECT_EQ(events[8].values[0], -1.0);
    // A location takes two numbers or five; this is the fifth of the longer form.
    EXPECT_EQ(events[16].values[4], 6.0);
    // The text to type is kept as written, with both spaces between the words.
    EXPECT_EQ(events[19].text, "hello  world");
    EXPECT_EQ(events[20].kind, InputReplayKind::KeyboardDone);
}

TEST(InputReplayParse, BadLinesAreReportedWithTheirLineNumbersAndSkipped)
{
    const char* text =
        "0 touch began 1 10 20\n"
        "x touch began 1 10 20\n"
        "-1 key down Space\n"
        "0.5 key down Space\n"
        "1 jump\n"
        "1 key down Hyper\n"
        "1 key sideways Space\n"
        "1 touch began 1 10\n"
        "1 touch began 1 10 nan\n"
        "1 touch began 1 10 20 spin=3\n"
        "1 controller connect 0 gamepad\n"
        "1 controller connect 1 joystick\n"
        "1 controller button 1 Z 1\n"
        "1 controller button 1 A 2\n"
        "1 accel 1 2\n"
        "1 location 1 2 3\n"
        "1 keyboard type\n"
        "1 keyboard dance\n"
        "1 touch ended 1 extra\n"
        "1 touch began 1 1e30 20\n"
        "1 touch began 1 10 -1e308\n"
        "1 touch moved 1 1000000.5 20\n"
        "1 touch began 1 inf 20\n"
        "1 touch began 1 1e400 20\n"
        "1 touch moved 1 -1000000 1000000\n"
        "2 touch ended 1\n";
    CapturedLog log;
    const InputReplay replay = InputReplay::Parse(text, "bad.replay");
    ASSERT_EQ(replay.GetEvents().size(), 3u);
    // The edges of the touch range are still points.
    EXPECT_EQ(replay.GetEvents()[1].line, 25);
    EXPECT_EQ(replay.GetEvents()[1].values[0], -1000000.0);
    EXPECT_EQ(replay.GetEvents()[1].values[1], 1000000.0);
    EXPECT_EQ(replay.GetEvents()[2].line, 26);
    std::vector<int32_t> lines;
    for (const InputReplayDiagnostic& diagnostic : replay.GetDiagnostics())
        lines.push_back(diagnostic.line);
    EXPECT_EQ(lines, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    // The name given to Parse appears in the message. Below, finite numbers such as 1e30 get the
    // range message, while inf and 1e400, which overflows a double, are refused earlier as bad
    // numbers.
    EXPECT_EQ(log.CountContaining("Input replay bad.replay line 6: unknown key 'Hyper'; the line is skipped"), 1u);
    // A touch far off any screen is refused as the other bad lines are.
    for (const char* message : {"line 20: x '1e30' is not between -1000000 and 1000000; the line is skipped",
                                "line 21: y '-1e308' is not between -1000000 and 1000000; the line is skipped",
                                "line 22: x '1000000.5' is not between -1000000 and 1000000; the line is skipped",
                                "line 23: bad x 'inf'; the line is skipped", "line 24: bad x '1e400'; the line is skipped"})
        EXPECT_EQ(log.CountContaining(message), 1u) << message;
    // Each diagnostic is also logged once, so the two lists have the same length.
    ASSERT_EQ(log.Entries().size(), lines.size());
    EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
}

TEST(InputReplayParse, AnUnreadableFileIsAnError)
{
    CapturedLog log;
    InputReplay replay;
    EXPECT_FALSE(InputReplay::Load("/nonexistent/input.replay", replay));
    EXPECT_EQ(log.CountContaining("cannot be read"), 1u);

    TemporaryFolder folder;
    // Opening a folder can succeed on some platforms and fail only on reading, so this case has
    // its own message.
    EXPECT_FALSE(InputReplay::Load(folder.Path(), replay)) << "a folder is no replay";
    EXPECT_EQ(log.CountContaining("Input replay " + folder.Path() + " cannot be read: it is a directory, not a file"), 1u);

    const std::string path = folder.Path() + "/taps.replay";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("0 touch began 1 1 1\n1 touch ended 1\n", file);
    std::fclose(file);
    // The same object that took two failed loads is filled here.
    ASSERT_TRUE(InputReplay::Load(path, replay));
    EXPECT_EQ(replay.GetEvents().size(), 2u);
}

TEST(InputReplayPlayer, LinesApplyInFileOrderWhenTheirFrameOrTimeHasCome)
{
    // The view and the screen are declared before the player, so they are still alive when it is
    // destroyed.
    StrongRef<RecordingView> view = MakeObject<RecordingView>();
    UITouchScreen screen;
    const InputReplay replay = InputReplay::Parse(
        "0 touch began 1 10 20\n"
        "0 touch began 2 30 40\n"
        "0.05s touch moved 1 12 22\n"
        "2 touch ended 1\n"
        "1 touch ended 2\n",  // held back by the line before it
        "order");
    InputReplayPlayer player(replay, InputReplayTargets{&screen, view.get()});
    // ApplyFrame takes the frame and the seconds passed and returns how many lines it applied.
    // Both lines for frame 0 are due at once.
    EXPECT_EQ(player.ApplyFrame(0, 0.0), 2);
    EXPECT_EQ(player.ApplyFrame(1, 1.0 / 60), 0);
    // The line for frame 2 is due by its own count, but it stands behind the 0.05 second line. At
    // 2/60, about 0.033 seconds, that line is still waiting, so nothing is applied.
    EXPECT_EQ(player.ApplyFrame(2, 2.0 / 60), 0);
    // At 3/60 the clock reaches 0.05 seconds, and the move releases the two ends queued behind it
    // in the same call.
    EXPECT_EQ(player.ApplyFrame(3, 3.0 / 60), 3);
    EXPECT_TRUE(player.IsFinished());
    // A touch that is ending still counts in its own event, so the first end reports two touches
    // and the second reports one.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"began 10,20 t=0.00 all=1", "began 30,40 t=0.00 all=2", "moved 12,22 t=0.05 all=2",
                                                     "ended 12,22 t=0.05 all=2", "ended 30,40 t=0.05 all=1"}));
}

TEST(InputReplayPlayer, KeysControllersAndSensorsReachTheirSources)
{
    std::vector<std::pair<int32_t, bool>> keys;
    // The handler holds a reference to the local list, so it has to be cleared before this test
    // returns.
    UIHardwareKeyboard::shared().SetKeyHandler([&](int32_t code, bool down) { keys.emplace_back(code, down); });
    CMMotionManager motion;
    NSOperationQueue queue;
    double lastX = 0;
    // The handler runs as an operation on the queue, not inside ApplyFrame.
    motion.startAccelerometerUpdatesToQueue(&queue, [&](const CMAccelerometerData* data, int) { lastX = data->acceleration.x; });
    {
        // The inner scope ends the player's life before the check that its controllers are gone.
        InputReplayPlayer player(InputReplay::Parse("0 key down A\n"
                                                    "0 key up A\n"
                                                    "0 controller connect 7 gamepad\n"
                                                    "0 controller button 7 X 1\n"
                                                    "0 controller stick 7 dpad 0 1\n"
                                                    "0 controller button 7 R2 1\n"  // a plain gamepad has no triggers
                                                    "0 accel 0.25 0 0\n"
                                                    "0 motion gravity 0 -1 0\n"
                                                    "0 motion rotation 1 2 3\n",
                                                    "sources"),
                                 InputReplayTargets{});
        player.ApplyFrame(0, 0.0);
        // Letter keys give the lower case code, so A is 97 and not 65.
        EXPECT_EQ(keys, (std::vector<std::pair<int32_t, bool>>{{97, true}, {97, false}}));
        ASSERT_EQ(GCController::controllers().size(), 1u);
        GCGamepad* pad = GCController::controllers()[0]->gamepad();
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(pad->buttonX.pressed);
        // A dpad line gives x and y; with y at 1 the up button counts as pressed.
        EXPECT_TRUE(pad->dpad.up.pressed);
        // Without this wait lastX could be read before the handler has stored 0.25 in it.
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(lastX, 0.25);
        ASSERT_NE(CMMotionHardware::GetDeviceMotionSample(), nullptr);
        EXPECT_EQ(CMMotionHardware::GetDeviceMotionSample()->gravity.y, -1.0);
        EXPECT_EQ(CMMotionHardware::GetDeviceMotionSample()->rotationRate.z, 3.0);
    }
    // The player's controllers leave with it.
    EXPECT_TRUE(GCController::controllers().empty());
    // The shared keyboard and motion state outlive the test, so both are cleared here, and the
    // updates stop before the queue is destroyed.
    UIHardwareKeyboard::shared().SetKeyHandler(nullptr);
    motion.stopAccelerometerUpdates();
    CMMotionHardware::Reset();
}

// Letters map to their lower case ASCII codes and the function keys run on without a gap, from F1
// at 282 to F15 at 282 + 14 = 296. An unknown name, an empty one and null all give 0, so 0 means
// no key.
TEST(DesktopKeyNames, NamesMapToEngineKeyCodesWithoutRegardToCase)
{
    const struct
    {
        const char* name;
        int32_t code;
    } cases[] = {{"Space", 32}, {"space", 32}, {"Return", 13}, {"Escape", 27}, {"A", 97}, {"z", 122}, {"0", 48},
                 {"F1", 282}, {"F15", 296}, {"Up", 273}, {"LeftShift", 304}, {"RightCtrl", 305}, {"Keypad5", 261},
                 {"KeypadEnter", 271}, {"PageDown", 281}, {"Nope", 0}, {"", 0}};
    for (const auto& test : cases)
        EXPECT_EQ(DesktopKeyNameToKeyCode(test.name), test.code) << test.name;
    EXPECT_EQ(DesktopKeyNameToKeyCode(nullptr), 0);
}
}
