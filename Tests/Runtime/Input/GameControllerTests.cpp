/*
 * Connects controllers through GCControllerHardware, sets their elements and runs whole frames,
 * then checks the keys, axes and joystick rows that the input manager reports. Element values are
 * set before Frame is called, because they reach the manager through the poll at the start of a
 * frame. Connected controllers are shared by the whole process, so the fixture resets them after
 * its test. Joystick numbers follow the order of connection from 1, while row 0 and the unnumbered
 * buttons combine the controllers.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/GameController/GCController.h"
#include "Runtime/Input/Sensors/GameControllers.h"
#include "Tests/Runtime/Input/TouchTestSupport.h"

namespace
{
class GameControllerTest : public ::testing::Test, public TouchInputFixture
{
protected:
    // A controller left connected would take a joystick number in the next test and shift those
    // expected there.
    ~GameControllerTest() override { GCControllerHardware::Reset(); }

    // One frame: the frame start polls, the loop evaluates, the end clears edges.
    void Frame()
    {
        // The previous frame is ended here, rather than the current one at the bottom, so that key
        // edges are still readable after Frame returns.
        input->InputEndFrame();
        UpdateTouchesForFrame();
        input->ProcessInputWithDeltaTime(0.1f);
    }
    bool Held(const char* key) const { return input->GetKey(StringToKey(key)); }
};

TEST_F(GameControllerTest, AHeldButtonShowsAsTheNumberedAndTheGenericJoystickButton)
{
    GCController* controller = GCControllerHardware::Connect(GCControllerProfileExtended);
    controller->extendedGamepad()->buttonA.setValue(0.75f);
    Frame();
    EXPECT_TRUE(Held("joystick 1 button 14"));
    EXPECT_TRUE(Held("joystick button 14"));
    EXPECT_FALSE(Held("joystick 2 button 14"));
    // A button number doubles as an axis index: the pressure of 0.75 is kept as the position of
    // axis 14, while the key only says held.
    EXPECT_EQ(input->GetJoystickPosition(1, 14), 0.75f);
    EXPECT_TRUE(input->GetKeyDown(StringToKey("joystick button 14")));

    Frame();  // still held: no new edge
    EXPECT_TRUE(Held("joystick button 14"));
    EXPECT_FALSE(input->GetKeyDown(StringToKey("joystick button 14")));

    controller->extendedGamepad()->buttonA.setValue(0);
    Frame();
    EXPECT_FALSE(Held("joystick 1 button 14"));
    EXPECT_FALSE(Held("joystick button 14"));
    EXPECT_TRUE(input->GetKeyUp(StringToKey("joystick button 14")));
}

TEST_F(GameControllerTest, TheGenericButtonIsHeldWhileAnyControllerHoldsIt)
{
    GCController* first = GCControllerHardware::Connect(GCControllerProfileGamepad);
    GCController* second = GCControllerHardware::Connect(GCControllerProfileExtended);
    second->extendedGamepad()->buttonX.setValue(1);
    Frame();
    EXPECT_TRUE(Held("joystick 2 button 15"));
    EXPECT_FALSE(Held("joystick 1 button 15"));
    EXPECT_TRUE(Held("joystick button 15"));
    // The hold passes from joystick 2 to joystick 1 within one poll. The generic button has to be
    // gathered from both; taking the state of the last controller polled would report it as
    // released here.
    first->gamepad()->buttonX.setValue(1);
    second->extendedGamepad()->buttonX.setValue(0);
    Frame();
    EXPECT_TRUE(Held("joystick 1 button 15"));
    EXPECT_TRUE(Held("joystick button 15"));
}

TEST_F(GameControllerTest, ButtonsMapToTheirNumbersAndTriggersOnlyOnExtendedGamepads)
{
    GCController* extended = GCControllerHardware::Connect(GCControllerProfileExtended);
    GCController* plain = GCControllerHardware::Connect(GCControllerProfileGamepad);
    GCExtendedGamepad& pad = *extended->extendedGamepad();
    pad.dpad.setValues(1, 1);  // up and right
    pad.leftShoulder.setValue(1);
    pad.rightTrigger.setValue(0.5f);
    pad.buttonY.setValue(1);
    pad.buttonB.setValue(1);
    plain->gamepad()->dpad.setValues(-1, -1);  // down and left
    Frame();
    // Six elements set on the extended pad give six held numbers. Number 11 is the right trigger,
    // as its position of 0.5 shows below.
    for (int button : {4, 5, 8, 11, 12, 13})
        EXPECT_TRUE(input->GetKey(JoystickButtonKey(1, button))) << button;
    // Numbers 6 and 7 are held by the plain pad alone, so mixing up the two controllers would show
    // here.
    for (int button : {6, 7, 9, 10, 14, 15})
        EXPECT_FALSE(input->GetKey(JoystickButtonKey(1, button))) << button;
    EXPECT_TRUE(input->GetKey(JoystickButtonKey(2, 6)));
    EXPECT_TRUE(input->GetKey(JoystickButtonKey(2, 7)));
    EXPECT_EQ(input->GetJoystickPosition(1, 11), 0.5f);
    // The plain gamepad's direction pad is its stick.
    EXPECT_EQ(input->GetJoystickPosition(2, 0), -1.0f);
    // Down is -1 on the pad but reads 1 here, because vertical values are stored with their sign
    // flipped, as for a thumbstick.
    EXPECT_EQ(input->GetJoystickPosition(2, 1), 1.0f);
}

TEST_F(GameControllerTest, StickYIsNegatedAndRowZeroFollowsAfterProcessing)
{
    GCController* controller = GCControllerHardware::Connect(GCControllerProfileExtended);
    controller->extendedGamepad()->leftThumbstick.setValues(0, 1);
    controller->extendedGamepad()->rightThumbstick.setValues(0.5f, -0.25f);
    Frame();
    // The left stick fills axes 0 and 1, the right one 2 and 3. Vertical values change sign, so
    // -0.25 becomes 0.25 on axis 3, while the horizontal 0.5 stays as it is.
    EXPECT_EQ(input->GetJoystickPosition(1, 1), -1.0f);
    // Row 0 is rebuilt during processing from the numbered rows, so it is valid only once
    // ProcessInputWithDeltaTime has run.
    EXPECT_EQ(input->GetJoystickPosition(0, 1), -1.0f);
    EXPECT_EQ(input->GetJoystickPosition(1, 2), 0.5f);
    EXPECT_EQ(input->GetJoystickPosition(1, 3), 0.25f);
    // The default "Vertical" joystick axis is inverted: up reads positive.
    EXPECT_EQ(input->GetAxis(core::string("Vertical")), 1.0f);
}

TEST_F(GameControllerTest, APausePressShowsAsButtonZeroForOnePoll)
{
    GCController* controller = GCControllerHardware::Connect(GCControllerProfileGamepad);
    Frame();  // the first poll installs the pause handler
    ASSERT_TRUE(static_cast<bool>(controller->controllerPausedHandler()));
    // The press comes in through the handler and not as an element value, so it must be remembered
    // until the next poll, which shows it as held once and then drops it.
    GCControllerHardware::PressPause(controller);
    Frame();
    EXPECT_TRUE(Held("joystick 1 button 0"));
    EXPECT_TRUE(Held("joystick button 0"));
    // One of the default Fire1 axes is bound to joystick button 0, so a pause press also fires.
    EXPECT_TRUE(input->GetButton(core::string("Fire1")));
    Frame();
    EXPECT_FALSE(Held("joystick 1 button 0"));
}

TEST_F(GameControllerTest, MotionFillsAxesFifteenToTwentySeven)
{
    GCController* controller = GCControllerHardware::Connect(GCControllerProfileExtended, true);
    GCMotion& motion = *controller->motion();
    // The values 1 to 13 are laid out in axis order, so axis 15 must read 1 and axis 27 must read
    // 13. Swapped components fail at their own axis.
    motion.gravity = GCVector3{1, 2, 3};
    motion.userAcceleration = GCVector3{4, 5, 6};
    motion.rotationRate = GCVector3{7, 8, 9};
    motion.attitude = GCQuaternion{10, 11, 12, 13};
    Frame();
    for (int axis = 15; axis <= 27; ++axis)
        EXPECT_EQ(input->GetJoystickPosition(1, axis), static_cast<float>(axis - 14)) << axis;
}

TEST_F(GameControllerTest, WithoutTheFrameworkThereAreNoControllers)
{
    GCControllerHardware::SetFrameworkPresent(false);
    ResetGameControllerSupport();
    GCController* controller = GCControllerHardware::Connect(GCControllerProfileExtended);
    controller->extendedGamepad()->buttonA.setValue(1);
    Frame();
    EXPECT_FALSE(Held("joystick button 14"));
    // No handler was installed, which shows that the poll did not set up the controller at all,
    // rather than just ignoring its button.
    EXPECT_FALSE(static_cast<bool>(controller->controllerPausedHandler()));
}

TEST_F(GameControllerTest, ControllersPastTheEleventhLeaveNoTrace)
{
    // Rows 1 to 11 serve numbered joysticks and row 0 the combination, so a twelfth controller has
    // no row to write to.
    for (int i = 0; i < 12; ++i)
        GCControllerHardware::Connect(GCControllerProfileExtended);
    GCController* twelfth = GCController::controllers().back().get();
    twelfth->extendedGamepad()->buttonA.setValue(1);
    twelfth->extendedGamepad()->leftThumbstick.setValues(1, 0);
    Frame();
    // The generic button still sees it; no joystick row or numbered button does.
    EXPECT_TRUE(Held("joystick button 14"));
    // Row 0 is built from the numbered rows, so a stick without a row cannot move it.
    EXPECT_EQ(input->GetJoystickPosition(0, 0), 0.0f);
}
}
