/*
 * Tests the steps that turn a frame's root motion and working pose into an avatar pose. Two
 * fixtures set up the records: AvatarFrame wires hand-made poses into the scratch for the
 * root-motion and foot tests, while HumanoidRecords uses the real create functions for the full
 * run. That run keeps a fixed order of retargeting, IK and the skeleton write, each step working
 * on what the one before left in the shared scratch, memory and output. Expected numbers are small
 * enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::ExpectNear;

// A rotation by an angle in radians about y, built from the half angle: a quarter turn has about
// 0.707 in both y and w.
float4 AboutY(float angle) { return float4{0, std::sin(angle / 2), 0, std::cos(angle / 2)}; }
xform At(float x, float y, float z, const float4& q = QuatIdentity()) { return xform{{x, y, z, 0}, q, {1, 1, 1, 1}}; }

// The reference humanoid's records for one frame, built by hand: the root
// motion and the working pose sit in the scratch, the avatar at the origin.
struct AvatarFrame
{
    AvatarFrame() : humanoid(gaitrix::testing::CreateReferenceHumanoid(allocator))
    {
        // Scale 1 and spacing 0 keep both out of the expected numbers. Tests that are about them
        // set their own values.
        humanoid.human->bodyScale = 1.0f;
        humanoid.human->feetSpacing = 0.0f;
        memory = CreateAvatarMemory(humanoid.avatar, allocator);
        ResetRootMotionOutput(&motion);
        HumanPose::Init(pose);
        HumanPose::Init(working);
        // The scratch points at members of this struct, so a frame has to stay where it was built
        // and must not be copied.
        scratch.m_RootMotion = &motion;
        scratch.m_HumanPose = &pose;
        scratch.m_HumanPoseBase = &working;
        input.m_DeltaTime = 0.1f;
        input.m_FeetPivotActive = 1.0f;
        input.m_StabilizeFeet = 1;
        output.m_MotionX = XformIdentity();
    }
    ~AvatarFrame()
    {
        allocator.Free(memory);
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }

    // Declared before the humanoid because members are initialized in declaration order, and the
    // humanoid is created from this allocator.
    CountingAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid;
    AvatarMemory* memory = nullptr;
    RootMotionOutput motion;
    HumanPose pose, working;
    AvatarScratch scratch{};
    AvatarFrameInput input{};
    AvatarPoseOutput output{};
};

TEST(AvatarSteps, TheFirstEvaluationMovesByTheScaledStepAndPivotsOnTheSlowerFoot)
{
    AvatarFrame f;
    f.humanoid.human->bodyScale = 2.0f;
    f.memory->m_AvatarX = At(1, 0, 0, AboutY(1.5707963f));
    f.motion.deltaTime = 0.5f;
    f.motion.velocity = float4{1, 0, 0, 0};
    f.motion.pivotXZWeight = 1.0f;
    f.motion.leftFootX = At(-0.2f, 0, 0);
    f.motion.rightFootX = At(0.2f, 0, 0);
    f.motion.leftFootDeltaX = At(0.1f, 0, 0);  // 0.2 units a second
    f.motion.rightFootDeltaX = At(0.3f, 0, 0); // 0.6
    // The step is velocity times time, 1 x 0.5, times the body scale 2, so 1 along x. The avatar's
    // quarter turn points it along -z, and adding the avatar's position (1, 0, 0) gives (1, 0,
    // -1).
    EvaluateAvatarRootMotion(*f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
    // (0.5, 0, 0) x 2 turned a quarter about y.
    ExpectNear(f.output.m_MotionX.t, float4{1, 0, -1, 0});
    // The weight is the left foot's share of the speed: 0.2 / (0.2 + 0.6) = 0.25. The pivot lies
    // that far from the left foot to the right one, -0.2 + 0.25 x 0.4 = -0.1, and so nearer the
    // slower foot.
    EXPECT_NEAR(f.memory->m_PivotWeight, 0.25f, 1e-6f);
    ExpectNear(f.memory->m_Pivot, float4{-0.1f, 0, 0, 0});
    // The new transform goes to the output; the remembered avatar transform is left as it was.
    EXPECT_TRUE(f.memory->m_AvatarX == At(1, 0, 0, AboutY(1.5707963f)));

    // Both feet still: the midpoint. Without the XZ pivot weight the weight stays 0.5.
    f.motion.leftFootDeltaX = f.motion.rightFootDeltaX = XformIdentity();
    EvaluateAvatarRootMotion(*f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
    ExpectNear(f.memory->m_Pivot, float4{0, 0, 0, 0});
    f.memory->m_FirstEval = false;
    // A remembered pivot well away from the current one, so a pivot correction would be visible in
    // the velocity.
    f.memory->m_Pivot = float4{0.3f, 0.4f, 0.3f, 0};
    f.motion.pivotXZWeight = 0.0f;
    // The left foot moves alone, which would push the weight to 1 if the XZ pivot weight were not
    // 0.
    f.motion.leftFootDeltaX = At(0.1f, 0, 0);
    EvaluateAvatarRootMotion(*f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
    EXPECT_EQ(f.memory->m_PivotWeight, 0.5f);
    ExpectNear(f.motion.velocity, float4{1, 0, 0, 0}); // no correction applied
}

TEST(AvatarSteps, ARememberedFootFollowsItsGoalOnlyAsFastAsTheFootAndTheAvatarMove)
{
    struct Case
    {
        const char* name;
        float footSpeed;
        float avatarStep;
        float expectedX;
    };
    // The frame lasts 0.1 seconds and the goal is 0.2 away. A foot speed of 0.5 allows 0.05, a
    // quarter of the way. A speed of 3 allows 0.6 once doubled, so the foot stops at the goal. In
    // the last row the foot itself is still, but the avatar's step of 0.05 lets it move as far.
    const Case cases[] = {
        {"a quarter of the way", 0.5f, 0.0f, 0.05f},
        {"planted below 0.1 a second", 0.05f, 0.0f, 0.0f},
        {"doubled and capped at the goal", 3.0f, 0.0f, 0.2f},
        {"the avatar's own motion", 0.0f, 0.05f, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AvatarFrame f;
        // A new memory has this flag set. It is cleared so that the foot counts as remembered from
        // an earlier frame.
        f.memory->m_FirstEval = false;
        f.output.m_MotionX = At(c.avatarStep, 0, 0);
        f.motion.leftFootSpeedT = c.footSpeed;
        f.working.m_GoalArray[0].m_X = At(0.2f, 0, 0);
        StabilizeFootGoal(0, *f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
        EXPECT_NEAR(f.memory->m_LeftFootX.t.x, c.expectedX, 1e-5f);
        // The goal is replaced by the remembered foot, and both weights go to 1 so that the foot
        // is held there in full.
        EXPECT_TRUE(f.working.m_GoalArray[0].m_X == f.memory->m_LeftFootX);
        EXPECT_EQ(f.working.m_GoalArray[0].m_WeightT, 1.0f);
        EXPECT_EQ(f.working.m_GoalArray[0].m_WeightR, 1.0f);
    }
}

TEST(AvatarSteps, ARememberedFootTurnsTowardItsGoalByTheTurnSpeed)
{
    struct Case
    {
        float footSpeedQ;
        float expectedAngle;
    };
    // The goal is turned by 0.4. A speed of 0.1 is too slow to count, 0.5 x 0.1 seconds gives
    // 0.05, and 2 is doubled, so 2 x 2 x 0.1 reaches the full 0.4.
    const Case cases[] = {{0.1f, 0.0f}, {0.5f, 0.05f}, {2.0f, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.footSpeedQ);
        AvatarFrame f;
        f.memory->m_FirstEval = false;
        f.motion.rightFootSpeedQ = c.footSpeedQ;
        f.working.m_GoalArray[1].m_X = At(0, 0, 0, AboutY(0.4f));
        StabilizeFootGoal(1, *f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
        ExpectNear(f.memory->m_RightFootX.q, AboutY(c.expectedAngle));
    }
}

TEST(AvatarSteps, FeetSpacingStepsEachGoalOutAlongItsFlattenedZ)
{
    AvatarFrame f;
    f.humanoid.human->bodyScale = 1.5f;
    f.humanoid.human->feetSpacing = 0.1f;
    f.input.m_StabilizeFeet = 0;
    f.working.m_GoalArray[0].m_X = At(0, 0, 0);
    f.working.m_GoalArray[1].m_X = At(0, 0, 0, AboutY(1.5707963f)); // its z along x
    StabilizeFootGoal(0, *f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
    StabilizeFootGoal(1, *f.humanoid.avatar, f.input, *f.memory, f.output, f.scratch);
    // The step is spacing times body scale, 0.1 x 1.5 = 0.15. The left foot goes backward along
    // its z and the right foot forward; the right one is turned a quarter, so its step shows up on
    // x.
    ExpectNear(f.working.m_GoalArray[0].m_X.t, float4{0, 0, -0.15f, 0});
    ExpectNear(f.working.m_GoalArray[1].m_X.t, float4{0.15f, 0, 0, 0});
    ExpectNear(f.memory->m_RightFootX.t, float4{0, 0, 0, 0}); // the remembered foot stays
}

TEST(AvatarSteps, StepsAndVelocitiesConvertBothWays)
{
    RootMotionOutput motion;
    ResetRootMotionOutput(&motion);
    motion.deltaTime = 0.5f;
    motion.velocity = float4{2, 0, -4, 0};
    motion.angularVelocity = float4{0, 2, 0, 0};
    const xform step = GetRootMotionDeltaX(motion);
    ExpectNear(step.t, float4{1, 0, -2, 0});
    ExpectNear(step.q, AboutY(1.0f));
    RootMotionOutput back = motion;
    // Both velocities are overwritten first, so matching values can come only from the step.
    back.velocity = back.angularVelocity = float4{9, 9, 9, 0};
    SetRootMotionFromDeltaX(back, step);
    ExpectNear(back.velocity, motion.velocity);
    ExpectNear(back.angularVelocity, motion.angularVelocity);
    // With no time passed, a velocity cannot be had by division. The result must be exactly zero,
    // hence the tolerance of 0.
    back.deltaTime = 0.0f;
    SetRootMotionFromDeltaX(back, step);
    ExpectNear(back.velocity, float4{0, 0, 0, 0}, 0.0f);
    ExpectNear(back.angularVelocity, float4{0, 0, 0, 0}, 0.0f);

    AvatarMemory memory{};
    // A frame without time leaves the flag alone, whether set or not. It takes a positive time
    // step to end the first evaluation.
    for (bool first : {true, false})
    {
        memory.m_FirstEval = first;
        ClearFirstEvaluation(memory, 0.0f);
        EXPECT_EQ(memory.m_FirstEval, first);
    }
    memory.m_FirstEval = true;
    ClearFirstEvaluation(memory, 0.02f);
    EXPECT_FALSE(memory.m_FirstEval);
}
} // namespace

namespace
{
// The reference humanoid's own records, as an animator that keeps its
// transforms creates them.
struct HumanoidRecords
{
    HumanoidRecords() : humanoid(gaitrix::testing::CreateReferenceHumanoid(allocator))
    {
        memory = CreateAvatarMemory(humanoid.avatar, allocator);
        scratch = CreateAvatarScratch(humanoid.avatar, true, allocator);
        output = CreateAvatarPoseOutput(humanoid.avatar, allocator);
        ResetRootMotionOutput(&motion);
        scratch->m_RootMotion = &motion;
        HumanPose::Init(*scratch->m_HumanPose);
        HumanPose::Init(*scratch->m_HumanPoseBase);
    }
    ~HumanoidRecords()
    {
        // The motion is a member of this struct and not a block of the allocator, so it is
        // unhooked before the scratch is destroyed.
        scratch->m_RootMotion = nullptr;
        DestroyAvatarPoseOutput(output, allocator);
        DestroyAvatarScratch(scratch, allocator);
        allocator.Free(memory);
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }
    // Gives the bone's node in the human skeleton, or -1 if the humanoid lacks that bone. Reaching
    // the avatar's skeleton takes one more table.
    int32_t HumanNode(int32_t bone) const { return humanoid.human->humanBoneNode[bone]; }

    CountingAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid;
    AvatarMemory* memory = nullptr;
    AvatarScratch* scratch = nullptr;
    AvatarPoseOutput* output = nullptr;
    RootMotionOutput motion;
    AvatarFrameInput input{};
};

TEST(AvatarSteps, RetargetingIKAndThePoseWriteCarryTheWorkingPoseIntoTheAvatarsSkeleton)
{
    HumanoidRecords r;
    r.memory->m_AvatarX = At(2, 0, 0, AboutY(0.5f));
    HumanPose& working = *r.scratch->m_HumanPoseBase;
    working.m_DoFArray[12] = 0.5f; // Head Nod
    working.m_GoalArray[2].m_WeightT = 0.7f;
    working.m_GoalArray[2].m_X = At(0.4f, 1.2f, 0.3f);
    working.m_LookAtWeight = float4{1, 1, 1, 1};
    RetargetAvatar(*r.humanoid.avatar, r.input, *r.scratch, *r.memory, *r.output, true);
    EXPECT_EQ(working.m_GoalArray[2].m_WeightT, 0.0f); // the IK inputs are cleared
    EXPECT_TRUE(working.m_LookAtWeight == (float4{0, 0, 0, 0}));
    const float4 head = r.output->m_SkeletonPose->m_X[r.HumanNode(kHead)].q;
    // The identity has w = 1, and a rotation and its negation are the same, hence fabs. The limit
    // corresponds to a turn of roughly 0.03 radians.
    EXPECT_GT(1.0f - std::fabs(head.w), 1e-4f); // the nod reached the head

    working.m_GoalArray[0].m_X = At(-0.1f, 0.1f, 0.2f);
    EvaluateAvatarIK(*r.humanoid.avatar, r.input, *r.scratch, *r.memory, *r.output, true);
    EXPECT_TRUE(r.memory->m_LeftFootX == working.m_GoalArray[0].m_X);
    EXPECT_NE(Length3(working.m_GoalArray[2].m_HintT), 0.0f); // the automatic hint at the elbow

    WriteAvatarSkeletonPose(*r.humanoid.avatar, r.input, *r.scratch, *r.memory, *r.output);
    const SkeletonPose& avatarPose = *r.scratch->m_SkeletonPose;
    EXPECT_TRUE(avatarPose.m_X[0] == r.memory->m_AvatarX);
    const int32_t avatarHead = r.humanoid.avatar->m_HumanSkeletonIndices[r.HumanNode(kHead)];
    // The head rotation was copied before IK ran. It still holds after the write because the
    // look-at weights were cleared in retargeting, so IK did not turn the head.
    ExpectNear(avatarPose.m_X[avatarHead].q, head);
    for (uint32_t i = 0; i < avatarPose.m_Count; ++i)
        EXPECT_TRUE(std::isfinite(avatarPose.m_X[i].t.x) && std::isfinite(avatarPose.m_X[i].q.w)) << i;
}
} // namespace
