/*
 * Checks how a curve of up to three keys becomes two cubic segments with a split time, and how
 * MinMaxCurve uses that form or falls back to ordinary curve evaluation. Building multiplies the
 * scalar into the coefficients, so the tests call RebuildReady after editing keys and before
 * evaluating. IsReady tells whether the form stands for the current curves. Live block counts are
 * compared with a baseline taken first, which shows when curves are allocated and that their owner
 * frees them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Tests/Runtime/ParticleSystem/ParticleCurveTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace minmax_curve_tests
{
// As an out slope this marks a key as stepped: its value holds until the next key.
constexpr float kInfinity = __builtin_inff();

// Takes the cubic coefficient first and the constant last, so c[3] is the value at x = 0.
float Horner(const float (&c)[4], float x) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }

TEST(SplitCubicCurve, ThreeKeysSplitAtTheMiddleKey)
{
    const AnimationCurve curve = MakeCurve({Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(0.3f, 1.0f, 0.5f, -1.0f), Keyframe(1.0f, 0.25f)});
    SplitCubicCurve form;
    ASSERT_TRUE(BuildSplitCubicCurve(curve, 1.0f, form));
    EXPECT_EQ(form.split, 0.3f);
    // t = split still belongs to segment 0; just after, segment 1 from the split.
    EXPECT_EQ(EvaluateSplitCubic(form, 0.3f), Horner(form.segment[0], 0.3f));
    // Segment 1 takes time measured from the split, so t = 0.31 enters its polynomial as about
    // 0.01.
    EXPECT_EQ(EvaluateSplitCubic(form, 0.31f), Horner(form.segment[1], 0.31f - 0.3f));
    for (float t : {0.0f, 0.1f, 0.3f, 0.31f, 0.7f, 1.0f})
        EXPECT_NEAR(EvaluateSplitCubic(form, t), curve.Evaluate(t), 1e-5f) << t;
}

TEST(SplitCubicCurve, TwoKeysCopySegmentZeroAndSplitAtOne)
{
    const AnimationCurve curve = MakeCurve({Keyframe(0.0f, 1.0f, 0.0f, 3.0f), Keyframe(1.0f, 2.0f, -1.0f, 0.0f)});
    SplitCubicCurve form;
    ASSERT_TRUE(BuildSplitCubicCurve(curve, 2.0f, form));
    EXPECT_EQ(form.split, 1.0f);
    // With a single span both segments hold the same cubic, so it does not matter which one a time
    // selects.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.segment[0][i], form.segment[1][i]);
    // Hermite of D = 1, m0 = 3, m1 = -1 over T = 1, times 2.
    EXPECT_EQ(form.segment[0][0], 2.0f * (3.0f - 1.0f - 2.0f));
    // The square term is 3D - 2 m0 - m1 = 3 - 6 + 1 = -2, doubled to -4. Together with the terms
    // below, x = 1 gives 0 - 4 + 6 + 2 = 4, which is the last key's 2 times the scalar 2.
    EXPECT_EQ(form.segment[0][1], 2.0f * (3.0f - 6.0f + 1.0f));
    EXPECT_EQ(form.segment[0][2], 6.0f);
    EXPECT_EQ(form.segment[0][3], 2.0f);
}

TEST(SplitCubicCurve, EligibilityByKeyCountAndEndTimes)
{
    // With two keys, the ends may miss 0 and 1 by about 1e-4: 0.0001 and 0.99995 pass, 0.0002 and
    // 0.9 do not. A lone key passes at 0.5, since a constant does not depend on where its key
    // lies.
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        bool eligible;
    } cases[] = {
        {"no keys", MakeCurve({}), true},
        {"one key anywhere", MakeCurve({Keyframe(0.5f, 3.0f)}), true},
        {"four keys", MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)}), false},
        {"first key at 0.0002", MakeCurve({Keyframe(0.0002f, 0.0f), Keyframe(1.0f, 1.0f)}), false},
        {"first key at 0.0001", MakeCurve({Keyframe(0.0001f, 0.0f), Keyframe(1.0f, 1.0f)}), true},
        {"last key at 0.9", MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.9f, 1.0f)}), false},
        {"last key at 0.99995", MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.99995f, 1.0f)}), true},
    };
    for (Case& c : cases)
    {
        // A split lies between 0 and 1, so a 9 that survives shows the refused build did not write
        // it.
        SplitCubicCurve form = {{{9, 9, 9, 9}, {9, 9, 9, 9}}, 9.0f};
        EXPECT_EQ(BuildSplitCubicCurve(c.curve, 1.0f, form), c.eligible) << c.name;
        if (!c.eligible)
            EXPECT_EQ(form.split, 9.0f) << c.name << ": an ineligible curve leaves the form alone";
    }
}

TEST(SplitCubicCurve, SteppedKeyNoKeysAndShortSpans)
{
    SplitCubicCurve form;
    // The infinite out slope zeroes the three upper terms, so t = 0.9 still gives 4 rather than a
    // value on the way to 8.
    ASSERT_TRUE(BuildSplitCubicCurve(MakeCurve({Keyframe(0.0f, 4.0f, 0.0f, kInfinity), Keyframe(1.0f, 8.0f)}), 1.0f, form));
    EXPECT_EQ(form.segment[0][0], 0.0f);
    EXPECT_EQ(form.segment[0][1], 0.0f);
    EXPECT_EQ(form.segment[0][2], 0.0f);
    EXPECT_EQ(form.segment[0][3], 4.0f);
    EXPECT_EQ(EvaluateSplitCubic(form, 0.9f), 4.0f);

    // The form still holds the stepped curve's 4 here, so a keyless build has to write zeros and
    // not just return true.
    ASSERT_TRUE(BuildSplitCubicCurve(MakeCurve({}), 5.0f, form));
    EXPECT_EQ(EvaluateSplitCubic(form, 0.5f), 0.0f);
    EXPECT_EQ(form.split, 1.0f);

    // Keys 0.00005 apart count as 1e-4 apart: D = 1 gives a = -2 / T^3.
    ASSERT_TRUE(BuildSplitCubicCurve(MakeCurve({Keyframe(0.0f, 0.0f), Keyframe(0.99995f, 0.0f), Keyframe(1.0f, 1.0f)}), 1.0f, form));
    // The span is raised to this floor before dividing. The real gap of 0.00005 is half as long
    // and would make the cubic term eight times larger.
    const float T = 1e-4f;
    EXPECT_EQ(form.segment[1][0], (-2.0f * 1.0f) / (T * T * T));
    EXPECT_EQ(form.segment[1][1], (3.0f * 1.0f) / (T * T));
}

TEST(MinMaxCurve, ResetGivesRampsAndTheReadyBit)
{
    MinMaxCurve curve;
    // Reset leaves a ramp whose midpoint is 0.5, so t = 0.5 gives 0.5 * 5 = 2.5.
    curve.Reset(kMinMaxCurveCurve, 5.0f);
    EXPECT_TRUE(curve.IsReady());
    EXPECT_EQ(curve.FindMinCurve(), nullptr);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 2.5f);

    MinMaxCurve two;
    two.Reset(kMinMaxCurveTwoCurves, 5.0f);
    EXPECT_TRUE(two.IsReady());
    ASSERT_NE(two.FindMinCurve(), nullptr);
    // Both curves are the same ramp, so r = 0 and r = 1 agree.
    EXPECT_FLOAT_EQ(two.Evaluate(0.5f, 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(two.Evaluate(0.5f, 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(two.Evaluate(1.0f, 0.5f), 5.0f);

    // A constant state builds no form and clears the bit; the kept curve goes flat.
    two.Reset(kMinMaxCurveConstant, 0.0f);
    EXPECT_FALSE(two.IsReady());
    ASSERT_NE(two.FindMaxCurve(), nullptr);
    EXPECT_EQ(two.FindMaxCurve()->GetKey(0).value, 0.0f);
}

TEST(MinMaxCurve, NewCurvesAreFlatForTheirScalarAndAllocatedOnlyWhenAsked)
{
    const uint64_t before = LiveParticleBlocks();
    {
        MinMaxCurve zero;
        zero.Reset(kMinMaxCurveConstant, 1.0f);
        EXPECT_EQ(LiveParticleBlocks(), before) << "a constant allocates nothing";
        zero.SetScalar(0.0f);
        // GetMaxCurve creates a curve on demand, while FindMaxCurve returns null if there is none.
        // The keys are 0 because the scalar is 0; for the scalar 3 below they are 1, and 1 * 3
        // gives back the constant.
        const AnimationCurve& flatZero = zero.GetMaxCurve();
        ASSERT_EQ(flatZero.GetKeyCount(), 2u);
        EXPECT_EQ(flatZero.GetKey(0).value, 0.0f);
        EXPECT_EQ(flatZero.GetKey(1).value, 0.0f);
        EXPECT_GT(LiveParticleBlocks(), before);

        MinMaxCurve three;
        three.SetScalar(3.0f);
        three.SetState(kMinMaxCurveCurve);
        three.RebuildReady();
        EXPECT_EQ(three.FindMaxCurve()->GetKey(0).value, 1.0f);
        EXPECT_EQ(three.Evaluate(0.7f, 0.0f), 3.0f);
        EXPECT_EQ(three.FindMaxCurve()->GetRotationOrder(), kDefaultCurveRotationOrder);
        EXPECT_EQ(three.FindMaxCurve()->GetPreInfinity(), kInternalWrapModeClamp);
    }
    EXPECT_EQ(LiveParticleBlocks(), before) << "the owner frees its curves";
}

TEST(MinMaxCurve, IneligibleMaxCurveLeavesTheMinFormAndTheBit)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveTwoCurves, 1.0f);
    const SplitCubicCurve minBefore = curve.GetMinSplitCubic();
    // Four keys rule out the form, and the rebuild gives up at the max curve before it reaches the
    // min curve. A rebuilt min form would have the constant term 7 * 1 = 7 instead of the ramp's
    // 0.
    SetKeys(curve.GetMaxCurve(), {Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f), Keyframe(0.5f, 0.0f), Keyframe(1.0f, 1.0f)});
    SetKeys(curve.GetMinCurve(), {Keyframe(0.0f, 7.0f), Keyframe(1.0f, 7.0f)});
    curve.RebuildReady();
    EXPECT_FALSE(curve.IsReady());
    EXPECT_EQ(curve.GetMinSplitCubic().segment[0][3], minBefore.segment[0][3]) << "the min form is not rebuilt";
}

TEST(MinMaxCurve, Evaluate4FollowsEachState)
{
    // Two constants: exactly min + r (max - min).
    MinMaxCurve constants;
    constants.Reset(kMinMaxCurveTwoConstants, 6.0f);
    constants.SetMinScalar(2.0f);
    // Lane 2 is 2 + 0.25 * 4 = 3 and lane 3 is 2 + 0.5 * 4 = 4.
    const simd::Float4 r = simd::Set(0.0f, 1.0f, 0.25f, 0.5f);
    const simd::Float4 values = constants.Evaluate4(simd::Splat(0.3f), r);
    EXPECT_EQ(Lane(values, 0), 2.0f);
    EXPECT_EQ(Lane(values, 1), 6.0f);
    EXPECT_EQ(Lane(values, 2), 3.0f);
    EXPECT_EQ(Lane(values, 3), 4.0f);

    // Three keys with zero slopes, scalar 2, through both evaluators.
    MinMaxCurve hill;
    hill.Reset(kMinMaxCurveCurve, 2.0f);
    SetKeys(hill.GetMaxCurve(), {Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.0f)});
    hill.RebuildReady();
    ASSERT_TRUE(hill.IsReady());
    EXPECT_EQ(hill.GetMaxSplitCubic().split, 0.5f);
    const simd::Float4 t = simd::Set(0.25f, 0.5f, 0.75f, 1.0f);
    // A span with zero slopes is at half height in its middle, so t = 0.25 and t = 0.75 give 0.5 *
    // 2 = 1.
    const float expected[4] = {1.0f, 2.0f, 1.0f, 0.0f};
    const simd::Float4 fast = hill.Evaluate4(t, simd::Splat(0.0f));
    // Clearing the bit by hand sends the same keys through ordinary evaluation, which has to match
    // the form.
    hill.SetReady(false);
    const simd::Float4 general = hill.Evaluate4(t, simd::Splat(0.0f));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(Lane(fast, i), expected[i]) << i;
        EXPECT_FLOAT_EQ(Lane(general, i), expected[i]) << i;
    }

    // Two curves without the form: both curves scale by `scalar`, never by minScalar.
    MinMaxCurve two;
    two.Reset(kMinMaxCurveTwoCurves, 2.0f);
    two.SetMinScalar(100.0f);
    // A last key at 0.9 is too far from 1 for the form. If the min scalar were applied, lane 0
    // would be 1 * 100 instead of 1 * 2.
    SetKeys(two.GetMinCurve(), {Keyframe(0.0f, 1.0f), Keyframe(0.9f, 1.0f)});
    SetKeys(two.GetMaxCurve(), {Keyframe(0.0f, 3.0f), Keyframe(0.9f, 3.0f)});
    two.RebuildReady();
    ASSERT_FALSE(two.IsReady());
    const simd::Float4 mixed = two.Evaluate4(simd::Splat(0.5f), simd::Set(0.0f, 1.0f, 0.5f, 0.25f));
    EXPECT_EQ(Lane(mixed, 0), 2.0f);
    EXPECT_EQ(Lane(mixed, 1), 6.0f);
    EXPECT_EQ(Lane(mixed, 2), 4.0f);
    EXPECT_EQ(Lane(mixed, 3), 3.0f);
}

TEST(MinMaxCurve, NoKeysEvaluateToZeroThroughTheForm)
{
    MinMaxCurve curve;
    curve.Reset(kMinMaxCurveCurve, 4.0f);
    curve.GetMaxCurve().RemoveKeys(0, curve.GetMaxCurve().GetKeyCount());
    curve.RebuildReady();
    ASSERT_TRUE(curve.IsReady());
    EXPECT_EQ(curve.Evaluate(0.5f, 0.0f), 0.0f);
}

TEST(MinMaxCurve, CopiesOwnTheirCurves)
{
    MinMaxCurve original;
    original.Reset(kMinMaxCurveTwoCurves, 3.0f);
    MinMaxCurve copy(original);
    // The copy was taken earlier and must not see these keys. At t = 1 and r = 1 the max curve
    // alone counts: the copy stays at 1 * 3 = 3 while the original moves to 9 * 3 = 27.
    SetKeys(original.GetMaxCurve(), {Keyframe(0.0f, 9.0f), Keyframe(1.0f, 9.0f)});
    original.RebuildReady();
    EXPECT_FLOAT_EQ(copy.Evaluate(1.0f, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(original.Evaluate(1.0f, 1.0f), 27.0f);
    // The target already owns curves of its own, so assignment has to replace their contents and
    // the form with them.
    copy = original;
    EXPECT_FLOAT_EQ(copy.Evaluate(1.0f, 1.0f), 27.0f);
}
} // namespace minmax_curve_tests
