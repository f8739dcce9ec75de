/*
 * Feeds input straight into the manager and checks its rules for keys, named axes, joystick rows
 * and mouse state. Key and button queries answer at once from the key state, while axis values and
 * row 0 change only when input is processed. InputEndFrame closes a frame by clearing what belongs
 * to that frame alone. Many tests replace the default axes through UseAxes, so that their results
 * do not depend on the default settings.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
core::string S(const char* text)
{
    return core::string(text);
}

class InputManagerTest : public ::testing::Test
{
protected:
    // Only the given axes, evaluated at dt 0.1.
    void UseAxes(std::initializer_list<InputAxis> axes)
    {
        // The default axes must go first, because one with the same name as a test axis would take
        // part in the answer to a query.
        input->GetAxes().clear();
        for (const InputAxis& axis : axes)
            input->GetAxes().push_back(axis);
    }

    ScopedInputManager input;
};

// Leaves joyNum unset, so the axis reads row 0, which holds the strongest reading of the joysticks
// once input has been processed.
InputAxis JoystickAxis(const char* name, int32_t axisIndex)
{
    InputAxis axis(name);
    axis.type = kAxisTypeJoystick;
    axis.axis = axisIndex;
    axis.dead = 0.19f;
    axis.sensitivity = 1.0f;
    return axis;
}

TEST_F(InputManagerTest, ADefaultManagerHasItsAxesAndNoInput)
{
    EXPECT_EQ(input->GetAxes().size(), 18u);
    EXPECT_TRUE(input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(input->GetQuitRequested());
    EXPECT_FALSE(input->GetStopRequested());
    EXPECT_EQ(input->GetIMECompositionMode(), 0);
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
        ASSERT_FALSE(input->GetKey(code)) << code;
    EXPECT_EQ(input->GetMousePosition().x, 0.0f);
    // Joystick 11 with axis 27 is the last cell of the position table.
    EXPECT_EQ(input->GetJoystickPosition(11, 27), 0.0f);
}

TEST_F(InputManagerTest, AKeyPressedAndReleasedWithinAFrameCountsForThatFrameOnly)
{
    // Code 32 is the space key, which the default Jump axis is bound to.
    input->SetKeyState(32, true);
    input->SetKeyState(32, false);
    // The key counts as held while its down edge stands, so a tap shorter than a frame is not
    // lost.
    EXPECT_TRUE(input->GetKey(32));
    EXPECT_TRUE(input->GetKeyDown(32));
    EXPECT_TRUE(input->GetKeyUp(32));
    EXPECT_TRUE(input->GetButton(S("Jump")));
    EXPECT_TRUE(input->GetButtonDown(S("Jump")));
    EXPECT_TRUE(input->GetButtonUp(S("Jump")));
    // The key is already up, so clearing the edges also ends the held reading.
    input->InputEndFrame();
    EXPECT_FALSE(input->GetKey(32));
    EXPECT_FALSE(input->GetKeyDown(32));
    EXPECT_FALSE(input->GetKeyUp(32));
    EXPECT_FALSE(input->GetButton(S("Jump")));
}

TEST_F(InputManagerTest, EdgesAppearOnlyOnChangesOfTheHeldState)
{
    input->SetKeyState(97, true);
    input->InputEndFrame();
    input->SetKeyState(97, true);  // still held: no new edge
    EXPECT_TRUE(input->GetKey(97));
    EXPECT_FALSE(input->GetKeyDown(97));
    input->SetKeyState(98, false);  // was never held: no up edge
    EXPECT_FALSE(input->GetKeyUp(98));
    // Codes -1 and 570 lie outside the key table. Setting them has no visible effect and reading
    // them answers false.
    input->SetKeyState(-1, true);
    input->SetKeyState(570, true);
    EXPECT_FALSE(input->GetKey(-1));
    EXPECT_FALSE(input->GetKey(570));
}

TEST_F(InputManagerTest, AxesOfOneNameAnswerTheStrongestValueFirstOneWinningTies)
{
    InputAxis buttons("Horizontal");
    InputAxis joystick = JoystickAxis("Horizontal", 0);
    InputAxis other("Vertical");
    UseAxes({buttons, joystick, other});
    // The values are written straight into the axes; processing input afterwards would recompute
    // them.
    dynamic_array<InputAxis>& axes = input->GetAxes();
    axes[0].value = 0.4f;
    axes[1].value = -0.6f;
    axes[2].value = 0.9f;
    // Strength is the magnitude and the sign is kept, so -0.6 beats 0.4. With -0.4 against 0.4
    // neither is stronger and the first axis answers. The 0.9 of "Vertical" takes no part.
    EXPECT_EQ(input->GetAxis(S("Horizontal")), -0.6f);
    axes[1].value = -0.4f;
    EXPECT_EQ(input->GetAxis(S("Horizontal")), 0.4f);
    EXPECT_EQ(input->GetAxis(S("Missing")), 0.0f);
    // Names are matched by exact case, and an unknown name answers 0 instead of failing.
    EXPECT_EQ(input->GetAxis(S("horizontal")), 0.0f);
}

TEST_F(InputManagerTest, RawValuesAreTheButtonReadingAndTheDeadZonedJoystickValue)
{
    InputAxis buttons("Horizontal");
    buttons.positiveButton = 275;
    buttons.sensitivity = 3;
    InputAxis joystick = JoystickAxis("Stick", 0);
    UseAxes({buttons, joystick});
    input->SetKeyState(275, true);
    // The position goes to joystick 1; processing copies it to row 0, where the "Stick" axis reads
    // it.
    input->SetJoystickPosition(1, 0, 0.595f);
    input->ProcessInputWithDeltaTime(0.1f);
    EXPECT_NEAR(input->GetAxis(S("Horizontal")), 0.3f, 1e-6f);
    // The raw button reading ignores smoothing: it is 1 after a single frame, when the smoothed
    // value has only come to 3 * 0.1 = 0.3.
    EXPECT_EQ(input->GetAxisRaw(S("Horizontal")), 1.0f);
    // For a joystick axis the query answers the value after the dead zone, 0.5, and not the plain
    // reading of 0.595.
    EXPECT_NEAR(input->GetAxisRaw(S("Stick")), 0.5f, 1e-6f);
}

TEST_F(InputManagerTest, BothKeysOfAButtonAxisHeldGiveARawValueOfZero)
{
    InputAxis buttons("Horizontal");
    buttons.positiveButton = 275;
    buttons.negativeButton = 276;
    buttons.value = 0.5f;
    UseAxes({buttons});
    input->SetKeyState(275, true);
    input->SetKeyState(276, true);
    input->ProcessInputWithDeltaTime(0.1f);
    // Opposite keys cancel to a raw 0, yet the smoothed value stays at 0.5, because holding both
    // is not treated as a release.
    EXPECT_EQ(input->GetAxis(S("Horizontal")), 0.5f);
    EXPECT_EQ(input->GetAxisRaw(S("Horizontal")), 0.0f);
}

TEST_F(InputManagerTest, RowZeroHoldsTheStrongestReadingOfAllJoysticks)
{
    input->SetJoystickPosition(3, 0, -0.8f);
    input->SetJoystickPosition(1, 0, 0.5f);
    input->SetJoystickPosition(2, 4, 0.3f);
    input->SetJoystickPosition(5, 4, -0.3f);  // a tie: the earlier joystick wins
    input->SetJoystickPosition(0, 9, 0.7f);   // row 0 is rebuilt from scratch
    input->ProcessInputWithDeltaTime(0.1f);
    // Readings are compared by magnitude and keep their sign, so -0.8 wins over the 0.5 of an
    // earlier joystick.
    EXPECT_EQ(input->GetJoystickPosition(0, 0), -0.8f);
    EXPECT_EQ(input->GetJoystickPosition(0, 4), 0.3f);
    EXPECT_EQ(input->GetJoystickPosition(0, 9), 0.0f);
}

TEST_F(InputManagerTest, JoystickPositionsOutsideTheTableAreIgnored)
{
    // Rows end at 11 and axes at 27. Either index can be out of range while the other is valid, so
    // each needs its own check. The scan below would find a rejected write that landed in another
    // cell.
    input->SetJoystickPosition(12, 0, 1.0f);
    input->SetJoystickPosition(0, 28, 1.0f);
    input->SetJoystickPosition(-1, 0, 1.0f);
    input->SetJoystickPosition(1, -1, 1.0f);
    EXPECT_EQ(input->GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickPosition(0, 28), 0.0f);
    input->ProcessInputWithDeltaTime(0.1f);
    for (int32_t row = 0; row < kJoystickRowCount; ++row)
    {
        for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
            ASSERT_EQ(input->GetJoystickPosition(row, axis), 0.0f) << row << " " << axis;
    }
}

TEST_F(InputManagerTest, ButtonQueriesOnAJoystickAxisReportHeldButNeverDown)
{
    InputAxis joystick = JoystickAxis("Fire", 0);
    joystick.positiveButton = 330;
    UseAxes({joystick});
    input->SetKeyState(330, true);
    EXPECT_TRUE(input->GetButton(S("Fire")));
    // Held is answered from the axis's button whatever its type, but a joystick axis reports no
    // edges, although key 330 has just gone down.
    EXPECT_FALSE(input->GetButtonDown(S("Fire")));
    input->SetKeyState(330, false);
    EXPECT_FALSE(input->GetButtonUp(S("Fire")));
}

TEST_F(InputManagerTest, NegativeAndAlternativeButtonsCountForButtonQueries)
{
    InputAxis buttons("Move");
    buttons.negativeButton = 97;
    buttons.altNegativeButton = 98;
    UseAxes({buttons});
    // Key 98 is bound only as the alternative negative button and still counts: direction plays no
    // part in a button query.
    input->SetKeyState(98, true);
    EXPECT_TRUE(input->GetButton(S("Move")));
    EXPECT_TRUE(input->GetButtonDown(S("Move")));
}

TEST_F(InputManagerTest, AnAxisWithAnEmptyNameIsFoundOnlyByTheEmptyQuery)
{
    InputAxis unnamed;
    unnamed.value = 0.5f;
    UseAxes({unnamed});
    // The hash of an empty name is the FNV-1a start value and not 0, so an unnamed axis is matched
    // like any other.
    EXPECT_EQ(input->GetAxes()[0].GetNameHash(), 2166136261u);
    EXPECT_EQ(input->GetAxis(S("")), 0.5f);
    EXPECT_EQ(input->GetAxis(S("Horizontal")), 0.0f);
}

TEST_F(InputManagerTest, ResettingInputAxesClearsStateButKeepsRawValues)
{
    InputAxis buttons("Horizontal");
    buttons.positiveButton = 275;
    buttons.sensitivity = 3;
    UseAxes({buttons});
    input->SetKeyState(275, true);
    input->SetJoystickPosition(4, 3, 0.5f);
    input->SetMouseDelta(Vector2f(3, 4));
    input->SetMouseScrollDelta(Vector2f(1, 1));
    input->ProcessInputWithDeltaTime(0.1f);
    // CheckConsistency performs the reset here. The smoothed value drops from 0.3 to 0 and keys,
    // positions and deltas are cleared, but the raw value keeps the 1 from the last processing
    // until the next one computes it again.
    input->CheckConsistency();
    EXPECT_EQ(input->GetAxes()[0].value, 0.0f);
    EXPECT_EQ(input->GetAxes()[0].rawValue, 1.0f);
    EXPECT_FALSE(input->GetKey(275));
    EXPECT_FALSE(input->GetKeyDown(275));
    EXPECT_EQ(input->GetJoystickPosition(4, 3), 0.0f);
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(0, 0));
    EXPECT_EQ(input->GetMouseScrollDelta(), Vector2f(0, 0));
}

TEST_F(InputManagerTest, EndOfFrameClearsEdgesDeltasAndTypedTextButNotHeldKeys)
{
    input->SetKeyState(100, true);
    input->SetMouseDelta(Vector2f(3, 4));
    input->SetMouseScrollDelta(Vector2f(0, 2));
    input->SetMousePosition(Vector2f(50, 60));
    input->AppendFrameText(S("abc"));
    // Held keys and the mouse position are states that last until changed. Edges, deltas and typed
    // text describe one frame and would be seen twice if they stayed.
    input->InputEndFrame();
    EXPECT_TRUE(input->GetKey(100));
    EXPECT_FALSE(input->GetKeyDown(100));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(0, 0));
    EXPECT_EQ(input->GetMouseScrollDelta(), Vector2f(0, 0));
    EXPECT_EQ(input->GetMousePosition().x, 50.0f);
    EXPECT_TRUE(input->GetFrameText().empty());
}

TEST_F(InputManagerTest, ResetRebuildsTheDefaultAxes)
{
    UseAxes({InputAxis("Only")});
    // The whole axis list is replaced, so axes set up before a reset are lost.
    input->Reset();
    ASSERT_EQ(input->GetAxes().size(), 18u);
    EXPECT_EQ(input->GetAxes()[0].GetName(), S("Horizontal"));
    EXPECT_TRUE(input->GetCompositionString().empty());
}

TEST_F(InputManagerTest, ProcessInputReadsNoTimeWithoutATimeManager)
{
    InputAxis buttons("Horizontal");
    buttons.positiveButton = 275;
    buttons.sensitivity = 3;
    UseAxes({buttons});
    input->SetKeyState(275, true);
    // The elapsed time counts as 0 here, and sensitivity 3 times 0 moves the value nowhere. The
    // raw value does not depend on time and is already 1.
    input->ProcessInput();
    EXPECT_EQ(input->GetAxis(S("Horizontal")), 0.0f);
    EXPECT_EQ(input->GetAxisRaw(S("Horizontal")), 1.0f);
}

TEST_F(InputManagerTest, TheManagerIsRegisteredAsAGlobalManagerInSlotOne)
{
    const TypeRecord* type = InputManager::GetTypeRecordStatic();
    EXPECT_EQ(type->classID, 13);
    EXPECT_STREQ(type->className, "InputManager");
    EXPECT_EQ(type->base, GlobalGameManager::GetTypeRecordStatic());
    // The manager held by the fixture is also the one the global lookup returns, so code that goes
    // through GetInputManagerPtr acts on this instance.
    EXPECT_EQ(GetInputManagerPtr(), input.get());
    EXPECT_TRUE(IsManagerClassAcceptedForSlot(kManagerSlotInputManager, input.get()));
}
}
