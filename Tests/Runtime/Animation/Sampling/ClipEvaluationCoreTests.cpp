/*
 * Tests the steps that turn a clip's raw samples into node values: finding the phase, blending a
 * loop's end into its start, subtracting the reference of an additive clip, and rebasing the
 * root-motion bone. The base fixture wires a small value layout to nine curves with known start
 * and stop values, and each test writes sampled values into the output by hand and runs one
 * adjustment on them. The derived fixture adds a reference humanoid and a root motion for the
 * rebase. Both draw on one counting allocator, so the derived clean-up has to run before the base
 * checks the live count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Runtime/Animation/Sampling/ClipEvaluationCore.h"
#include "Runtime/Animation/Sampling/ClipLoopTime.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Runtime/Animation/Gaitrix/Values/ValueTestSupport.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"

using namespace gaitrix;
using gaitrix::testing::ExpectNear;

namespace
{
// A position (curves 0-2), a quaternion (3-6) and two floats (7, 8) fed by a
// clip whose curve k runs from k + 1 at its start to 2k + 5 at its stop (the
// quaternion from identity to a turn about y); every slot masked in.
class ClipEvaluationCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 9; ++k)
            deltas.push_back(ValueDelta{float(k + 1), float(2 * k + 5)});
        // 0.6 and 0.8 already give unit length, so this is a valid rotation. Curves 3 to 6 are
        // overwritten because the plain ramp would not give one.
        const float4 turned = QuatNormalize(float4{0, 0.6f, 0, 0.8f});
        const float quaternion[2][4] = {{0, 0, 0, 1}, {turned.x, turned.y, turned.z, turned.w}};
        for (int i = 0; i < 4; ++i)
            deltas[3 + i] = ValueDelta{quaternion[0][i], quaternion[1][i]};
        constant.m_ValueArrayDeltaCount = uint32_t(deltas.size());
        // Points into the vector's storage, so nothing may be added to deltas after this.
        constant.m_ValueArrayDelta = deltas.data();
        output.m_Values = CreateValueArray(&values.constant, allocator);
        output.m_ValueMask = CreateValueArrayMask(&values.constant, allocator);
        for (bool* flags : {output.m_ValueMask->m_PositionValues.Get(), output.m_ValueMask->m_QuaternionValues.Get()})
            flags[0] = true;
        output.m_ValueMask->m_FloatValues[0] = output.m_ValueMask->m_FloatValues[1] = true;
        // The entry refers to the fixture's arrays, so a test can change a mapping by writing to
        // the array.
        entry.positionIndices = position;
        entry.quaternionIndices = quaternionIndex;
        entry.eulerIndices = euler;
        entry.rotationOrders = orders;
        entry.floatIndices = floats;
    }
    void TearDown() override
    {
        DestroyValueArray(output.m_Values, allocator);
        DestroyValueArrayMask(output.m_ValueMask, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }
    // The values a sample at the clip's start would give.
    void SetToStart()
    {
        output.m_Values->m_PositionValues[0] = float4{1, 2, 3, 0};
        output.m_Values->m_QuaternionValues[0] = QuatIdentity();
        output.m_Values->m_FloatValues[0] = 8.0f;
        output.m_Values->m_FloatValues[1] = 9.0f;
    }

    TestValueConstant values{kPositionType, kQuaternionType, kFloatType, kFloatType};
    CountingAllocator allocator;
    std::vector<ValueDelta> deltas;
    ClipMuscleConstant constant;
    AnimationNodeOutput output{};
    // Each entry is the first curve of its value, so position 0 covers curves 0 to 2 and
    // quaternion 3 covers curves 3 to 6. The -1 for euler means no such curve, so the rotation is
    // read as a quaternion.
    int16_t position[1] = {0};
    int16_t quaternionIndex[1] = {3};
    int16_t euler[1] = {-1};
    int16_t orders[1] = {0};
    int16_t floats[2] = {7, 8};
    ClipCurveIndices entry{};
};

TEST_F(ClipEvaluationCoreTest, ANonLoopingClipPastItsEndSamplesItsStopWithPhaseOne)
{
    constant.m_StartTime = 0.5f;
    constant.m_StopTime = 2.0f;
    ClipMuscleInput input;
    ClipMuscleConstant clamped;
    clamped.m_StartTime = 0.5f;
    clamped.m_StopTime = 2.0f;
    // Times here count in clip lengths, not seconds: 1.5 is half a length past the end, so a clip
    // that does not loop stays at its stop time of 2.0 with no cycle completed.
    const ClipLoopTime at = GetClipLoopTime(clamped, 1.5f, false, 0.0f, 1.0f);
    EXPECT_EQ(at.time, 2.0f);
    EXPECT_EQ(at.phase, 1.0f);
    EXPECT_EQ(at.cycles, 0);
    ClipSamplingState state{};
    ClipSampleBuffer buffer{};
    input.time = 1.5f;
    EXPECT_EQ(SampleClipAtTime(constant, input, state, buffer, 1.5f), 1.0f);
    constant.m_LoopTime = true;
    // 1.25 lengths is a quarter into the second cycle. The phase follows the last argument and not
    // input.time, which is still 1.5 and would give 0.5.
    EXPECT_NEAR(SampleClipAtTime(constant, input, state, buffer, 1.25f), 0.25f, 1e-6f);
    input.speed = -1.0f;
    // Played backwards, the phase is counted from the other end: 1 - 0.25 = 0.75.
    EXPECT_NEAR(SampleClipAtTime(constant, input, state, buffer, 1.25f), 0.75f, 1e-6f);
}

TEST_F(ClipEvaluationCoreTest, LoopBlendAtHalfPhaseAddsHalfOfStartMinusStopToTheMaskedFloats)
{
    output.m_Values->m_FloatValues[0] = 10.0f;
    output.m_Values->m_FloatValues[1] = 10.0f;
    // Curve 8 also has a start and a stop that differ (9 and 21), so only the mask keeps this
    // value at 10.
    output.m_ValueMask->m_FloatValues[1] = false;
    AdjustClipFloatValues(constant, values.constant, entry, output, false, true, 0.5f);
    // Curve 7 runs from 8 to 19, so half the difference is -5.5 and 10 becomes 4.5. At phase 1 the
    // whole difference applies and a sample of 19 becomes 8, which is how the end of a loop meets
    // its start.
    EXPECT_FLOAT_EQ(output.m_Values->m_FloatValues[0], 10.0f + 0.5f * (8.0f - 19.0f));
    EXPECT_EQ(output.m_Values->m_FloatValues[1], 10.0f);
    // Neither flag: nothing to correct.
    AdjustClipFloatValues(constant, values.constant, entry, output, false, false, 0.5f);
    // Still the result of the first call; a second correction would have given -1.
    EXPECT_FLOAT_EQ(output.m_Values->m_FloatValues[0], 4.5f);
}

TEST_F(ClipEvaluationCoreTest, AnAdditiveClipEqualToItsReferenceGivesZerosAndIdentities)
{
    SetToStart();
    // The reference is each curve's start, which SetToStart has just written, so position (1, 2,
    // 3) minus itself is zero. There is no avatar and no root motion here, so nothing is rebased.
    AdjustClipValues(constant, values.constant, entry, nullptr, nullptr, output, false, true, false, 0.0f);
    ExpectNear(output.m_Values->m_PositionValues[0], float4{0, 0, 0, 0});
    ExpectNear(output.m_Values->m_QuaternionValues[0], QuatIdentity());
    EXPECT_EQ(output.m_Values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(output.m_Values->m_FloatValues[1], 0.0f);

    // The root transform alone by its slots.
    SetToStart();
    // Position and rotation are both slot 0 of their own arrays, and -1 says there is no scale.
    // The floats are not part of the root and must keep their 8.
    AdjustClipRootTransform(XformValueSlots{0, 0, -1}, constant, entry, output, true, false, 0.0f);
    ExpectNear(output.m_Values->m_PositionValues[0], float4{0, 0, 0, 0});
    ExpectNear(output.m_Values->m_QuaternionValues[0], QuatIdentity());
    EXPECT_EQ(output.m_Values->m_FloatValues[0], 8.0f);
}

// The reference humanoid's root-motion skeleton is the root and the hips;
// the hips' position and rotation live in slots 0.
class RootMotionRebaseTest : public ClipEvaluationCoreTest
{
protected:
    void SetUp() override
    {
        ClipEvaluationCoreTest::SetUp();
        humanoid = gaitrix::testing::CreateReferenceHumanoid(allocator);
        // Three entries per skeleton node, for position, rotation and scale, with -1 where no
        // value is bound. Only the first two of the hips are filled in.
        bindings.assign(size_t(humanoid.skeleton->m_NodeCount) * 3, -1);
        const int32_t hips = humanoid.human->humanBoneNode[kHips];
        bindings[size_t(hips) * 3] = 0;
        bindings[size_t(hips) * 3 + 1] = 0;
        // The reset comes first, since it would wipe the root's step of one unit along x set next.
        ResetRootMotionOutput(&motion);
        motion.motionX.t = float4{1, 0, 0, 0};
        output.m_RootMotion = &motion;
        output.m_Values->m_PositionValues[0] = float4{0.5f, 1, 0, 0};
        output.m_Values->m_QuaternionValues[0] = QuatIdentity();
    }
    void TearDown() override
    {
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
        ClipEvaluationCoreTest::TearDown();
    }
    // The position is written again on each call because the adjustment changes it in place, which
    // lets one test compare several cases.
    float4 Rebased(int32_t boneIndex, bool additive)
    {
        humanoid.avatar->m_RootMotionBoneIndex = boneIndex;
        output.m_Values->m_PositionValues[0] = float4{0.5f, 1, 0, 0};
        AdjustClipValues(constant, values.constant, entry, humanoid.avatar, bindings.data(), output, true, additive, false, 0.0f);
        return output.m_Values->m_PositionValues[0];
    }

    gaitrix::testing::TestHumanoid humanoid{};
    std::vector<int32_t> bindings;
    RootMotionOutput motion;
};

TEST_F(RootMotionRebaseTest, TheBoneKeepsItsPlaceUnderTheMovedRootUnlessThereIsNoBoneOrTheLayerIsAdditive)
{
    // Index 1 is the hips in the root-motion skeleton. The root has moved by 1 along x, so the
    // hips' 0.5 becomes 0.5 - 1 = -0.5 relative to it.
    ExpectNear(Rebased(1, false), float4{-0.5f, 1, 0, 0});
    ExpectNear(Rebased(-1, false), float4{0.5f, 1, 0, 0});
    // Additive: only the reference (the start, (1, 2, 3)) comes off; no rebase.
    ExpectNear(Rebased(1, true), float4{-0.5f, -1, -3, 0});
}
} // namespace
