/*
 * Checks the arithmetic on whole human poses: masked copying, blending, weighted accumulation,
 * mirroring, and adding or subtracting one pose and another. SamplePose builds inputs from a seed,
 * so source and destination start with different roots and muscles and a value left unwritten
 * shows up. SamePose compares two results, while ExpectIdentityAndZeros looks for the neutral
 * state that an empty mask leaves behind. Accumulation depends on the order of calls: clear the
 * target, add the weighted poses, then normalise with the total weight.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/Human/HumanConstant.h"
#include "Runtime/Animation/Gaitrix/Human/HumanPose.h"
#include "Runtime/Serialize/BlobSizeTransfer.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

namespace
{
using namespace gaitrix;

using gaitrix::testing::ExpectNear;

// The raw components have squared lengths of 0.95 and 0.9, so both need normalising before they
// can serve as rotations.
const float4 kPoseQ1 = QuatNormalize(float4{0.1f, 0.2f, 0.3f, 0.9f});
const float4 kPoseQ2 = QuatNormalize(float4{-0.3f, 0.4f, 0.1f, 0.8f});

// A pose with every part set to something distinct.
HumanPose SamplePose(float seed)
{
    HumanPose pose;
    // Has to come first: look-at, rotation weights and hints are not assigned below and keep the
    // values Init gives them.
    HumanPose::Init(pose);
    pose.m_RootX = xform{{seed, 2 * seed, 3 * seed, 0}, kPoseQ1, {1, 1, 1, 1}};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X = xform{{seed + g, 1, 2, 0}, kPoseQ2, {1, 1, 1, 1}};
        pose.m_GoalArray[g].m_WeightT = 0.5f;
    }
    // Grows with the index, so a muscle copied to the wrong place is noticed: seed 2 gives 0.02 at
    // index 0 and 0.08 at index 3.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = seed * 0.01f * float(i + 1);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        // Opposite signs keep the two hands apart, so a left-right mix-up changes the result.
        pose.m_LeftHandPose.m_DoFArray[i] = seed * 0.1f;
        pose.m_RightHandPose.m_DoFArray[i] = -seed * 0.1f;
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
        pose.m_TDoFArray[k] = float4{seed * k, 0.5f, 0.25f, 0};
    return pose;
}

// Field by field: padding bytes take no part.
bool SamePose(const HumanPose& a, const HumanPose& b)
{
    // Root, look-at and goals compare as values. The arrays further down compare as bytes, which
    // is stricter: there 0.0 and -0.0 count as different.
    bool same = a.m_RootX == b.m_RootX && a.m_LookAtPosition == b.m_LookAtPosition && a.m_LookAtWeight == b.m_LookAtWeight;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& x = a.m_GoalArray[g];
        const HumanGoal& y = b.m_GoalArray[g];
        same = same && x.m_X == y.m_X && x.m_WeightT == y.m_WeightT && x.m_WeightR == y.m_WeightR && x.m_HintT == y.m_HintT &&
               x.m_HintWeightT == y.m_HintWeightT;
    }
    // Hands, muscles and translation DoFs hold no padding.
    same = same && std::memcmp(&a.m_LeftHandPose, &b.m_LeftHandPose, sizeof(HandPose)) == 0 &&
           std::memcmp(&a.m_RightHandPose, &b.m_RightHandPose, sizeof(HandPose)) == 0 &&
           std::memcmp(a.m_DoFArray, b.m_DoFArray, sizeof(a.m_DoFArray)) == 0 &&
           std::memcmp(a.m_TDoFArray, b.m_TDoFArray, sizeof(a.m_TDoFArray)) == 0;
    return same;
}

// Compares exactly, so a cleared part has to hold a true identity or zero and not a value that
// merely comes close.
void ExpectIdentityAndZeros(const HumanPose& pose)
{
    EXPECT_EQ(pose.m_RootX, XformIdentity());
    for (const HumanGoal& goal : pose.m_GoalArray)
        EXPECT_EQ(goal.m_X, XformIdentity());
    for (float muscle : pose.m_DoFArray)
        EXPECT_EQ(muscle, 0.0f);
    for (float finger : pose.m_LeftHandPose.m_DoFArray)
        EXPECT_EQ(finger, 0.0f);
    for (const float4& tdof : pose.m_TDoFArray)
        EXPECT_EQ(tdof, (float4{0, 0, 0, 0}));
}

TEST(HumanPose, RecordsAreLaidOutAsTheirBlobs)
{
    HumanPose pose{};
    HumanConstant human{};
    // The serialised size must match the size in memory, so a change to either record has to keep
    // its transfer in step.
    EXPECT_EQ(BlobSizeTransfer::SizeOf(pose), sizeof(HumanPose));
    EXPECT_EQ(BlobSizeTransfer::SizeOf(human), sizeof(HumanConstant));
    EXPECT_EQ(sizeof(HumanGoal), 96u);
    EXPECT_EQ(sizeof(HandPose), 144u);
}

TEST(HumanPose, MaskedCopiesSelectParts)
{
    const HumanPose src = SamplePose(2.0f);
    HumanPose full = SamplePose(5.0f);
    HumanPose copy = SamplePose(5.0f);
    HumanPose::CopyMasked(full, src, HumanPoseMask::Full());
    HumanPose::Copy(copy, src, false);
    EXPECT_TRUE(SamePose(full, copy));

    // Starts from seed 5 and not from a fresh pose: the zeros found afterwards must have been
    // written by CopyMasked. Parts outside the mask are reset, not left as they were.
    HumanPose empty = SamplePose(5.0f);
    HumanPose::CopyMasked(empty, src, HumanPoseMask::Empty());
    ExpectIdentityAndZeros(empty);

    HumanPoseMask some = HumanPoseMask::Empty();
    some.Set(HumanPoseMask::kFirstMuscleBit + 3, true);
    some.Set(HumanPoseMask::kFirstGoalBit + 1, true);
    some.Set(HumanPoseMask::kRightHandBit, true);
    some.Set(HumanPoseMask::kFirstTDoFBit + 7, true);
    EXPECT_TRUE(some.HasRightFootGoal());
    EXPECT_FALSE(some.HasLeftFootGoal());
    // Of the four bits set above, one lands in word2, at position 5. Renumbering the parts of the
    // mask breaks this line.
    EXPECT_EQ(some.word2, 1u << 5);
    HumanPose part = SamplePose(5.0f);
    HumanPose::CopyMasked(part, src, some);
    EXPECT_EQ(part.m_DoFArray[3], src.m_DoFArray[3]);
    // Muscle 4 held 0.25 in the destination and 0.1 in the source, so 0 shows that neither value
    // survives outside the mask.
    EXPECT_EQ(part.m_DoFArray[4], 0.0f);
    EXPECT_EQ(part.m_GoalArray[1].m_X, src.m_GoalArray[1].m_X);
    EXPECT_EQ(part.m_GoalArray[0].m_X, XformIdentity());
    EXPECT_EQ(part.m_RightHandPose.m_DoFArray[0], src.m_RightHandPose.m_DoFArray[0]);
    EXPECT_EQ(part.m_LeftHandPose.m_DoFArray[0], 0.0f);
    EXPECT_EQ(part.m_TDoFArray[7], src.m_TDoFArray[7]);

    // Masking a pose in place must agree with a masked copy of it, including the weights and
    // look-at that SamePose compares.
    HumanPose applied = src;
    HumanPose::ApplyMask(applied, some);
    EXPECT_TRUE(SamePose(applied, part));
}

TEST(HumanPose, BlendMaskedAtTheEndsOfTheWeight)
{
    const HumanPose src = SamplePose(2.0f);
    // A weight of zero or less leaves the destination untouched, down to the bytes of its arrays.
    for (float w : {0.0f, -0.5f})
    {
        HumanPose dst = SamplePose(5.0f);
        const HumanPose before = dst;
        HumanPose::BlendMasked(dst, src, HumanPoseMask::Full(), w);
        EXPECT_TRUE(SamePose(dst, before)) << w;
    }
    // Weights from 1 upwards stop at the source: 1.5 does not extrapolate. The comparison is
    // exact, so no rounding from an interpolation may remain.
    for (float w : {1.0f, 1.5f})
    {
        HumanPose dst = SamplePose(5.0f);
        HumanPose::BlendMasked(dst, src, HumanPoseMask::Full(), w);
        EXPECT_EQ(dst.m_RootX, src.m_RootX) << w;
        EXPECT_EQ(dst.m_GoalArray[3].m_X, src.m_GoalArray[3].m_X);
        EXPECT_EQ(dst.m_DoFArray[54], src.m_DoFArray[54]);
        EXPECT_EQ(dst.m_TDoFArray[2], src.m_TDoFArray[2]);
    }
    // Muscle 0 goes from 0.04 halfway to 0.02, and the root from (4, 8, 12) halfway to (2, 4, 6).
    HumanPose half = SamplePose(4.0f);
    HumanPose::BlendMasked(half, src, HumanPoseMask::Full(), 0.5f);
    EXPECT_NEAR(half.m_DoFArray[0], 0.03f, 1e-6f);
    ExpectNear(half.m_RootX.t, {3, 6, 9, 0});
}

TEST(HumanPose, AccumulationFillsMissingWeightIntoTheRotations)
{
    HumanPose acc;
    HumanPose::ClearForAccumulation(acc);
    HumanPose a = SamplePose(1.0f);
    HumanPose::AccumulateWeighted(acc, a, 0.25f);
    HumanPose::AccumulateWeighted(acc, a, 0.25f);
    // Muscle 9 of seed 1 is 0.1, so two additions at 0.25 leave 0.05.
    EXPECT_NEAR(acc.m_DoFArray[9], 0.5f * a.m_DoFArray[9], 1e-6f);
    const float4 sum = acc.m_RootX.q;
    ExpectNear(sum, kPoseQ1 * 0.5f);
    // The weight missing from a full 1 counts as identity: 1 - 0.5 adds 0.5 to w before the
    // rotation is normalised. Muscles are not divided by the weight, so a half-weighted pose stays
    // at half strength.
    HumanPose::NormalizeAccumulated(acc, 0.5f);
    ExpectNear(acc.m_RootX.q, QuatNormalize(sum + float4{0, 0, 0, 0.5f}));
    EXPECT_NEAR(acc.m_DoFArray[9], 0.5f * a.m_DoFArray[9], 1e-6f);

    // q then -q: twice the weighted q.
    HumanPose opposite;
    HumanPose::ClearForAccumulation(opposite);
    HumanPose negated = a;
    // q and -q are the same rotation. Accumulation has to flip the second onto the side of the
    // running sum, or 0.3q and -0.3q would cancel.
    negated.m_RootX.q = -a.m_RootX.q;
    HumanPose::AccumulateWeighted(opposite, a, 0.3f);
    HumanPose::AccumulateWeighted(opposite, negated, 0.3f);
    ExpectNear(opposite.m_RootX.q, kPoseQ1 * 0.6f);

    // Nothing accumulated and a full weight: the zero rotations become identities.
    HumanPose none;
    HumanPose::ClearForAccumulation(none);
    HumanPose::NormalizeAccumulated(none, 1.0f);
    EXPECT_EQ(none.m_RootX.q, (float4{0, 0, 0, 1}));
    EXPECT_EQ(none.m_GoalArray[2].m_X.q, (float4{0, 0, 0, 1}));
}

TEST(HumanPose, MirrorSwapsSidesAndReflectsTheBody)
{
    HumanPose pose;
    HumanPose::Init(pose);
    pose.m_GoalArray[kLeftFootGoal].m_X.t = float4{1, 2, 3, 0};
    pose.m_GoalArray[kLeftFootGoal].m_WeightT = 0.75f;
    // Muscle 21 has its counterpart at 29 on the other side. Muscles 0 and 1 have none and stay at
    // their index.
    pose.m_DoFArray[21] = 0.4f;
    pose.m_DoFArray[1] = 0.3f;
    pose.m_DoFArray[0] = 0.2f;
    pose.m_RootX.t = float4{5, 1, 1, 0};
    pose.m_RootX.q = kPoseQ1;
    pose.m_TDoFArray[4] = float4{1, 2, 3, 0};
    pose.m_LeftHandPose.m_DoFArray[2] = 0.6f;
    HumanPose::Mirror(pose);
    ExpectNear(pose.m_GoalArray[kRightFootGoal].m_X.t, {-1, 2, 3, 0});
    // The goal takes a half turn about y on top of the reflection, so even an identity rotation
    // does not come through unchanged.
    ExpectNear(pose.m_GoalArray[kRightFootGoal].m_X.q, QuatMul(QuatIdentity(), float4{0, 1, 0, 0}));
    // Weights stay with their goal.
    EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_WeightT, 0.75f);
    EXPECT_EQ(pose.m_DoFArray[29], 0.4f);
    // Receives the value of muscle 29, which Init left at zero: the two sides are exchanged, not
    // copied one way.
    EXPECT_EQ(pose.m_DoFArray[21], 0.0f);
    // An unpaired muscle changes sign when its motion has a left and a right, and keeps its value
    // otherwise, as muscle 0 does below.
    EXPECT_EQ(pose.m_DoFArray[1], -0.3f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.2f);
    ExpectNear(pose.m_RootX.t, {-5, 1, 1, 0});
    // Reflecting x reverses turns about y and z but not about x, so y and z change sign while x
    // and w stay.
    ExpectNear(pose.m_RootX.q, {kPoseQ1.x, -kPoseQ1.y, -kPoseQ1.z, kPoseQ1.w});
    ExpectNear(pose.m_TDoFArray[5], {-1, 2, 3, 0});
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[2], 0.6f);
}

TEST(HumanPose, SubtractingAPoseFromItselfGivesIdentitiesAndZeros)
{
    HumanPose a = SamplePose(3.0f);
    HumanPose dst;
    HumanPose::Subtract(dst, a, a);
    for (int i = 0; i < 5; ++i)
    {
        // Index 0 is the root, and 1 to 4 stand for goals 0 to 3.
        const xform& x = i == 0 ? dst.m_RootX : dst.m_GoalArray[i - 1].m_X;
        ExpectNear(x.t, {0, 0, 0, 0});
        ExpectNear(x.q, QuatIdentity());
        // Scale is a factor, so its neutral value is 1 where translation has 0.
        EXPECT_EQ(x.s, (float4{1, 1, 1, 1}));
    }
    for (float muscle : dst.m_DoFArray)
        EXPECT_EQ(muscle, 0.0f);
    // In place: dst may be a.
    HumanPose b = SamplePose(1.0f);
    HumanPose sum;
    HumanPose::Add(sum, a, b);
    // The destination is also the first operand, so inputs must be read before they are
    // overwritten. Muscle 7 goes from 0.24 to 0.32 and back.
    HumanPose::Subtract(sum, sum, b);
    EXPECT_NEAR(sum.m_DoFArray[7], a.m_DoFArray[7], 1e-6f);
    ExpectNear(sum.m_RootX.q, a.m_RootX.q);
}

TEST(HumanPose, ScaleAndAddMaskedWeightTheRotationPart)
{
    HumanPose src = SamplePose(2.0f);
    HumanPose scaled;
    HumanPose::Scale(scaled, src, 0.0f);
    ExpectNear(scaled.m_RootX.q, QuatIdentity());
    EXPECT_EQ(scaled.m_DoFArray[4], 0.0f);
    HumanPose::Scale(scaled, src, 1.0f);
    ExpectNear(scaled.m_RootX.q, src.m_RootX.q);

    HumanPose dst;
    // An initialised pose is the neutral element for adding, so a full-weight add has to reproduce
    // the source.
    HumanPose::Init(dst);
    HumanPose::AddMasked(dst, src, HumanPoseMask::Full(), 1.0f);
    ExpectNear(dst.m_RootX.q, src.m_RootX.q);
    ExpectNear(dst.m_RootX.t, src.m_RootX.t);
    EXPECT_NEAR(dst.m_DoFArray[10], src.m_DoFArray[10], 1e-6f);
    HumanPose untouched = dst;
    HumanPose::AddMasked(dst, src, HumanPoseMask::Full(), 0.0f);
    EXPECT_TRUE(SamePose(dst, untouched));
    // A quarter turn about y: the sine and cosine of 45 degrees are both 0.7071.
    ExpectNear(GetGoalAxesRotation(kRightHandGoal), {0, 0.707107f, 0, 0.707107f});
}
} // namespace
