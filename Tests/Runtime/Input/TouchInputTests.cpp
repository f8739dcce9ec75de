/*
 * Follows touches from a simulated screen into script touches, simulated mouse state and GUI
 * events. A test begins, moves or ends touches on the screen; Frame then runs
 * UpdateTouchesForFrame, which folds what arrived since the last frame into the touch list, and
 * stores that list in frames. EndFrame closes the input frame, so tests of one-frame states such
 * as GetKeyUp must call it between frames. The GUI queue keeps its events until TakeGUIEvents
 * drains it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Tests/Runtime/Input/TouchTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class TouchInputTest : public ::testing::Test, public TouchInputFixture
{
protected:
    // One frame start, as the shell runs it, then the frame's end.
    void Frame()
    {
        UpdateTouchesForFrame();
        frames.push_back(Touches());
    }
    void EndFrame() { input->InputEndFrame(); }

    std::vector<KestuEngine::Touch> Touches() const
    {
        std::vector<KestuEngine::Touch> touches;
        KestuEngine::Touch touch;
        // GetTouch refuses the first index past the last touch, which ends the loop.
        for (int32_t i = 0; GetTouch(i, touch); ++i)
            touches.push_back(touch);
        return touches;
    }

    std::vector<InputEvent> TakeGUIEvents()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        // Popping empties the queue, so the next call returns only events sent after this one.
        while (GetGUIEventManager().PopEvent(event))
            events.push_back(event);
        return events;
    }

    // One entry per Frame call: frames[1] is the list after the second.
    std::vector<std::vector<KestuEngine::Touch>> frames;
};

TEST_F(TouchInputTest, ATapGivesBeganEndedAndGoneOverThreeFramesWithOneFingerAndDrivesTheMouse)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    // The touch ends before any frame has run. The first frame still reports its beginning and the
    // end waits for the second, so a quick tap is never lost.
    screen.End(1, 1.05);

    Frame();
    ASSERT_EQ(frames[0].size(), 1u);
    // Still valid when later frames are added: growing the outer vector moves the inner ones, and
    // their elements stay where they are.
    const KestuEngine::Touch& began = frames[0][0];
    EXPECT_EQ(began.phase, kTouchBegan);
    // Points become pixels at a scale of 2 with y counted from the bottom of a 480 high screen: x
    // = 10 * 2 and y = 480 - 20 * 2 = 440. The raw position keeps the view's own coordinates.
    EXPECT_EQ(began.position, Vector2f(20, 440));
    EXPECT_EQ(began.rawPosition, Vector2f(10, 20));
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_TRUE(input->GetKey(MouseButtonKey(0)));
    EXPECT_TRUE(input->GetKeyDown(MouseButtonKey(0)));
    EXPECT_TRUE(input->GetButton(core::string("Fire1")));
    EXPECT_EQ(input->GetMousePosition().x, 20.0f);
    EXPECT_EQ(input->GetMousePosition().y, 440.0f);
    std::vector<InputEvent> events = TakeGUIEvents();
    // The mouse moved from the origin, then button 0 went down.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kEventMouseMove);
    EXPECT_EQ(events[1].type, kEventMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].mousePosition, Vector2f(20, 40));  // top-left origin
    EXPECT_EQ(events[1].clickCount, 1);
    EXPECT_EQ(events[1].pressure, 1.0f);
    EndFrame();

    Frame();
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_EQ(frames[1][0].phase, kTouchEnded);
    EXPECT_EQ(frames[1][0].fingerId, began.fingerId);
    EXPECT_FALSE(input->GetKey(MouseButtonKey(0)));
    EXPECT_TRUE(input->GetKeyUp(MouseButtonKey(0)));
    events = TakeGUIEvents();
    // The release is sent twice, first at the finger and then at FLT_MAX, where no control can
    // lie.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kEventMouseUp);
    EXPECT_EQ(events[0].mousePosition, Vector2f(20, 40));
    EXPECT_EQ(events[1].type, kEventMouseUp);
    EXPECT_EQ(events[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    EndFrame();

    Frame();
    EXPECT_TRUE(frames[2].empty());
    EXPECT_TRUE(TakeGUIEvents().empty());
    // The key-up state lasts one frame; the EndFrame above has cleared it.
    EXPECT_FALSE(input->GetKeyUp(MouseButtonKey(0)));
}

TEST_F(TouchInputTest, UpdatesWithinOneFrameAddUpTheirMovementAndTime)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    screen.Move(1, CGPoint{20, 20}, 1.1);
    screen.Move(1, CGPoint{30, 40}, 1.25);
    Frame();
    ASSERT_EQ(frames[1].size(), 1u);
    const KestuEngine::Touch& moved = frames[1][0];
    EXPECT_EQ(moved.phase, kTouchMoved);
    EXPECT_EQ(moved.position, Vector2f(60, 400));
    // Measured from the last frame, not the last update: (20, 440) to (60, 400). Moving down the
    // view lowers y, hence -40. The time is summed the same way, 1.25 - 1.0.
    EXPECT_EQ(moved.deltaPosition, Vector2f(40, -40));
    EXPECT_NEAR(moved.deltaTime, 0.25f, 1e-6f);
    // Both fingers' worth of mouse: dragged by the touch's movement.
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(40, -40));
    const std::vector<InputEvent> events = TakeGUIEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, kEventMouseDrag);
}

TEST_F(TouchInputTest, ATouchThatDoesNotMoveIsStationaryWithoutMovement)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    // No update comes between the two frames, so the touch stays in the list with no movement.
    Frame();
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_EQ(frames[1][0].phase, kTouchStationary);
    EXPECT_EQ(frames[1][0].deltaPosition, Vector2f(0, 0));
    EXPECT_EQ(CountActiveDirectTouches(), 1);
}

TEST_F(TouchInputTest, AReusedTouchObjectBeginsAgainInTheNextFrame)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    UITouch* first = screen.GetTouch(1);
    screen.End(1, 1.1);
    Frame();
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_EQ(frames[1][0].phase, kTouchEnded);
    screen.Begin(1, mainView.get(), CGPoint{50, 60}, 1.2);
    // The screen hands out the same UITouch again, so the object's address alone can't tell the
    // new touch from the ended one.
    EXPECT_EQ(screen.GetTouch(1), first);
    Frame();
    ASSERT_EQ(frames[2].size(), 1u);
    EXPECT_EQ(frames[2][0].phase, kTouchBegan);
    // Finger 0 is free again because the ended touch had its last frame before this one.
    EXPECT_EQ(frames[2][0].fingerId, 0);
}

TEST_F(TouchInputTest, AnEndAndANewBeginOfOneObjectInOneFrameAreTwoTouches)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    screen.End(1, 1.1);
    screen.Begin(1, mainView.get(), CGPoint{50, 60}, 1.2);
    Frame();
    ASSERT_EQ(frames[1].size(), 2u);
    EXPECT_EQ(frames[1][0].phase, kTouchEnded);
    EXPECT_EQ(frames[1][1].phase, kTouchBegan);
    // The ended touch still holds its finger in this frame, so the new one has to take another.
    EXPECT_NE(frames[1][0].fingerId, frames[1][1].fingerId);
}

TEST_F(TouchInputTest, TwoFingersHoldTwoButtonsAtTheirAveragePosition)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    screen.Begin(2, mainView.get(), CGPoint{30, 60}, 1.0);
    Frame();
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(frames[0][1].fingerId, 1);
    EXPECT_TRUE(input->GetKey(MouseButtonKey(0)));
    EXPECT_TRUE(input->GetKey(MouseButtonKey(1)));
    EXPECT_FALSE(input->GetKey(MouseButtonKey(2)));
    // The mouse sits midway between the fingers in pixels: (20, 440) and (60, 360) give (40, 400).
    EXPECT_EQ(input->GetMousePosition().x, 40.0f);
    EXPECT_EQ(input->GetMousePosition().y, 400.0f);
    const std::vector<InputEvent> events = TakeGUIEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, kEventMouseDown);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].type, kEventMouseDown);
    EXPECT_EQ(events[2].button, 1);
}

TEST_F(TouchInputTest, WithoutMouseSimulationTheButtonsStayUp)
{
    // Turns off just the buttons: the mouse position still follows the touch.
    input->SetSimulateMouseWithTouches(false);
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    EXPECT_FALSE(input->GetKey(MouseButtonKey(0)));
    EXPECT_EQ(input->GetMousePosition().x, 20.0f);
}

TEST_F(TouchInputTest, IgnoredViewsAreNeverReportedAndMainSpaceViewsMeasureInTheMainView)
{
    StrongRef<ForwardingView> toolbar = MakeObject<ForwardingView>(CGRectMake(0, 160, 160, 40));
    mainView->addSubview(toolbar.get());
    StrongRef<ForwardingView> overlay = MakeObject<ForwardingView>(CGRectMake(80, 120, 80, 120));
    mainView->addSubview(overlay.get());
    SetTouchViewKind(toolbar.get(), kTouchViewIgnored);
    SetTouchViewKind(overlay.get(), kTouchViewMainSpace);

    screen.Begin(1, toolbar.get(), CGPoint{5, 5}, 1.0);
    screen.Begin(2, overlay.get(), CGPoint{0, 0}, 1.0);
    Frame();
    ASSERT_EQ(frames[0].size(), 1u);
    // The touch is at the overlay's own (0, 0), which is (80, 120) in the main view because that
    // is where the overlay's frame starts.
    EXPECT_EQ(frames[0][0].rawPosition, Vector2f(80, 120));
    EXPECT_EQ(frames[0][0].position, Vector2f(160, 240));

    // From here the toolbar's touches are reported again, including the end of the one that was
    // dropped while it was ignored.
    SetTouchViewKind(toolbar.get(), 7);
    screen.End(1, 1.1);
    screen.Begin(3, toolbar.get(), CGPoint{0, 0}, 1.2);
    Frame();
    // The overlay's touch, the end of a touch never seen, and the new one.
    ASSERT_EQ(frames[1].size(), 3u);
    EXPECT_EQ(frames[1][0].phase, kTouchStationary);
    EXPECT_EQ(frames[1][1].phase, kTouchEnded);
    EXPECT_EQ(frames[1][2].phase, kTouchBegan);
    SetTouchViewKind(overlay.get(), 7);
}

TEST_F(TouchInputTest, GetTouchRefusesAnIndexAtTheCount)
{
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    KestuEngine::Touch touch;
    EXPECT_EQ(GetTouchCount(), 1);
    EXPECT_TRUE(GetTouch(0, touch));
    EXPECT_FALSE(GetTouch(1, touch));
    EXPECT_FALSE(GetTouch(-1, touch));
}

TEST_F(TouchInputTest, TouchesBeyondTheHundredTwentyEighthAreDroppedWithAnError)
{
    CapturedLog log;
    // Two touches more than the list can hold, so each dropped one logs its own error.
    for (int32_t finger = 0; finger < kMaxTouches + 2; ++finger)
        screen.Begin(finger, mainView.get(), CGPoint{1, 1}, 1.0);
    Frame();
    EXPECT_EQ(GetTouchCount(), kMaxTouches);
    EXPECT_EQ(log.CountContaining("Out of free touches!"), 2u);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    // The reported line is pinned as well, so a change to it has to be made here too.
    EXPECT_EQ(log.Entries()[0].line, 157);
}

TEST_F(TouchInputTest, ATouchThePlatformStopsReportingIsCancelled)
{
    CapturedLog log;
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0);
    Frame();
    // The touch vanishes without an end or a cancel from the platform.
    screen.Forget(1);
    screen.Begin(2, mainView.get(), CGPoint{30, 40}, 1.1);
    // Logged by the second Begin, before any frame has run; the cancelled phase then shows up in
    // the next frame.
    EXPECT_EQ(log.CountContaining("Stale touch detected!"), 1u);
    Frame();
    ASSERT_EQ(frames[1].size(), 2u);
    EXPECT_EQ(frames[1][0].phase, kTouchCanceled);
    EXPECT_EQ(frames[1][1].phase, kTouchBegan);
    Frame();
    // A cancelled touch is listed for one frame, so just the second finger is left.
    EXPECT_EQ(frames[2].size(), 1u);
}

TEST_F(TouchInputTest, PressureAndTypeFollowThePlatformCapabilities)
{
    GetInputPlatformFacts().osVersionMajor = 8;
    // Needed after each change to the facts, since the capabilities are remembered once they have
    // been worked out.
    ForgetTouchCapabilities();
    UITouchTraits stylus;
    stylus.type = UITouchTypeStylus;
    stylus.force = 0.5;
    stylus.maximumPossibleForce = 4;
    stylus.majorRadius = 3;
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0, stylus);
    Frame();
    EXPECT_EQ(frames[0][0].type, kTouchDirect);  // no touch types before 9.0
    // Without pressure support a touch reports full pressure instead of its force of 0.5; the
    // radius comes through either way.
    EXPECT_EQ(frames[0][0].pressure, 1.0f);
    EXPECT_EQ(frames[0][0].radius, 3.0f);
    EXPECT_FALSE(IsTouchPressureSupported());

    GetInputPlatformFacts().osVersionMajor = 10;
    GetInputPlatformFacts().forceTouchCapable = true;
    ForgetTouchCapabilities();
    // The same touch goes on, and its type and pressure are read afresh with this update.
    screen.Move(1, CGPoint{11, 20}, 1.1);
    Frame();
    EXPECT_EQ(frames[1][0].type, kTouchStylus);
    EXPECT_EQ(frames[1][0].pressure, 0.5f);
    EXPECT_EQ(frames[1][0].maximumPossiblePressure, 4.0f);
    EXPECT_TRUE(IsTouchPressureSupported());
}

TEST_F(TouchInputTest, IndirectTouchesHoldNoButtonButCountInTheAverage)
{
    UITouchTraits indirect;
    indirect.type = UITouchTypeIndirect;
    screen.Begin(1, mainView.get(), CGPoint{10, 20}, 1.0, indirect);
    screen.Begin(2, mainView.get(), CGPoint{30, 60}, 1.0);
    Frame();
    EXPECT_EQ(CountActiveDirectTouches(), 1);
    // Two touches are down but only one is direct, so only the first button is held.
    EXPECT_FALSE(input->GetKey(MouseButtonKey(1)));
    // The indirect touch counts in the divisor but adds 0 instead of its own x of 20.
    EXPECT_EQ(input->GetMousePosition().x, 30.0f);  // (0 + 60) / 2
}
}
