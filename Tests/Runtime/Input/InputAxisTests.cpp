/*
 * Feeds key states, joystick positions and mouse deltas to an input manager and checks what
 * InputAxis::Update makes of them. Button axes carry their value from frame to frame, so they run
 * through tables of frames, while joystick and mouse axes are checked with a single update per
 * case. The time step is 0.1 throughout, which turns a sensitivity or gravity of 3 into 0.3 per
 * frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
constexpr int32_t kRight = 275;
constexpr int32_t kLeft = 276;

InputAxis ButtonAxis(float sensitivity, float gravity, bool snap)
{
    InputAxis axis("Horizontal");
    axis.positiveButton = kRight;
    axis.negativeButton = kLeft;
    axis.sensitivity = sensitivity;
    axis.gravity = gravity;
    axis.snap = snap;
    return axis;
}

// One frame of a button axis: which keys are held, then the expected value
// and raw value after the update.
struct ButtonFrame
{
    bool positive;
    bool negative;
    float value;
    float rawValue;
};

// An axis setup, the value it starts from and the frames that follow. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct ButtonCase
{
    const char* name;
    float sensitivity;
    float gravity;
    bool snap;
    bool invert;
    float start;
    std::vector<ButtonFrame> frames;
};

class ButtonAxisEvaluation : public ::testing::TestWithParam<ButtonCase>
{
protected:
    ScopedInputManager input;
};

TEST_P(ButtonAxisEvaluation, FollowsTheKeysFrameByFrame)
{
    const ButtonCase& test = GetParam();
    InputAxis axis = ButtonAxis(test.sensitivity, test.gravity, test.snap);
    axis.invert = test.invert;
    axis.value = test.start;
    int frame = 0;
    for (const ButtonFrame& step : test.frames)
    {
        SCOPED_TRACE(frame++);
        // Both keys are set in each frame, since a key keeps its state in the manager until it is
        // changed.
        input->SetKeyState(kRight, step.positive);
        input->SetKeyState(kLeft, step.negative);
        axis.Update(0.1f, *input);
        // Repeated steps of 0.3 gather rounding errors, so the value gets a tolerance; the raw
        // value is exactly -1, 0 or 1.
        EXPECT_NEAR(axis.value, step.value, 1e-6f);
        EXPECT_EQ(axis.rawValue, step.rawValue);
        // Without this, the down edge of an earlier frame would linger and a key released since
        // would still read as held.
        input->InputEndFrame();
    }
}

// With snap, 0.6 drops to 0 in the first frame of the opposite key, then moves by 0.3. Without
// snap, sensitivity and gravity both act: 0.6 - 0.3 - 0.3 = 0. Gravity helps only while the value
// is still on the old side: with gravity 1, -0.6 + 0.3 + 0.1 = -0.2, but -0.2 + 0.3 = 0.1 has
// crossed zero and gets no more. A sensitivity of 1000 would move by 100 and is clamped to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonAxisEvaluation,
    ::testing::Values(
        // Sensitivity 3, gravity 3, snap, at dt 0.1.
        ButtonCase{"HoldReleaseAndRest", 3, 3, true, false, 0,
                   {{true, false, 0.3f, 1}, {true, false, 0.6f, 1}, {false, false, 0.3f, 0}, {false, false, 0, 0}, {false, false, 0, 0}}},
        ButtonCase{"SnapJumpsToZeroBeforeTurning", 3, 3, true, false, 0.6f, {{false, true, 0, -1}, {false, true, -0.3f, -1}}},
        ButtonCase{"WithoutSnapTheTurnAlsoGetsGravity", 3, 3, false, false, 0.6f, {{false, true, 0, -1}, {false, true, -0.3f, -1}}},
        ButtonCase{"WithoutSnapTurningFromNegative", 3, 1, false, false, -0.6f, {{true, false, -0.2f, 1}, {true, false, 0.1f, 1}}},
        ButtonCase{"BothKeysKeepTheValue", 3, 3, true, false, 0.45f, {{true, true, 0.45f, 0}, {true, true, 0.45f, 0}}},
        ButtonCase{"ClampedAtFullDeflection", 1000, 1000, false, false, 0, {{true, false, 1, 1}, {false, true, -1, -1}, {false, false, 0, 0}}},
        ButtonCase{"NoGravityKeepsAReleasedValue", 3, 0, false, false, 0, {{true, false, 0.3f, 1}, {false, false, 0.3f, 0}}},
        ButtonCase{"GravityStopsExactlyAtZero", 1, 5, false, false, -0.2f, {{false, false, 0, 0}}},
        ButtonCase{"InvertedAxisWorksMirrored", 3, 3, true, true, 0, {{true, false, -0.3f, -1}, {true, false, -0.6f, -1}, {false, false, -0.3f, 0}}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

struct JoystickCase
{
    float dead;
    float sensitivity;
    float reading;
    float value;
};

TEST(JoystickAxisEvaluation, DeadZoneIsCutOutAndTheRestRescaled)
{
    ScopedInputManager input;
    // Readings up to the dead zone give 0. Beyond it the rest is stretched to the full range:
    // (0.595 - 0.19) / (1 - 0.19) = 0.5. Sensitivity applies too and the result is clamped: 0.7
    // gives about 0.63, doubled to 1.26 and cut to 1.
    const JoystickCase cases[] = {
        {0.19f, 1, 0.1f, 0},     {0.19f, 1, -0.1f, 0},   {0.19f, 1, 0.595f, 0.5f}, {0.19f, 1, -0.595f, -0.5f},
        {0.19f, 1, 1.0f, 1.0f},  {0.19f, 1, -1.0f, -1},  {0.19f, 2, 0.7f, 1.0f},   {0.19f, 2, -0.7f, -1.0f},
        {0.19f, 1, 0.19f, 0},    {0, 1, 0.25f, 0.25f},   {0.19f, 1, 0, 0},
    };
    for (const JoystickCase& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "dead " << test.dead << " sensitivity " << test.sensitivity << " reading " << test.reading);
        InputAxis axis("Horizontal");
        axis.type = kAxisTypeJoystick;
        axis.joyNum = 2;
        axis.axis = 5;
        axis.dead = test.dead;
        axis.sensitivity = test.sensitivity;
        input->SetJoystickPosition(2, 5, test.reading);
        axis.Update(0.1f, *input);
        EXPECT_NEAR(axis.value, test.value, 1e-6f);
        // The raw value is the plain reading with no dead zone, even where the value is 0.
        EXPECT_EQ(axis.rawValue, test.reading);
    }
}

TEST(JoystickAxisEvaluation, InvertedAxisNegatesValueAndReading)
{
    ScopedInputManager input;
    InputAxis axis("Vertical");
    axis.type = kAxisTypeJoystick;
    axis.axis = 1;
    axis.dead = 0.19f;
    axis.sensitivity = 1;
    axis.invert = true;
    // Row 0 is written directly because this test calls Update alone, without the manager's
    // processing that would rebuild the row. The axis leaves joyNum unset and so reads this row.
    input->SetJoystickPosition(0, 1, 0.595f);
    axis.Update(0.1f, *input);
    EXPECT_NEAR(axis.value, -0.5f, 1e-6f);
    EXPECT_EQ(axis.rawValue, -0.595f);
}

TEST(MouseAxisEvaluation, EachAxisReadsItsDeltaScaledWithoutClamping)
{
    ScopedInputManager input;
    input->SetMouseDelta(Vector2f(40, -12));
    input->SetMouseScrollDelta(Vector2f(3, 7));
    // Axes 0 and 1 are horizontal and vertical movement, 2 is the vertical scroll and 3 the
    // horizontal one. Index 9 falls back to the vertical scroll. The value may go past 1: 40 * 0.5
    // = 20.
    const struct
    {
        int32_t axis;
        float raw;
    } cases[] = {{0, 40}, {1, -12}, {2, 7}, {3, 3}, {9, 7}};
    for (const auto& test : cases)
    {
        InputAxis axis("Mouse");
        axis.type = kAxisTypeMouse;
        axis.axis = test.axis;
        axis.sensitivity = 0.5f;
        axis.Update(0.1f, *input);
        EXPECT_EQ(axis.rawValue, test.raw) << test.axis;
        EXPECT_EQ(axis.value, test.raw * 0.5f) << test.axis;
    }
}

TEST(InputAxis, AnUnknownTypeKeepsItsValue)
{
    ScopedInputManager input;
    InputAxis axis("Odd");
    // Type 7 is none of button, mouse or joystick, so Update must leave both values alone.
    axis.type = 7;
    axis.value = 0.25f;
    axis.rawValue = 0.5f;
    axis.Update(0.1f, *input);
    EXPECT_EQ(axis.value, 0.25f);
    EXPECT_EQ(axis.rawValue, 0.5f);
}

TEST(InputAxis, TheNameHashIsFNV1aAndFollowsTheName)
{
    InputAxis axis;
    // An empty name hashes to the FNV-1a offset basis. For "a" the basis is XORed with 0x61 and
    // multiplied by the prime 16777619.
    EXPECT_EQ(axis.GetNameHash(), 2166136261u);
    axis.SetName(core::string("a"));
    EXPECT_EQ(axis.GetNameHash(), 0xe40c292cu);
    InputAxis copy = axis;
    EXPECT_EQ(copy.GetNameHash(), axis.GetNameHash());
    EXPECT_EQ(copy.GetName(), axis.GetName());
}
}
