/*
 * Checks how one animation step becomes root motion: the sampled transforms before and after the
 * step, together with the clip's start and stop, go into EvaluateClipRootMotion, and the cases
 * compare velocities, motion transforms and foot deltas with hand-worked values. RootMotionClip
 * owns the arrays that the constant and the two sample buffers point into, so a case fills those
 * arrays with Put and StartStop and then calls Evaluate with a time step. Nothing is sampled from
 * curves here: the step's times and the buffer contents are set separately and have to agree. The
 * last case calls ApplyLoopCycles directly, without a clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using namespace gaitrix;
using gaitrix::testing::ExpectNear;

namespace
{
// A quaternion holds the sine and cosine of half the angle, so AboutY(0.5f) has y = sin 0.25 and w
// = cos 0.25.
float4 AboutY(float angle) { return float4{0, std::sin(angle / 2), 0, std::cos(angle / 2)}; }
xform X(float x, float y, float z, const float4& q = QuatIdentity()) { return xform{{x, y, z, 0}, q, {1, 1, 1, 1}}; }

// Seven curves (translation, then rotation x, y, z, w) per transform the
// case binds: the motion at curves 0-6 or the root at 7-13, and for a
// humanoid the two foot goals at 14-27; value i of a buffer is curve i.
struct RootMotionClip
{
    // Binds entries first to first + count - 1, each to the curve of the same number; (7, 21)
    // therefore covers 7-27, the root and both feet. The constant and the buffers keep raw
    // pointers into the vectors, so these must not be resized afterwards. Moving the struct keeps
    // the heap blocks and the pointers valid, whereas a copy would still point into its source.
    explicit RootMotionClip(int32_t first, int32_t count = 7) : first(first), deltas(28), previousValues(28), currentValues(28)
    {
        for (int32_t i = 0; i < count; ++i)
            constant.m_IndexArray[first + i] = first + i;
        constant.m_ValueArrayDelta = deltas.data();
        constant.m_ValueArrayDeltaCount = 28;
        previous = {previousValues.data(), 28};
        current = {currentValues.data(), 28};
    }
    // Writes seven floats from `at` without a bounds check, so with 28 values `at` may be at most
    // 21.
    static void Put(std::vector<float>& values, int32_t at, const xform& x)
    {
        const float v[7] = {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w};
        for (int32_t i = 0; i < 7; ++i)
            values[at + i] = v[i];
    }
    // Sets only the seven ranges from `first`; foot ranges keep what the constructor gave them.
    void StartStop(const xform& start, const xform& stop)
    {
        const float a[7] = {start.t.x, start.t.y, start.t.z, start.q.x, start.q.y, start.q.z, start.q.w};
        const float b[7] = {stop.t.x, stop.t.y, stop.t.z, stop.q.x, stop.q.y, stop.q.z, stop.q.w};
        for (int32_t i = 0; i < 7; ++i)
            deltas[first + i] = {a[i], b[i]};
    }
    RootMotionOutput Evaluate(const ClipMuscleInput& input, bool humanoid = false)
    {
        RootMotionOutput output{}; // padding zeroed: cases compare whole records
        EvaluateClipRootMotion(constant, input, previous, current, output, humanoid);
        return output;
    }

    int32_t first;
    ClipMuscleConstant constant;
    std::vector<ValueDelta> deltas;
    std::vector<float> previousValues, currentValues;
    ClipSampleBuffer previous{}, current{};
};

// The looping clip of one second whose motion ends at (1, 0, 2) turned
// 0.5 rad about y, stepped from 0.9 across the loop to 1.1.
RootMotionClip LoopingMotion()
{
    // The sampled values lie on a straight line through the cycle: phase 0.9 gives (0.9, 0, 1.8)
    // and 0.45 rad, and time 1.1 wraps to phase 0.1 with (0.1, 0, 0.2) and 0.05 rad.
    RootMotionClip clip(0);
    clip.constant.m_LoopTime = true;
    clip.StartStop(X(0, 0, 0), X(1, 0, 2, AboutY(0.5f)));
    RootMotionClip::Put(clip.previousValues, 0, X(0.9f, 0, 1.8f, AboutY(0.45f)));
    RootMotionClip::Put(clip.currentValues, 0, X(0.1f, 0, 0.2f, AboutY(0.05f)));
    return clip;
}

ClipMuscleInput Step(float previousTime, float time, float speed = 1.0f)
{
    ClipMuscleInput input;
    input.previousTime = previousTime;
    input.time = time;
    input.speed = speed;
    return input;
}

TEST(ClipRootMotion, ALoopingStepCarriesTheMotionAcrossTheCycle)
{
    RootMotionClip clip = LoopingMotion();
    const RootMotionOutput output = clip.Evaluate(Step(0.9f, 1.1f));
    EXPECT_NEAR(output.deltaTime, 0.2f, 1e-6f);
    // The turn is what remains of the cycle plus the new part, (0.5 - 0.45) + 0.05 = 0.1 rad in
    // 0.2 s.
    ExpectNear(output.angularVelocity, float4{0, 0.5f, 0, 0}, 1e-4f);
    // Placed after the clip's stop, the current position is (1.184, 0, 2.128). The displacement
    // from (0.9, 0, 1.8) divided by 0.2 s is (1.418, 0, 1.638), and turning it back by the
    // previous 0.45 rad gives the expected velocity in the motion's own frame.
    ExpectNear(output.velocity, float4{0.565f, 0, 2.092f, 0}, 2e-3f);
    ExpectNear(output.motionX.t, float4{0.1f, 0, 0.2f, 0});

    // Without the loop the step runs back across the clip.
    clip.constant.m_LoopTime = false;
    // The raw difference is (0.05 - 0.45) / 0.2 = -2 rad/s.
    ExpectNear(clip.Evaluate(Step(0.9f, 1.1f)).angularVelocity, float4{0, -2.0f, 0, 0}, 1e-4f);

    // The cycles completed since the start are added on request.
    clip.constant.m_LoopTime = true;
    ClipMuscleInput accumulated = Step(0.9f, 1.1f);
    accumulated.accumulateCycles = true;
    // One cycle is complete at 1.1, so (0.1, 0, 0.2) is turned by the stop's 0.5 rad and moved by
    // (1, 0, 2).
    ExpectNear(clip.Evaluate(accumulated).motionX.t, float4{1.18365f, 0, 2.12758f, 0}, 1e-4f);
}

// The sampled root moves and turns between the buffers, so zero results must come from the speed
// and not from equal poses. The tolerances of zero demand exact values, which a division by the
// zero time step would not give.
TEST(ClipRootMotion, SpeedZeroGivesNoTimeNoVelocityAndIdentityFootDeltas)
{
    RootMotionClip clip(7, 21); // root and both feet
    RootMotionClip::Put(clip.previousValues, 7, X(0, 1, 0));
    RootMotionClip::Put(clip.currentValues, 7, X(0.5f, 1, 0.5f, AboutY(0.3f)));
    RootMotionClip::Put(clip.currentValues, 14, X(0.2f, -1, 0.1f));
    RootMotionClip::Put(clip.currentValues, 21, X(-0.2f, -1, 0.1f));
    const RootMotionOutput output = clip.Evaluate(Step(0.2f, 0.4f, 0.0f), true);
    EXPECT_EQ(output.deltaTime, 0.0f);
    ExpectNear(output.velocity, float4{0, 0, 0, 0}, 0.0f);
    ExpectNear(output.angularVelocity, float4{0, 0, 0, 0}, 0.0f);
    for (const xform* delta : {&output.leftFootDeltaX, &output.rightFootDeltaX})
    {
        ExpectNear(delta->t, float4{0, 0, 0, 0}, 0.0f);
        ExpectNear(delta->q, QuatIdentity(), 0.0f);
    }
    EXPECT_EQ(output.leftFootSpeedT + output.leftFootSpeedQ + output.rightFootSpeedT + output.rightFootSpeedQ, 0.0f);
    // The feet still stand in the motion's frame.
    EXPECT_NE(output.leftFootX.t.x, 0.0f);
}

TEST(ClipRootMotion, MotionFromTheRootTurnsOnlyAboutTheVerticalAndTheXZBlendHoldsItsStart)
{
    RootMotionClip clip(7);
    // A pitch of 0.6 rad under a turn of 0.4 rad. In the product y / w is still tan 0.2, so the
    // part about the vertical is exactly 0.4 rad.
    const float4 pitchedAndTurned = QuatMul(AboutY(0.4f), float4{std::sin(0.3f), 0, 0, std::cos(0.3f)});
    RootMotionClip::Put(clip.previousValues, 7, X(0, 1, 0));
    RootMotionClip::Put(clip.currentValues, 7, X(1, 1, 2, pitchedAndTurned));
    clip.constant.m_KeepOriginalPositionY = false;
    RootMotionOutput output = clip.Evaluate(Step(0.2f, 0.4f));
    ExpectNear(output.motionX.q, AboutY(0.4f));
    EXPECT_NEAR(output.motionX.t.y, 1.0f, 1e-6f); // the root's height kept
    EXPECT_EQ(output.pivotXZWeight, 1.0f);
    EXPECT_NE(output.velocity.x, 0.0f);

    // With the blend on, x and z stay at the start's values, and both the horizontal velocity and
    // the pivot weight drop from non-zero to exactly 0.
    clip.constant.m_LoopBlendPositionXZ = true;
    output = clip.Evaluate(Step(0.2f, 0.4f));
    EXPECT_EQ(output.velocity.x, 0.0f);
    EXPECT_EQ(output.velocity.z, 0.0f);
    EXPECT_EQ(output.pivotXZWeight, 0.0f);
    EXPECT_EQ(output.motionX.t.x, output.motionStartX.t.x);
    EXPECT_EQ(output.motionX.t.z, output.motionStartX.t.z);
}

TEST(ClipRootMotion, MirrorNeedsTheHumanoidAndRemovingTheStartWritesTheIdentity)
{
    RootMotionClip clip = LoopingMotion();
    ClipMuscleInput input = Step(0.9f, 1.1f);
    const RootMotionOutput plain = clip.Evaluate(input);
    input.mirror = true;
    const RootMotionOutput mirrored = clip.Evaluate(input);
    // Without the humanoid flag the mirror request must change no byte of the result.
    EXPECT_EQ(std::memcmp(&plain, &mirrored, sizeof(plain)), 0);
    // A humanoid's step is reflected in the YZ plane.
    const RootMotionOutput human = clip.Evaluate(input, true);
    ExpectNear(human.velocity, float4{-0.565f, 0, 2.092f, 0}, 2e-3f);
    ExpectNear(human.angularVelocity, float4{0, -0.5f, 0, 0}, 1e-4f);
    input.mirror = false;

    // Only the range changes and the sampled values stay, so the current 0.05 rad relative to a
    // start of 0.2 is -0.15, and the stop becomes 0.7 - 0.2 = 0.5.
    clip.StartStop(X(1, 0, 1, AboutY(0.2f)), X(2, 0, 3, AboutY(0.7f)));
    input.removeStartOffset = true;
    const RootMotionOutput removed = clip.Evaluate(input);
    EXPECT_TRUE(removed.motionStartX == XformIdentity());
    ExpectNear(removed.motionX.q, AboutY(-0.15f));
    ExpectNear(removed.motionStopX.q, AboutY(0.5f));
}

TEST(ClipRootMotion, AHalfTurnStepDividesByTheSmallestW)
{
    RootMotionClip clip(0);
    clip.StartStop(X(0, 0, 0), X(0, 0, 0));
    RootMotionClip::Put(clip.previousValues, 0, X(0, 0, 0));
    // A half turn about y has w = 0, where a tangent of the half angle, y / w, has no finite
    // value. The result must still come out as pi rad over 0.5 s, about 6.283 rad/s.
    RootMotionClip::Put(clip.currentValues, 0, X(0, 0, 0, float4{0, 1, 0, 0}));
    const RootMotionOutput output = clip.Evaluate(Step(0.0f, 0.5f));
    EXPECT_TRUE(std::isfinite(output.angularVelocity.y));
    EXPECT_NEAR(output.angularVelocity.y, 3.14159f / 0.5f, 1e-3f);
}

TEST(ClipRootMotion, LoopCyclesRunForwardOrBackByTheSignsOfCountAndSpeed)
{
    const xform start = X(0, 0, 0);
    const xform stop = X(1, 0, 0, AboutY(0.5f));
    const xform x = X(0, 0, 1);
    EXPECT_TRUE(ApplyLoopCycles(x, start, stop, 0, 1.0f) == x);
    // Two cycles of 0.5 rad add up to 1 rad. A negative speed reverses the direction, and a
    // negative count with a negative speed runs forward again.
    ExpectNear(ApplyLoopCycles(x, start, stop, 2, 1.0f).q, AboutY(1.0f));
    ExpectNear(ApplyLoopCycles(x, start, stop, 1, -1.0f).q, AboutY(-0.5f));
    ExpectNear(ApplyLoopCycles(x, start, stop, -1, -1.0f).q, AboutY(0.5f));
}
} // namespace
