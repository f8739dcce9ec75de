/*
 * Checks the conversion between muscle values and a node's rotation in both directions, together
 * with the limits, frames and decompositions that shape it. MuscleNode supplies a two-node
 * skeleton whose frame a case adjusts before converting. Its Rotation helper stores the result in
 * the pose, and RotationToMuscles then reads it back from there, so a round trip needs the two
 * calls in that order. The remaining cases cover KeepBoneAxis and the table that assigns muscles
 * to the lanes of a bone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Human/MuscleSpace.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::ExpectNear;

// Node 0 without a muscle frame, node 1 with one the case sets up.
struct MuscleNode
{
    // The skeleton and the pose are built from the allocator, which is therefore declared ahead of
    // them: members initialise in the order of declaration.
    MuscleNode() : skeleton(gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0}, {}, true)), pose(CreateSkeletonPose(skeleton, allocator))
    {
        skeleton->m_Nodes[0].axesIndex = -1;
        // With an upper limit of 1, a positive muscle value equals its angle in radians. The lower
        // limit of -0.5 halves a negative one, so errors in choosing the side become visible.
        frame().limitMin = float4{-0.5f, -0.5f, -0.5f, 0};
        frame().limitMax = float4{1, 1, 1, 0};
    }
    ~MuscleNode()
    {
        // The pose goes before the skeleton it was created for. The allocator outlives both, since
        // members are destroyed after this body has run.
        DestroySkeletonPose(pose, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }
    SkeletonAxes& frame() { return skeleton->m_Axes[1]; }
    // Overwrites the node's rotation in the shared pose, which a following RotationToMuscles
    // relies on.
    float4 Rotation(const float4& m, int32_t node = 1)
    {
        MusclesToRotation(skeleton, pose, m, node);
        return pose->m_X[node].q;
    }

    CountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* pose;
};

// A quaternion holds half the angle, hence the division by 2.
float4 AboutX(float angle) { return float4{std::sin(angle / 2), 0, 0, std::cos(angle / 2)}; }

TEST(MuscleSpace, ZeroMusclesGiveTheIdentityInEveryDecomposition)
{
    MuscleNode node;
    for (int32_t decomposition : {kMuscleCombined, kMuscleSwingTwist, kMuscleTwistSwing, kMuscleEulerZYX})
    {
        SCOPED_TRACE(decomposition);
        node.frame().decomposition = decomposition;
        ExpectNear(node.Rotation(float4{0, 0, 0, 0}), QuatIdentity());
    }
}

TEST(MuscleSpace, LimitedAnglesComposeByTheDecompositionAndConvertBack)
{
    MuscleNode node;
    const float4 muscles{0.3f, 0.2f, -0.4f, 0};
    // The negative lane reaches its limit of -0.5 at -1.
    ExpectNear(LimitUnproject(muscles, node.frame().limitMin, node.frame().limitMax), float4{0.3f, 0.2f, -0.2f, 0});
    // Tangents of half the limited angles 0.3, 0.2 and -0.2: a rotation divided by its w has these
    // as its vector part.
    const float tx = std::tan(0.15f), ty = std::tan(0.1f), tz = std::tan(-0.1f);
    struct Case
    {
        int32_t decomposition;
        float4 unnormalised;
    };
    // Combined takes the tangents as they are. The other two multiply a swing (0, ty, tz, 1) with
    // a twist (tx, 0, 0, 1), and the cross product of their vector parts changes sign with the
    // order of the factors.
    const Case cases[] = {
        {kMuscleCombined, {tx, ty, tz, 1}},
        {kMuscleSwingTwist, {tx, ty + tx * tz, tz - tx * ty, 1}},
        {kMuscleTwistSwing, {tx, ty - tx * tz, tz + tx * ty, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.decomposition);
        node.frame().decomposition = c.decomposition;
        ExpectNear(node.Rotation(muscles), QuatNormalize(c.unnormalised));
        ExpectNear(RotationToMuscles(node.skeleton, node.pose, 1), muscles);
    }
    node.frame().decomposition = kMuscleSwingTwist;
    // Plain numbers check the table above independently. The vector (0.15114, 0.08517, -0.11550,
    // 1) has length 1.02149, and 0.15114 / 1.02149 gives 0.14796.
    ExpectNear(node.Rotation(muscles), float4{0.14796f, 0.08338f, -0.11307f, 0.97896f});
}

TEST(MuscleSpace, FramesTurnTheMusclesIntoTheNodesSpaceAndSignsReverseTheirLane)
{
    MuscleNode node;
    node.frame().limitMax = float4{0.4f, 1, 1, 0};
    node.frame().sign = float4{-1, 1, 1, 0};
    ExpectNear(node.Rotation(float4{1, 0, 0, 0}), AboutX(-0.4f));
    // The sign has to come off before the limits are applied. Otherwise -0.4 would be measured
    // against the lower limit of -0.5 and return as 0.8 instead of 1.
    ExpectNear(RotationToMuscles(node.skeleton, node.pose, 1), float4{1, 0, 0, 0});

    // The frame's x axis along the parent's y: a twist turns about y.
    node.frame().sign = float4{1, 1, 1, 0};
    const float4 xToY{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    // With the same rotation before and after, zero muscles still give the identity, and a turn
    // merely changes its axis: 0.4 about x becomes 0.4 about y.
    node.frame().preRotation = xToY;
    node.frame().postRotation = xToY;
    ExpectNear(node.Rotation(float4{1, 0, 0, 0}), float4{0, std::sin(0.2f), 0, std::cos(0.2f)});
    ExpectNear(RotationToMuscles(node.skeleton, node.pose, 1), float4{1, 0, 0, 0});
}

TEST(MuscleSpace, AnglesWrapIntoAHalfTurnAndZeroLimitsGiveNoAngle)
{
    MuscleNode node;
    node.frame().limitMax = float4{4.5f, 1, 1, 0};
    // An angle of 4.5 passes half a turn and comes out as the equal rotation of -1.783. That form
    // has a positive w of 0.628, where half of 4.5 would give -0.628.
    ExpectNear(node.Rotation(float4{1, 0, 0, 0}), AboutX(4.5f - 2 * 3.14159265f));
    EXPECT_NEAR(4.5f - 2 * 3.14159265f, -1.783f, 1e-3f);

    const float4 limitMin{0, 0.25f, -1, 0};
    const float4 limitMax{1, 0, -2, 0};
    // Lane x: zero limit below; y: a positive lower limit passes -0.5 through;
    // lane z of 0.5: a negative upper limit passes it through.
    ExpectNear(LimitUnproject(float4{-0.5f, -0.5f, 0.5f, 0}, limitMin, limitMax), float4{0, -0.5f, 0.5f, 0});
    // The same lanes from the other side: y is now the one stopped by a zero limit, while z uses
    // its lower limit of -1 and stays at -0.5.
    ExpectNear(LimitUnproject(float4{0.5f, 0.5f, -0.5f, 0}, limitMin, limitMax), float4{0.5f, 0, -0.5f, 0});
    // In this direction the limit is a divisor, so a zero limit must give 0 instead of an
    // infinity.
    ExpectNear(LimitProject(float4{-0.5f, -0.5f, 0.5f, 0}, limitMin, limitMax), float4{0, -0.5f, 0.5f, 0});
    ExpectNear(LimitProject(float4{0.5f, 0.5f, 0, 0}, limitMin, limitMax), float4{0.5f, 0, 0, 0});
}

TEST(MuscleSpace, ANodeWithoutFrameTakesTheMusclesAsTheRotationsVectorPart)
{
    MuscleNode node;
    const float4 m{0.2f, -0.4f, 0.1f, 0};
    // The vector part is set beside a w of 1 and normalised. No limit is applied, so -0.4 is not
    // halved as it would be on node 1.
    ExpectNear(node.Rotation(m, 0), QuatNormalize(float4{0.2f, -0.4f, 0.1f, 1}));
    ExpectNear(RotationToMuscles(node.skeleton, node.pose, 0), m);
    // A half turn divides by the smallest w instead of 0.
    node.pose->m_X[0].q = float4{1, 0, 0, 0};
    // The result of 1e6 comes from dividing 1 by a w held at 1e-6. The tolerance of 1 allows for
    // float rounding at that size.
    ExpectNear(RotationToMuscles(node.skeleton, node.pose, 0), float4{1e6f, 0, 0, 0}, 1.0f);
}

// The Euler form reads radians and gives angles over the limits back: the
// round trip divides each value by the limit on its side.
TEST(MuscleSpace, TheEulerDecompositionIsNotItsOwnInverse)
{
    MuscleNode node;
    node.frame().decomposition = kMuscleEulerZYX;
    const float4 m{0.3f, 0.2f, -0.4f, 0};
    // The z value of -0.4 enters as a full angle, giving -0.2 after halving. On the way back it is
    // divided by 0.5 and becomes -0.8, while x and y have limits of 1 and survive.
    const float4 expected = QuatMul(QuatMul(float4{0, 0, std::sin(-0.2f), std::cos(-0.2f)}, float4{0, std::sin(0.1f), 0, std::cos(0.1f)}),
                                    AboutX(0.3f));
    ExpectNear(node.Rotation(m), expected);
    ExpectNear(RotationToMuscles(node.skeleton, node.pose, 1), float4{0.3f, 0.2f, -0.8f, 0});
}

TEST(MuscleSpace, KeepBoneAxisTurnsOnlyAboutTheBoneAxis)
{
    MuscleNode node;
    const float4 bent = QuatNormalize(float4{0.1f, 0.2f, 0.3f, 0.9f});
    ExpectNear(KeepBoneAxis(node.skeleton, QuatIdentity(), bent, 0), bent); // no frame
    // The bone axis has not moved, so there is nothing to correct.
    ExpectNear(KeepBoneAxis(node.skeleton, bent, bent, 1), bent);

    // A swing about z is taken back; a twist about x stays.
    const float4 swing{0, 0, std::sin(0.25f), std::cos(0.25f)};
    // The swing of 0.5 tilts the bone axis away and is removed. The twist of 0.6 leaves that axis
    // in place and passes through.
    ExpectNear(KeepBoneAxis(node.skeleton, QuatIdentity(), QuatMul(swing, AboutX(0.6f)), 1), AboutX(0.6f));

    // Opposite axes: half a turn about a perpendicular axis, finite, the bone
    // axis back on the old one.
    const float4 flipped{0, 0, 1, 0};
    // A half turn about z sends x to -x. The cross product of opposite axes is zero and names no
    // axis to turn about, so a perpendicular one has to be picked. The checks below therefore look
    // at where the axis ends up, not at the whole rotation.
    const float4 kept = KeepBoneAxis(node.skeleton, QuatIdentity(), flipped, 1);
    const float4 axis = QuatRotate(kept, float4{1, 0, 0, 0});
    EXPECT_TRUE(std::isfinite(kept.x) && std::isfinite(kept.y) && std::isfinite(kept.z) && std::isfinite(kept.w));
    ExpectNear(axis, float4{1, 0, 0, 0});
}

TEST(MuscleSpace, BodyBonesNameTheirMusclesByLane)
{
    struct Case
    {
        int32_t bone;
        BoneMuscleSlot slot;
    };
    // A lane of -1 has no muscle, as on the hips, which have none at all. The right leg repeats
    // the left one eight indices higher.
    const Case cases[] = {{kHips, {-1, -1, -1}}, {kLeftUpperLeg, {21, 22, 23}}, {kRightLowerLeg, {32, -1, 33}},
                          {kLeftFoot, {26, 27, -1}}, {kUpperChest, {6, 7, 8}},   {kRightShoulder, {46, 47, -1}},
                          {kRightHand, {53, 54, -1}}, {kRightToes, {36, -1, -1}}, {kJaw, {19, 20, -1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bone);
        const BoneMuscleSlot& slot = GetBoneMuscleSlots(c.bone);
        EXPECT_EQ(slot.z, c.slot.z);
        EXPECT_EQ(slot.y, c.slot.y);
        EXPECT_EQ(slot.x, c.slot.x);
    }
}
} // namespace
