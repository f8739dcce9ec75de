/*
 * Runs root-motion records with known values through accumulation, normalisation and lerping, and
 * compares the resulting fields with numbers worked out by hand. One helper builds a moving
 * record, and another takes it through the full cycle: reset for blending, add at a weight, then
 * normalise by the total weight. Other tests call the steps directly on an accumulator, to see raw
 * sums or to show which fields a flag or the mask leaves alone. Motion scales with the weight,
 * averaged values do not, and foot speeds follow a maximum, so the expected numbers differ by
 * field.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarOps.h"
#include "Runtime/Animation/Gaitrix/Avatar/RootMotionBlend.h"
#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Tests/Support/Animation/ExpectFloat4.h"

using gaitrix::float4;
using gaitrix::HumanPoseMask;
using gaitrix::RootMotionOutput;
using gaitrix::testing::ExpectNear;

namespace
{
// Sine and cosine of 45 degrees, the half angle of a quarter turn. Their squares add up to 1, so
// the quaternion built from them has unit length.
const float kHalf = std::sqrt(0.5f);

// A record with every blended part set apart from the identity.
RootMotionOutput MovingRecord()
{
    RootMotionOutput record;
    gaitrix::ResetRootMotionOutput(&record);
    record.deltaTime = 0.25f;
    record.velocity = float4{2, 0, 4, 0};
    record.angularVelocity = float4{0, 1, 0, 0};
    record.gravityWeight = 0.8f;
    record.pivotXZWeight = 0.6f;
    record.motionX.t = float4{1, 2, 3, 0};
    record.motionX.q = float4{0, kHalf, 0, kHalf}; // a quarter turn about y
    record.leftFootX.t = float4{0, 0, 1, 0};
    record.leftFootSpeedT = 0.5f;
    record.rightFootSpeedQ = 0.75f;
    return record;
}

// The weight added and the total weight passed to the normalise step are the same number, as for a
// blend with a single input. At w = 0.5 an averaged field such as gravityWeight goes 0.8 x 0.5 =
// 0.4, then 0.4 / 0.5 = 0.8, while velocity stays scaled by 0.5.
RootMotionOutput AccumulateAlone(const RootMotionOutput& input, float w, bool rootMotion, bool humanoid, const HumanPoseMask& mask)
{
    RootMotionOutput acc;
    gaitrix::ResetRootMotionOutput(&acc);
    // Differs from the input's 0.25, so a blend that wrote deltaTime would show.
    acc.deltaTime = 1.0f;
    gaitrix::ResetRootMotionOutputForBlend(acc);
    gaitrix::AddRootMotionOutput(acc, input, rootMotion, humanoid, mask, w);
    gaitrix::NormalizeRootMotionOutput(acc, rootMotion, humanoid, mask, w);
    return acc;
}
} // namespace

TEST(RootMotionBlend, OneInputAtFullWeightReproducesIt)
{
    const RootMotionOutput input = MovingRecord();
    const RootMotionOutput out = AccumulateAlone(input, 1.0f, true, true, HumanPoseMask::Full());
    ExpectNear(out.velocity, input.velocity);
    ExpectNear(out.motionX.t, input.motionX.t);
    ExpectNear(out.motionX.q, input.motionX.q);
    // The input never sets bodyX, so the identity from its reset is expected back.
    ExpectNear(out.bodyX.q, float4{0, 0, 0, 1});
    EXPECT_NEAR(out.gravityWeight, 0.8f, 1e-6f);
    EXPECT_NEAR(out.pivotXZWeight, 0.6f, 1e-6f);
    EXPECT_EQ(out.deltaTime, 1.0f) << "deltaTime is never blended";
}

TEST(RootMotionBlend, HalfWeightHalvesMotionAndTurnsHalfway)
{
    const RootMotionOutput out = AccumulateAlone(MovingRecord(), 0.5f, true, true, HumanPoseMask::Full());
    ExpectNear(out.velocity, float4{1, 0, 2, 0});
    ExpectNear(out.angularVelocity, float4{0, 0.5f, 0, 0});
    ExpectNear(out.motionX.t, float4{0.5f, 1, 1.5f, 0});
    // Half the weight on the identity: an eighth of a turn about y.
    ExpectNear(out.motionX.q, float4{0, std::sin(0.3926991f), 0, std::cos(0.3926991f)});
    EXPECT_NEAR(out.gravityWeight, 0.8f, 1e-6f) << "weights are averaged, not scaled";
    EXPECT_NEAR(out.pivotXZWeight, 0.6f, 1e-6f);
}

// q and -q are the same rotation, yet a plain sum of the two would cancel to zero. The second
// input has to be flipped to the side of the first, which gives 2q. The normalise step is left out
// so that this raw sum stays visible.
TEST(RootMotionBlend, OppositeQuaternionsAccumulateInOneHemisphere)
{
    RootMotionOutput a = MovingRecord();
    RootMotionOutput b = MovingRecord();
    b.motionX.q = -a.motionX.q;
    RootMotionOutput acc;
    gaitrix::ResetRootMotionOutputForBlend(acc);
    gaitrix::AddRootMotionOutput(acc, a, true, false, HumanPoseMask::Full(), 1.0f);
    gaitrix::AddRootMotionOutput(acc, b, true, false, HumanPoseMask::Full(), 1.0f);
    ExpectNear(acc.motionX.q, a.motionX.q * 2.0f);
}

// A weighted sum would give the left foot 0.9 x 0.5 + 0.1 x 2 = 0.65, but 2 is expected. The
// largest left speed arrives second and the largest right speed first, so neither order of adding
// may lose it.
TEST(RootMotionBlend, FootSpeedsTakeTheLargestWhateverTheWeights)
{
    RootMotionOutput slow = MovingRecord();
    RootMotionOutput fast = MovingRecord();
    fast.leftFootSpeedT = 2.0f;
    slow.rightFootSpeedQ = 3.0f;
    RootMotionOutput acc;
    gaitrix::ResetRootMotionOutputForBlend(acc);
    gaitrix::AddRootMotionOutput(acc, slow, false, true, HumanPoseMask::Full(), 0.9f);
    gaitrix::AddRootMotionOutput(acc, fast, false, true, HumanPoseMask::Full(), 0.1f);
    EXPECT_EQ(acc.leftFootSpeedT, 2.0f);
    EXPECT_EQ(acc.rightFootSpeedQ, 3.0f);
}

TEST(RootMotionBlend, WithoutTheHumanoidFlagTheFeetAreNeverTouched)
{
    const RootMotionOutput input = MovingRecord();
    RootMotionOutput acc;
    gaitrix::ResetRootMotionOutput(&acc);
    // The value -1 occurs nowhere in the input, so a write to these fields shows up. Both lerp
    // weights are tried because full weight copies the input instead of mixing, and that path must
    // leave the feet alone too.
    acc.leftFootSpeedT = -1.0f;
    acc.pivotXZWeight = -1.0f;
    gaitrix::AddRootMotionOutput(acc, input, true, false, HumanPoseMask::Full(), 1.0f);
    gaitrix::NormalizeRootMotionOutput(acc, true, false, HumanPoseMask::Full(), 1.0f);
    gaitrix::LerpRootMotionOutput(acc, input, true, false, HumanPoseMask::Full(), 0.5f);
    gaitrix::LerpRootMotionOutput(acc, input, true, false, HumanPoseMask::Full(), 1.0f);
    EXPECT_EQ(acc.leftFootSpeedT, -1.0f);
    EXPECT_EQ(acc.pivotXZWeight, -1.0f);
    ExpectNear(acc.leftFootX.t, float4{0, 0, 0, 0});
}

TEST(RootMotionBlend, LerpCopiesAtFullWeightAndKeepsTheAccumulatorAtZero)
{
    const RootMotionOutput input = MovingRecord();
    struct Case
    {
        float w;
        float velocityX;
        float motionY;
    };
    // Weight 2 gives the same result as 1, so weights above one do not extrapolate. At 0.25 both
    // values are 2 x 0.25 = 0.5. The rotation must keep unit length at each weight.
    for (const Case& c : {Case{1.0f, 2.0f, 2.0f}, Case{2.0f, 2.0f, 2.0f}, Case{0.0f, 0.0f, 0.0f}, Case{0.25f, 0.5f, 0.5f}})
    {
        RootMotionOutput acc;
        gaitrix::ResetRootMotionOutput(&acc);
        gaitrix::LerpRootMotionOutput(acc, input, true, true, HumanPoseMask::Full(), c.w);
        EXPECT_NEAR(acc.velocity.x, c.velocityX, 1e-6f) << c.w;
        EXPECT_NEAR(acc.motionX.t.y, c.motionY, 1e-6f) << c.w;
        EXPECT_NEAR(gaitrix::Dot4(acc.motionX.q, acc.motionX.q), 1.0f, 1e-5f) << c.w;
    }
}

TEST(RootMotionBlend, TheMaskSelectsTheRootAndEachFootApart)
{
    const RootMotionOutput input = MovingRecord();
    HumanPoseMask feetOnly = HumanPoseMask::Full();
    feetOnly.Set(HumanPoseMask::kRootBit, false);
    feetOnly.Set(HumanPoseMask::kFirstGoalBit + gaitrix::kRightFootGoal, false);
    RootMotionOutput acc;
    gaitrix::ResetRootMotionOutput(&acc);
    gaitrix::LerpRootMotionOutput(acc, input, false, true, feetOnly, 0.5f);
    ExpectNear(acc.motionX.t, float4{0, 0, 0, 0});
    ExpectNear(acc.leftFootX.t, float4{0, 0, 0.5f, 0});
    EXPECT_EQ(acc.rightFootSpeedQ, 0.0f);
    // Mixing from 0 towards 0.5 at half weight would give 0.25. The full 0.5 shows that the lerp
    // also takes the larger foot speed, unlike the foot position above, which is halved.
    EXPECT_EQ(acc.leftFootSpeedT, 0.5f);
}
