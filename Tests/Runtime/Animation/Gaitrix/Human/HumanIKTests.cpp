/*
 * Checks the human inverse kinematics from single limb steps up to the solver for a whole human.
 * The limb tests use a four-node chain with unit bones, so the expected positions and rotations
 * can be worked out by hand. The whole-human tests use a reference humanoid in its rest pose. The
 * solver's result is read from the local pose, and the tests recompute the global pose from it
 * before measuring positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Runtime/Animation/Gaitrix/Human/HumanConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanIK.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/ExpectFloat4.h"
#include "Tests/Support/Animation/ReferenceHumanoid.h"
#include "Tests/Support/Animation/TestSkeletons.h"

namespace
{
using namespace gaitrix;
using gaitrix::testing::ExpectNear;

// A quaternion holds half the angle, so a turn of 0.6 gives sin 0.3 and cos 0.3.
float4 AboutZ(float angle) { return float4{0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// Looks at the translation and rotation of each bone; one NaN or infinite component fails the
// whole pose.
bool Finite(const SkeletonPose& pose)
{
    for (uint32_t i = 0; i < pose.m_Count; ++i)
    {
        const xform& x = pose.m_X[i];
        for (float v : {x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w})
            if (!std::isfinite(v))
                return false;
    }
    return true;
}

// A limb below a root: top (1) at the origin, middle (2) and end (3) one
// unit along their parent's x each, the middle bent about z.
struct Limb
{
    explicit Limb(float bend = 0.6f) : skeleton(gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1, 2}, {}, true))
    {
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        // A bone's length is stored in its child: node 2 holds the upper bone and node 3 the lower
        // one.
        local->m_X[2].t = local->m_X[3].t = float4{1, 0, 0, 0};
        local->m_X[2].q = AboutZ(bend);
        Update();
    }
    ~Limb()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
    }
    // The global pose does not follow edits of the local one. Call this after each change or solve
    // and before End.
    void Update() { LocalToGlobal(skeleton, local, global); }
    float4 End() const { return global->m_X[3].t; }

    // Declared before the skeleton because members are initialized in this order and the skeleton
    // is created from it.
    CountingAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

TEST(HumanIK, AReachableGoalAtFullWeightPutsTheEndOnIt)
{
    Limb limb;
    // The target is sqrt(0.09 + 1.44 + 0.25), about 1.33, from the top, within the reach of 2 that
    // two unit bones have.
    const float4 target{0.3f, 1.2f, 0.5f, 0};
    SolveTwoBoneIK(limb.skeleton, 1, 2, 3, target, *limb.local, *limb.global, 1.0f);
    limb.Update();
    ExpectNear(limb.End(), target, 1e-4f);
}

TEST(HumanIK, HalfWeightBendsTheMiddleHalfwayToItsSolvedRotation)
{
    const float4 target{0.2f, 1.0f, 0.3f, 0};
    // Two limbs start in the same pose: one supplies the fully solved rotation, the other is
    // compared with the halfway point.
    Limb full;
    SolveTwoBoneIK(full.skeleton, 1, 2, 3, target, *full.local, *full.global, 1.0f);
    Limb half;
    // Copied now, because the solver overwrites the local pose in place.
    const float4 before = half.local->m_X[2].q;
    SolveTwoBoneIK(half.skeleton, 1, 2, 3, target, *half.local, *half.global, 0.5f);
    // The solved rotation is first brought to the same sign as the start, since q and -q are the
    // same turn and blending across signs would go the long way. The blend is then normalized.
    ExpectNear(half.local->m_X[2].q, QuatNormalize(before + (QuatAligned(full.local->m_X[2].q, before) - before) * 0.5f), 1e-5f);
    // The top aims with weight 1 - 0.5^4: most of the way, not all of it.
    half.Update();
    // A weight below one has to leave the end short of the target.
    EXPECT_GT(Length3(half.End() - target), 1e-4f);
}

TEST(HumanIK, HalfWeightAimsTheTopWithWeightOneMinusAHalfToTheFourth)
{
    const float4 target{0.2f, 1.0f, 0.3f, 0};
    Limb half;
    const float4 kept = half.local->m_X[1].q;
    SolveTwoBoneIK(half.skeleton, 1, 2, 3, target, *half.local, *half.global, 0.5f);
    // The top's full aim, by hand: the shortest arc turning the end (as the
    // half-bent middle leaves it, the top at rest) toward the target.
    Limb aimed;
    // The middle is bent before the top is aimed, so the aim has to be computed with the half-bent
    // middle and not the original one.
    aimed.local->m_X[2].q = half.local->m_X[2].q;
    aimed.Update();
    // The top sits at the origin, so both positions serve directly as directions from it.
    const float4 u = aimed.End(), v = target;
    // The cross product and |u||v| + u.v form the quaternion of the shortest turn from u to v, up
    // to its length. When u equals v the cross product is zero and the result is the identity.
    const float4 arc = QuatNormalize(float4{Cross3(u, v).x, Cross3(u, v).y, Cross3(u, v).z, Length3(u) * Length3(v) + Dot4(u, v)});
    const float4 full = QuatNormalize(QuatMul(arc, kept));
    constexpr float kTopWeight = 0.9375f; // 1 - (1 - 0.5)^4
    ExpectNear(half.local->m_X[1].q, QuatNormalize(kept + (QuatAligned(full, kept) - kept) * kTopWeight), 1e-5f);
}

TEST(HumanIK, ATargetBeyondReachStretchesTheLowerBonesUpToTheLimit)
{
    struct Case
    {
        float distance;
        float factor;
    };
    // The chain is about 1.91 long (bent 0.6): 1.05 and beyond stretch fully, 0.95 not at all.
    const float chain = 2.0f;
    // At 2.4 the target is 1.2 times the chain's length, so the bones grow by the limit of 0.05 to
    // 1.05 each. At 1.8 it is within reach and they keep their length.
    const Case cases[] = {{chain * 1.2f, 1.05f}, {chain * 0.9f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Limb limb(0.0f); // straight: the chain is exactly 2 long
        StretchLimb(limb.skeleton, 1, 2, 3, float4{c.distance, 0, 0, 0}, 0.05f, *limb.local, *limb.global);
        // Both bones take the same factor. The stretched chain is 2.1 long and still short of 2.4,
        // which shows that the limit holds.
        EXPECT_NEAR(limb.local->m_X[2].t.x, c.factor, 1e-6f);
        EXPECT_NEAR(limb.local->m_X[3].t.x, c.factor, 1e-6f);
    }
}

TEST(HumanIK, AHintActsOnlyOnceTheLimbIsBentEnough)
{
    struct Case
    {
        float middleY;
        float expectedTurn; // about x, toward the hint
    };
    // The chain is about 2 long: activation at 0.1 off the axis, full weight from 0.2.
    const Case cases[] = {{0.09f, 0.0f}, {0.25f, 1.5707963f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.middleY);
        Limb limb(0.0f);
        // The bend is written to the global pose alone while the local pose stays straight, so the
        // hint has to measure it from the global positions.
        limb.global->m_X[2].t = float4{1, c.middleY, 0, 0};
        limb.global->m_X[3].t = float4{2, 0, 0, 0};
        ApplyLimbHint(limb.skeleton, 1, 2, 3, float4{1, 0, 1, 0}, *limb.local, *limb.global, 1.0f, 0.05f);
        // The middle is off the axis toward +y and the hint toward +z, so the top turns a quarter
        // circle about x: sin and cos of 45 degrees, about 0.707 each.
        ExpectNear(limb.local->m_X[1].q, float4{std::sin(c.expectedTurn / 2), 0, 0, std::cos(c.expectedTurn / 2)}, 1e-4f);
    }
}

TEST(HumanIK, DegenerateLimbsAndOppositeVectorsLeaveFiniteRotations)
{
    // Bones in one line span no plane, so the solver cannot take a bend axis from their cross
    // product.
    Limb straight(0.0f);
    SolveTwoBoneIK(straight.skeleton, 1, 2, 3, float4{0, 1, 0, 0}, *straight.local, *straight.global, 1.0f);
    EXPECT_TRUE(Finite(*straight.local));

    Limb collapsed;
    // A zero offset puts the middle on top of the limb's start and leaves an upper bone without a
    // direction to normalize.
    collapsed.local->m_X[2].t = float4{0, 0, 0, 0};
    collapsed.Update();
    SolveTwoBoneIK(collapsed.skeleton, 1, 2, 3, float4{0, 1, 0, 0}, *collapsed.local, *collapsed.global, 1.0f);
    EXPECT_TRUE(Finite(*collapsed.local));

    const xform bone = XformIdentity();
    const float4 q = LookAtRotation(bone, float4{0, 0, 0, 0}, QuatIdentity(), float4{0, 1, 0, 0}, float4{0, 1, 0, 0}, 1.0f);
    // Opposite directions have no single shortest turn, so the rotation is expected to stay as it
    // was.
    ExpectNear(q, QuatIdentity()); // the look point lies opposite the target

    Limb hinted(0.8f);
    const float4 before = hinted.local->m_X[1].q;
    const float4 m = hinted.global->m_X[2].t;
    ApplyLimbHint(hinted.skeleton, 1, 2, 3, float4{m.x, -m.y, m.z, 0}, *hinted.local, *hinted.global, 1.0f, 0.05f);
    EXPECT_TRUE(Finite(*hinted.local));
    ExpectNear(hinted.local->m_X[1].q, before);
}

TEST(HumanIK, WithoutWeightsThePoseStaysAndAutomaticHintsSitAtTheElbowsAndBeforeTheKnees)
{
    CountingAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid = gaitrix::testing::CreateReferenceHumanoid(allocator);
    const HumanConstant& human = *humanoid.human;
    SkeletonPose* local = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPose* work = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPose* kept = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPoseCopy(humanoid.restPose, local);
    LocalToGlobal(humanoid.skeleton, local, global);
    SkeletonPoseCopy(local, kept);
    HumanPose pose;
    HumanPose::Init(pose);
    // Targets are given but no weights, so neither the look-at nor the goal may change anything.
    pose.m_LookAtPosition = float4{1, 1, 1, 0};
    pose.m_GoalArray[0].m_X.t = float4{3, 0, 0, 0};
    SolveHumanIK(human, pose, *local, *global, *work);
    // Compared byte by byte and not within a tolerance: even a rounding difference from rewriting
    // a bone would fail.
    EXPECT_EQ(std::memcmp(local->m_X.Get(), kept->m_X.Get(), sizeof(xform) * local->m_Count), 0);

    // Goal 2 belongs to the left hand, and its automatic hint is the position of the lower arm.
    ExpectNear(ComputeAutoHintPosition(human, *global, 2), global->m_X[human.humanBoneNode[kLeftLowerArm]].t);
    const float4 knee = global->m_X[human.humanBoneNode[kLeftLowerLeg]].t;
    // For the left foot, goal 0, only the distance from the knee is checked: a quarter of the body
    // scale.
    EXPECT_NEAR(Length3(ComputeAutoHintPosition(human, *global, 0) - knee), 0.25f * human.bodyScale, 1e-5f);

    // A foot goal the straight leg reaches by swinging from the hip (no
    // stretch: a straight limb near its length would otherwise lengthen).
    humanoid.human->legStretchLimit = 0.0f;
    const int32_t foot = human.humanBoneNode[kLeftFoot];
    const float4 hip = global->m_X[human.humanBoneNode[kLeftUpperLeg]].t;
    // Turning the offset from hip to foot keeps its length, so the leg can reach the goal by
    // rotation alone.
    pose.m_GoalArray[0].m_X.t = hip + QuatRotate(AboutZ(0.3f), global->m_X[foot].t - hip);
    pose.m_GoalArray[0].m_WeightT = 1.0f;
    SolveHumanIK(human, pose, *local, *global, *work);
    LocalToGlobal(humanoid.skeleton, local, global);
    ExpectNear(global->m_X[foot].t, pose.m_GoalArray[0].m_X.t, 1e-3f);
    EXPECT_TRUE(Finite(*local));

    for (SkeletonPose* p : {kept, work, global, local})
        DestroySkeletonPose(p, allocator);
    gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
}
TEST(HumanIK, AHumanWithoutEyesLooksFromItsHead)
{
    CountingAllocator allocator;
    gaitrix::testing::TestHumanoid humanoid = gaitrix::testing::CreateReferenceHumanoid(allocator, gaitrix::testing::kWithoutEyes);
    const HumanConstant& human = *humanoid.human;
    // The test has no meaning if the humanoid still has an eye, so it stops here in that case.
    ASSERT_EQ(human.humanBoneNode[kLeftEye], -1);
    ASSERT_EQ(human.humanBoneNode[kRightEye], -1);
    SkeletonPose* local = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPose* work = CreateSkeletonPose(humanoid.skeleton, allocator);
    SkeletonPoseCopy(humanoid.restPose, local);
    LocalToGlobal(humanoid.skeleton, local, global);
    const int32_t head = human.humanBoneNode[kHead];
    HumanPose pose;
    HumanPose::Init(pose);
    const float4 target = global->m_X[head].t + float4{0.5f, 0.2f, 1.0f, 0};
    pose.m_LookAtPosition = target;
    pose.m_LookAtWeight = float4{0, 0, 1, 0}; // the neck and head only, unclamped
    // The cosine between the head's look axis (its frame's -y) and the way
    // from the head itself to the target.
    const int32_t axes = humanoid.skeleton->m_Nodes[head].axesIndex;
    const float4 post = axes >= 0 ? humanoid.skeleton->m_Axes[axes].postRotation : QuatIdentity();
    // Captures by reference, so the same call measures the rest pose first and the solved pose
    // later, once the global pose has been recomputed.
    const auto aim = [&] {
        const float4 look = QuatRotate(QuatNormalize(QuatMul(global->m_X[head].q, post)), float4{0, -1, 0, 0});
        const float4 toTarget = target - global->m_X[head].t;
        // Dividing by both lengths leaves the cosine: 1 means the head looks straight at the
        // target.
        return Dot4(look, toTarget) / (Length3(look) * Length3(toTarget));
    };
    // A cosine under 0.9 is more than 25 degrees off, so the later check cannot pass without the
    // solver turning the head.
    ASSERT_LT(aim(), 0.9f) << "the rest pose looks elsewhere";
    SolveHumanIK(human, pose, *local, *global, *work);
    LocalToGlobal(humanoid.skeleton, local, global);
    EXPECT_TRUE(Finite(*local));
    // A cosine within 1e-4 of 1 allows an error of about 0.8 degrees.
    EXPECT_NEAR(aim(), 1.0f, 1e-4f);
    for (SkeletonPose* p : {work, global, local})
        DestroySkeletonPose(p, allocator);
    gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
}

// Each case spoils one kind of input: goal position, goal rotation, hint, weight or look-at. Only
// finiteness is required, not where the limbs end up.
TEST(HumanIK, NonFiniteOrHugeGoalsFromAScriptLeaveEveryBoneFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::function<void(HumanPose&)> edit;
    };
    // Goals 0 and 1 are the feet, 2 and 3 the hands. The huge goal is finite itself, but 1e30
    // squared is beyond the largest float, about 3.4e38, so a plain length calculation on it
    // overflows to infinity.
    const Case cases[] = {
        {"a NaN foot goal", [&](HumanPose& p) { p.m_GoalArray[0].m_X.t = float4{nan, 0, 0, 0}; p.m_GoalArray[0].m_WeightT = 1; }},
        {"an infinite hand goal", [&](HumanPose& p) { p.m_GoalArray[2].m_X.t = float4{0, inf, 0, 0}; p.m_GoalArray[2].m_WeightT = 1; }},
        {"a huge hand goal", [&](HumanPose& p) { p.m_GoalArray[3].m_X.t = float4{1e30f, -1e30f, 1e30f, 0}; p.m_GoalArray[3].m_WeightT = 1; }},
        {"a NaN goal rotation", [&](HumanPose& p) { p.m_GoalArray[1].m_X.q = float4{nan, 0, 0, 1}; p.m_GoalArray[1].m_WeightR = 1; }},
        {"an infinite goal rotation", [&](HumanPose& p) { p.m_GoalArray[2].m_X.q = float4{0, 0, -inf, 1}; p.m_GoalArray[2].m_WeightR = 0.5f; }},
        {"a NaN hint", [&](HumanPose& p) { p.m_GoalArray[0].m_HintT = float4{0, nan, 0, 0}; p.m_GoalArray[0].m_HintWeightT = 1; }},
        {"a NaN weight", [&](HumanPose& p) { p.m_GoalArray[0].m_X.t = float4{0.3f, 0.2f, 0, 0}; p.m_GoalArray[0].m_WeightT = nan; }},
        {"an infinite weight", [&](HumanPose& p) { p.m_GoalArray[2].m_X.t = float4{0.3f, 1.2f, 0.4f, 0}; p.m_GoalArray[2].m_WeightT = inf; }},
        {"a NaN look-at target", [&](HumanPose& p) { p.m_LookAtPosition = float4{nan, 1, 1, 0}; p.m_LookAtWeight = float4{1, 1, 1, 1}; }},
        {"an infinite look-at target", [&](HumanPose& p) { p.m_LookAtPosition = float4{0, 0, inf, 0}; p.m_LookAtWeight = float4{1, 0.5f, 1, 0}; }},
        {"a NaN look-at weight", [&](HumanPose& p) { p.m_LookAtPosition = float4{1, 1, 1, 0}; p.m_LookAtWeight = float4{nan, nan, nan, nan}; }},
    };
    for (const Case& c : cases)
    {
        // Every case gets a new humanoid and new poses, so a bad value from one case cannot reach
        // the next.
        CountingAllocator allocator;
        gaitrix::testing::TestHumanoid humanoid = gaitrix::testing::CreateReferenceHumanoid(allocator);
        SkeletonPose* local = CreateSkeletonPose(humanoid.skeleton, allocator);
        SkeletonPose* global = CreateSkeletonPose(humanoid.skeleton, allocator);
        SkeletonPose* work = CreateSkeletonPose(humanoid.skeleton, allocator);
        SkeletonPoseCopy(humanoid.restPose, local);
        LocalToGlobal(humanoid.skeleton, local, global);
        HumanPose pose;
        HumanPose::Init(pose);
        // The edit follows Init so that the spoiled values are not reset before the solve.
        c.edit(pose);
        SolveHumanIK(*humanoid.human, pose, *local, *global, *work);
        EXPECT_TRUE(Finite(*local)) << c.name;
        LocalToGlobal(humanoid.skeleton, local, global);
        // The global pose is checked too, because finite local values can still overflow when they
        // are combined down the chain.
        EXPECT_TRUE(Finite(*global)) << c.name;
        for (SkeletonPose* p : {work, global, local})
            DestroySkeletonPose(p, allocator);
        gaitrix::testing::DestroyReferenceHumanoid(humanoid, allocator);
    }
}
} // namespace
