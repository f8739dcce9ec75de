#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Sampling/ClipHumanPose.h"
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
} // namespace
