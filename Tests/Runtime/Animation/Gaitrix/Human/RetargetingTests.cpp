/*
 * Runs the steps that carry a human pose onto a concrete skeleton, first one by one and then
 * through RetargetToSkeleton. Muscles of absent bones are folded into their neighbours, the
 * muscles are applied to the local pose, and twist can be shared out between two limb bones. The
 * body transform is measured from a global pose, which LocalToGlobal must fill beforehand.
 * Retarget owns the humanoid and both poses, and cases change its masses, scale or nodes directly
 * to isolate one effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Human/HumanConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Human/MuscleSpace.h"
#include "Runtime/Animation/Gaitrix/Human/Retargeting.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::ExpectNear;

// The reference humanoid with a local and a global pose of its skeleton.
struct Retarget
{
    // The initialisers depend on the order of the members: the humanoid needs the allocator, and
    // the two poses need the humanoid's skeleton.
    explicit Retarget(uint32_t variant = gaitrix::testing::kFullHumanoid)
        : humanoid(gaitrix::testing::CreateReferenceHumanoid(allocator, variant)), human(*humanoid.human),
          local(CreateSkeletonPose(humanoid.skeleton, allocator)), global(CreateSkeletonPose(humanoid.skeleton, allocator))
    {
        // The local pose starts at rest, so nodes without muscles have sensible transforms. The
        // global pose is not filled here.
        SkeletonPoseCopy(humanoid.restPose, local);
        HumanPose::Init(pose);
    }
    ~Retarget()
    {
        // Both poses were created for the humanoid's skeleton, so they are released before it.
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }
    float4 Rotation(int32_t bone) const { return local->m_X[human.humanBoneNode[bone]].q; }
    // The rotation the bone's own node takes from muscle vector m.
    float4 RotationFor(int32_t bone, const float4& m)
    {
        // A scratch pose keeps the expected value apart from the local pose under test.
        SkeletonPose* scratch = CreateSkeletonPose(humanoid.skeleton, allocator);
        MusclesToRotation(humanoid.skeleton, scratch, m, human.humanBoneNode[bone]);
        const float4 q = scratch->m_X[human.humanBoneNode[bone]].q;
        DestroySkeletonPose(scratch, allocator);
        return q;
    }

    CountingAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid;
    // Refers to the humanoid's own constant, so a mass or scale changed through it affects the
    // following calls of the same case.
    HumanConstant& human;
    SkeletonPose* local;
    SkeletonPose* global;
    HumanPose pose;
};

TEST(Retargeting, MusclesOfAbsentBonesFoldIntoTheBonesThatStandInForThem)
{
    Retarget noNeck(gaitrix::testing::kWithoutNeck);
    noNeck.pose.m_DoFArray[9] = 0.2f;  // Neck Nod
    noNeck.pose.m_DoFArray[12] = 0.1f; // Head Nod
    FoldMissingBoneMuscles(noNeck.human, noNeck.pose);
    // The whole neck value moves to the head: 0.1 + 0.2. The neck muscle is then cleared, so a
    // second fold would add nothing.
    EXPECT_FLOAT_EQ(noNeck.pose.m_DoFArray[12], 0.3f);
    EXPECT_EQ(noNeck.pose.m_DoFArray[9], 0.0f);
    ApplyMusclesToSkeleton(noNeck.human, noNeck.pose, *noNeck.local);
    // Muscle 12 drives the z lane of the head, so the folded sum has to turn up there.
    ExpectNear(noNeck.Rotation(kHead), noNeck.RotationFor(kHead, float4{0, 0, 0.3f, 0}));

    Retarget noUpperChest(gaitrix::testing::kWithoutUpperChest);
    noUpperChest.pose.m_DoFArray[6] = 0.4f;
    noUpperChest.pose.m_DoFArray[8] = -0.2f;
    noUpperChest.pose.m_DoFArray[3] = 0.1f;
    FoldMissingBoneMuscles(noUpperChest.human, noUpperChest.pose);
    EXPECT_FLOAT_EQ(noUpperChest.pose.m_DoFArray[3], 0.3f);
    EXPECT_FLOAT_EQ(noUpperChest.pose.m_DoFArray[5], -0.1f);
    EXPECT_EQ(noUpperChest.pose.m_DoFArray[6], 0.0f);

    // A full humanoid folds nothing.
    Retarget full;
    full.pose.m_DoFArray[9] = 0.2f;
    FoldMissingBoneMuscles(full.human, full.pose);
    EXPECT_EQ(full.pose.m_DoFArray[9], 0.2f);
    EXPECT_EQ(full.pose.m_DoFArray[12], 0.0f);
}

TEST(Retargeting, TheBodyCentreWeighsEachMappedSegmentByItsMass)
{
    Retarget r;
    // ComputeBodyTransform works on global positions, so the local pose has to be converted first.
    LocalToGlobal(r.humanoid.skeleton, r.local, r.global);
    for (float& mass : r.human.humanBoneMass)
        mass = 1.0f;
    const xform equal = ComputeBodyTransform(r.human, *r.global);
    // Equal masses of any size give the plain average.
    for (float& mass : r.human.humanBoneMass)
        mass = 5.0f;
    // Weights are relative to their sum, so a common factor of 5 drops out.
    ExpectNear(ComputeBodyTransform(r.human, *r.global).t, equal.t);
    // All the weight on the head puts the centre on it.
    for (float& mass : r.human.humanBoneMass)
        mass = 0.0f;
    r.human.humanBoneMass[kHead] = 1.0f;
    const float4 head = r.global->m_X[r.human.humanBoneNode[kHead]].t;
    ExpectNear(ComputeBodyTransform(r.human, *r.global).t, float4{head.x, head.y, head.z, 0});
    // Masses move the centre but not the orientation, which comes out the same with the head alone
    // as with equal weights.
    ExpectNear(ComputeBodyTransform(r.human, *r.global).q, equal.q);

    // Every bone at one point spans no frame: the rotation stays finite.
    for (uint32_t i = 0; i < r.global->m_Count; ++i)
        r.global->m_X[i].t = float4{1, 2, 3, 0};
    // With all nodes at one point there are no directions to build axes from, and normalising a
    // zero vector would yield NaN. The centre is still well defined.
    const xform collapsed = ComputeBodyTransform(r.human, *r.global);
    EXPECT_TRUE(std::isfinite(collapsed.q.x) && std::isfinite(collapsed.q.w));
    ExpectNear(collapsed.t, float4{1, 2, 3, 0});
}

TEST(Retargeting, ATwistShareOfOneChangesNothingAndZeroMovesTheTwistToTheLowerBone)
{
    Retarget r;
    r.pose.m_DoFArray[41] = 0.6f; // Left Arm Twist In-Out
    r.pose.m_DoFArray[39] = 0.3f;
    r.pose.m_DoFArray[43] = -0.4f; // Left Forearm Twist
    ApplyMusclesToSkeleton(r.human, r.pose, *r.local);
    const int32_t upper = r.human.humanBoneNode[kLeftUpperArm];
    const int32_t lower = r.human.humanBoneNode[kLeftLowerArm];
    const float4 upperBefore = r.local->m_X[upper].q;
    const float4 lowerBefore = r.local->m_X[lower].q;
    SkeletonPose* before = CreateSkeletonPose(r.humanoid.skeleton, r.allocator);
    // Records the global orientations before any twist moves, as the reference for the comparisons
    // at the end.
    LocalToGlobal(r.humanoid.skeleton, r.local, before);

    // With a share of 1 the upper bone keeps its whole twist, so both rotations must return within
    // rounding.
    DistributeTwist(r.human, *r.local, *r.global, kLeftUpperArm, kLeftLowerArm, 1.0f);
    ExpectNear(r.local->m_X[upper].q, upperBefore, 1e-5f);
    ExpectNear(r.local->m_X[lower].q, lowerBefore, 1e-5f);

    // Continues from the result of the previous call, which still matches the starting pose. The
    // twist now leaves the upper bone, and the lower bone's local rotation has to make up for its
    // parent's change.
    DistributeTwist(r.human, *r.local, *r.global, kLeftUpperArm, kLeftLowerArm, 0.0f);
    EXPECT_GT(std::fabs(Dot4(r.local->m_X[upper].q, upperBefore)), 0.0f);
    SkeletonPose* after = CreateSkeletonPose(r.humanoid.skeleton, r.allocator);
    LocalToGlobal(r.humanoid.skeleton, r.local, after);
    // The lower bone keeps its orientation, the upper its bone axis.
    ExpectNear(QuatAligned(after->m_X[lower].q, before->m_X[lower].q), before->m_X[lower].q, 1e-4f);
    // The bone axis is the x axis of the node's frame, so the frame's postRotation is applied
    // before the global rotation. Twisting about this axis leaves it where it was.
    const float4 axisBefore = QuatRotate(QuatMul(before->m_X[upper].q, r.humanoid.skeleton->m_Axes[r.humanoid.skeleton->m_Nodes[upper].axesIndex].postRotation),
                                         float4{1, 0, 0, 0});
    const float4 axisAfter = QuatRotate(QuatMul(after->m_X[upper].q, r.humanoid.skeleton->m_Axes[r.humanoid.skeleton->m_Nodes[upper].axesIndex].postRotation),
                                        float4{1, 0, 0, 0});
    ExpectNear(axisAfter, axisBefore, 1e-4f);
    // The absolute value treats q and -q as equal. A difference of 1e-4 corresponds to a turn of
    // about 0.03 radians, well above rounding.
    EXPECT_GT(1.0f - std::fabs(Dot4(after->m_X[upper].q, before->m_X[upper].q)), 1e-4f); // the twist did move
    DestroySkeletonPose(after, r.allocator);
    DestroySkeletonPose(before, r.allocator);
}

TEST(Retargeting, TheRetargetedPosePlacesTheRootAndGoalsUnderTheAvatar)
{
    Retarget r;
    r.pose.m_RootX = xform{{0, 1, 0, 0}, QuatIdentity(), {1, 1, 1, 1}};
    r.pose.m_GoalArray[2].m_X = xform{{0.5f, 1, 0, 0}, QuatIdentity(), {1, 1, 1, 1}};
    r.pose.m_DoFArray[12] = 0.5f;
    r.human.bodyScale = 2.0f;
    const xform avatar{{10, 0, 0, 0}, QuatIdentity(), {1, 1, 1, 1}};
    HumanPose working;
    HumanPose::Init(working);
    RetargetToSkeleton(r.human, r.pose, nullptr, avatar, working, *r.local, *r.global);
    // Scale comes before the avatar's placement: (0, 1, 0) doubled and moved by 10 gives (10, 2,
    // 0). Goal 2 likewise goes from (0.5, 1, 0) to (11, 2, 0).
    ExpectNear(working.m_RootX.t, float4{10, 2, 0, 0});
    ExpectNear(working.m_GoalArray[2].m_X.t, float4{11, 2, 0, 0});
    // The placed root is also written to node 0 of the local pose, and it must be the same value
    // exactly.
    EXPECT_TRUE(r.local->m_X[0] == working.m_RootX);
    ExpectNear(r.Rotation(kHead), r.RotationFor(kHead, float4{0, 0, 0.5f, 0}));
    for (uint32_t i = 0; i < r.local->m_Count; ++i)
        EXPECT_TRUE(std::isfinite(r.local->m_X[i].t.x) && std::isfinite(r.local->m_X[i].q.w)) << i;

    // A foot goal moves back to the ankle by the foot's length, 0 for a foot
    // without a muscle frame.
    const int32_t footNode = r.human.humanBoneNode[kLeftFoot];
    const float length = r.humanoid.skeleton->m_Axes[r.humanoid.skeleton->m_Nodes[footNode].axesIndex].length;
    ASSERT_GT(length, 0.0f);
    // This goal was left at the origin, so it lands on the avatar at x = 10 and then moves back
    // along its own x axis. The foot's length is taken as it is, not doubled by the body scale.
    ExpectNear(working.m_GoalArray[0].m_X.t, float4{10 - length, 0, 0, 0});
    // Changes the shared skeleton, so it has to follow the reading of the length above. The next
    // call starts again from r.pose, and the earlier shift does not carry over.
    r.humanoid.skeleton->m_Nodes[footNode].axesIndex = -1;
    RetargetToSkeleton(r.human, r.pose, nullptr, avatar, working, *r.local, *r.global);
    ExpectNear(working.m_GoalArray[0].m_X.t, float4{10, 0, 0, 0});

    // A second pose gives the muscles; the body placement stays the first's.
    HumanPose other;
    HumanPose::Init(other);
    other.m_DoFArray[12] = -0.25f;
    // The second pose has its root at the origin, which would put the result at (10, 0, 0).
    // Staying at (10, 2, 0) shows that the placement still comes from the first pose.
    RetargetToSkeleton(r.human, r.pose, &other, avatar, working, *r.local, *r.global);
    ExpectNear(r.Rotation(kHead), r.RotationFor(kHead, float4{0, 0, -0.25f, 0}));
    ExpectNear(working.m_RootX.t, float4{10, 2, 0, 0});
}
} // namespace
