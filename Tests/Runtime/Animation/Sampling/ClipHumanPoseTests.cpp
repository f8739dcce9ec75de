#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Sampling/ClipEvaluationCore.h"
#include "Runtime/Animation/Sampling/ClipHumanPose.h"
#include "Runtime/Animation/Sampling/ClipRootMotion.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using namespace gaitrix;
using gaitrix::testing::ExpectNear;

namespace
{
// A pose read from samples: muscle 0 at 0.5, the left foot goal one unit
// along x, the left hand goal's weights set to tell it from the feet when
// mirroring swaps the sides.
HumanPose ReadPose()
{
    HumanPose pose;
    HumanPose::Init(pose);
    pose.m_DoFArray[0] = 0.5f;
    pose.m_GoalArray[0].m_X.t = float4{1, 0, 0, 0};
    pose.m_GoalArray[2].m_WeightT = 0.25f;
    return pose;
}

RootMotionOutput BodyAt(const xform& body)
{
    RootMotionOutput output{};
    output.bodyX = body;
    return output;
}

struct LoopBlendCase
{
    bool loopTime, loopBlend;
    float phase;
    float muscle;
};

TEST(ClipHumanPose, ALoopBlendingClipAddsItsDeltaPoseWeightedByThePhase)
{
    const LoopBlendCase cases[] = {
        {true, true, 0.25f, 0.5f + 0.25f * 0.8f},
        {true, true, 1.0f, 0.5f + 0.8f},
        {true, false, 0.25f, 0.5f}, // loops without blending
        {false, true, 0.25f, 0.5f}, // blending is for looping clips only
    };
    for (const LoopBlendCase& c : cases)
    {
        ClipMuscleConstant constant;
        HumanPose::Init(constant.m_DeltaPose);
        constant.m_DeltaPose.m_DoFArray[0] = 0.8f;
        constant.m_LoopTime = c.loopTime;
        constant.m_LoopBlend = c.loopBlend;
        HumanPose pose = ReadPose();
        FinishClipHumanPose(constant, c.phase, false, BodyAt(XformIdentity()), pose);
        EXPECT_NEAR(pose.m_DoFArray[0], c.muscle, 1e-6f) << c.loopTime << c.loopBlend << " at " << c.phase;
    }
}

TEST(ClipHumanPose, ThePoseIsMirroredWhenExactlyOneOfClipAndPlayerMirrors)
{
    const bool flags[2] = {false, true};
    for (bool clipMirror : flags)
        for (bool playerMirror : flags)
        {
            ClipMuscleConstant constant;
            constant.m_Mirror = clipMirror;
            HumanPose pose = ReadPose();
            FinishClipHumanPose(constant, 0.0f, playerMirror, BodyAt(XformIdentity()), pose);
            HumanPose expected = ReadPose();
            if (clipMirror != playerMirror)
                HumanPose::Mirror(expected);
            EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, expected.m_GoalArray[2].m_WeightT) << clipMirror << playerMirror;
            EXPECT_EQ(pose.m_GoalArray[3].m_WeightT, expected.m_GoalArray[3].m_WeightT) << clipMirror << playerMirror;
            ExpectNear(pose.m_GoalArray[0].m_X.t, expected.m_GoalArray[0].m_X.t);
        }
}

TEST(ClipHumanPose, TheRootTakesTheBodyAndTheGoalsAreExpressedFromIt)
{
    // The body stands at (1, 0, 0), turned a quarter about y, scaled by 2.
    const float h = std::sqrt(0.5f);
    const xform body{float4{1, 0, 0, 0}, float4{0, h, 0, h}, float4{2, 2, 2, 1}};
    ClipMuscleConstant constant;
    HumanPose pose = ReadPose();
    pose.m_GoalArray[0].m_X.q = float4{0, h, 0, h};
    FinishClipHumanPose(constant, 0.0f, false, BodyAt(body), pose);
    ExpectNear(pose.m_RootX.t, body.t);
    ExpectNear(pose.m_RootX.q, body.q);
    // (1, 0, 0) scaled by 2 and turned a quarter about y is (0, 0, -2).
    ExpectNear(pose.m_GoalArray[0].m_X.t, float4{1, 0, -2, 0});
    ExpectNear(pose.m_GoalArray[0].m_X.q, float4{0, 1, 0, 0}); // a half turn
    ExpectNear(pose.m_GoalArray[0].m_X.s, float4{2, 2, 2, 1});
    ExpectNear(pose.m_GoalArray[1].m_X.t, float4{1, 0, 0, 0}); // a goal at the origin lands on the body
}
// Curves in the human curve order: each entry of the index array names a
// sample, the samples hold 100 + the entry's number.
struct HumanCurves
{
    explicit HumanCurves(std::initializer_list<int32_t> entries)
    {
        for (int32_t entry : entries)
        {
            constant.m_IndexArray[entry] = int32_t(values.size());
            values.push_back(100.0f + float(entry));
        }
    }
    ClipMuscleConstant constant;
    std::vector<float> values;
};

TEST(ClipHumanPose, ReadingTakesEveryPartFromItsCurvesAndMissingOnesAreZero)
{
    // The body's x, goal 1's translation and rotation y, muscle 3, a finger
    // of each hand and the last translation DoF's y.
    const HumanCurves curves({7, 21, 22, 23, 25, 45, 99, 136, 159});
    HumanPose pose;
    HumanPose::Init(pose);
    pose.m_GoalArray[1].m_WeightT = 0.7f;
    pose.m_GoalArray[1].m_X.s = float4{3, 3, 3, 1};
    ReadHumanPose(curves.constant, curves.values.data(), uint32_t(curves.values.size()), pose);
    ExpectNear(pose.m_RootX.t, float4{107, 0, 0, 0});
    ExpectNear(pose.m_RootX.q, float4{0, 0, 0, 1}); // a missing rotation is identity
    ExpectNear(pose.m_GoalArray[1].m_X.t, float4{121, 122, 123, 0});
    ExpectNear(pose.m_GoalArray[1].m_X.q, float4{0, 0.99997f, 0, 0.008f}, 1e-4f); // (0, 125, 0, 1) normalised
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.7f) << "weights are not the curves'";
    ExpectNear(pose.m_GoalArray[1].m_X.s, float4{3, 3, 3, 1});
    ExpectNear(pose.m_GoalArray[0].m_X.t, float4{0, 0, 0, 0});
    EXPECT_EQ(pose.m_DoFArray[3], 145.0f);
    EXPECT_EQ(pose.m_DoFArray[2], 0.0f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[2], 199.0f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 236.0f);
    ExpectNear(pose.m_TDoFArray[7], float4{0, 259, 0, 0});
    // The index array's curves past the values read as missing: of goal 1
    // only the x, the second value, is left.
    HumanPose shorter;
    HumanPose::Init(shorter);
    ReadHumanPose(curves.constant, curves.values.data(), 2, shorter);
    EXPECT_EQ(shorter.m_DoFArray[3], 0.0f);
    ExpectNear(shorter.m_GoalArray[1].m_X.t, float4{121, 0, 0, 0});
}

TEST(ClipHumanPose, AnAdditiveClipEqualToItsReferenceGivesAZeroPoseCopiedIntoTheSecond)
{
    HumanCurves curves({7, 8, 9, 14, 15, 16, 42, 43, 100});
    for (float& value : curves.values)
        value *= 0.01f; // small muscles, a small body offset
    // The reference pose from the delta starts, equal to the samples.
    std::vector<ValueDelta> deltas(curves.values.size());
    for (size_t i = 0; i < deltas.size(); ++i)
        deltas[i].m_Start = deltas[i].m_Stop = curves.values[i];
    curves.constant.m_ValueArrayDelta = deltas.data();
    curves.constant.m_ValueArrayDeltaCount = uint32_t(deltas.size());
    memory::GaitrixAllocator allocator(kMemTempAlloc);
    AnimationNodeOutput* output = CreateAnimationNodeOutput(nullptr, true, true, false, allocator);
    ASSERT_NE(output, nullptr);
    ASSERT_NE(output->m_HumanPoseBase, nullptr);
    ResetRootMotionOutput(output->m_RootMotion);
    const ClipSampleBuffer buffer{curves.values.data(), uint32_t(curves.values.size())};
    ClipMuscleInput input;
    EvaluateHumanClip(curves.constant, input, buffer, *output, true);
    const HumanPose& pose = *output->m_HumanPose;
    EXPECT_NEAR(pose.m_DoFArray[0], 0.0f, 1e-6f);
    EXPECT_NEAR(pose.m_DoFArray[1], 0.0f, 1e-6f);
    EXPECT_NEAR(pose.m_LeftHandPose.m_DoFArray[3], 0.0f, 1e-6f);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        ExpectNear(goal.m_X.t, float4{0, 0, 0, 0});
        ExpectNear(goal.m_X.q, float4{0, 0, 0, 1});
    }
    EXPECT_EQ(output->m_HumanPoseBase->m_DoFArray[42 - 42], pose.m_DoFArray[0]);
    EXPECT_EQ(output->m_HumanPoseBase->m_GoalArray[0].m_X.t.x, pose.m_GoalArray[0].m_X.t.x);

    // Played as it is, the clip's pose stands.
    EvaluateHumanClip(curves.constant, input, buffer, *output, false);
    EXPECT_NEAR(output->m_HumanPose->m_DoFArray[0], 1.42f, 1e-5f);
    EXPECT_NEAR(output->m_HumanPoseBase->m_DoFArray[1], 1.43f, 1e-5f);
    DestroyAnimationNodeOutput(output, allocator);
}
} // namespace
