/*
 * Checks keyframe curves: keeping keys in time order, evaluating the cubic between two keys,
 * wrapping times outside the key range, and editing keys. Small helpers build curves whose values
 * can be worked out by hand, mostly a ramp where value equals time. Evaluation is tested both
 * through the curve's own cache and through a Cache passed in by the test, whose fields show which
 * stretch of time the stored segment covers. Several cases evaluate twice, or evaluate, edit and
 * evaluate again, so that a stale cache would give a wrong number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// Keys go in through AddKey, so they may be listed in any order, but a second key at a taken time
// is silently left out because the returned index is ignored.
AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

// (0, 0) to (1, 1) with straight-line slopes: value = time inside the range.
AnimationCurve MakeRamp(int32_t preWrap, int32_t postWrap)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1)});
    // Keys made from time and value alone have flat slopes, which would give a smooth step instead
    // of a straight line.
    curve.SetLinearTangents();
    curve.SetPreInfinity(preWrap);
    curve.SetPostInfinity(postWrap);
    return curve;
}

// AddKey returns the position the key ends up at: time 2 goes between 1 and 3 and gets index 1,
// and time 0 goes in front and gets 0. A taken time returns -1.
TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndRefusesATakenTime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 30.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 20.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4u);
    // Values are ten times the key's time, so 0, 10, 20, 30 proves the order and also that the
    // refused 99 did not overwrite the key at time 2.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, 10.0f * static_cast<float>(i));
    // Growth doubles the capacity.
    EXPECT_EQ(curve.GetKeys().capacity(), 4u);
    curve.AddKey(Keyframe(4.0f, 40.0f));
    EXPECT_EQ(curve.GetKeys().capacity(), 8u);
}

TEST(AnimationCurveTest, KeyframeFromTimeAndValueHasFlatSlopes)
{
    const Keyframe key(2.0f, 5.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    const KeyframeTpl<Vector3f> vectorKey(1.0f, Vector3f(1, 2, 3));
    EXPECT_EQ(vectorKey.outSlope, Vector3f::zero);
}

TEST(AnimationCurveTest, EmptySingleKeyAndNonFiniteCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);

    AnimationCurve single = MakeCurve({Keyframe(3.0f, 7.0f)});
    EXPECT_EQ(single.Evaluate(-100.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(100.0f), 7.0f);

    AnimationCurve infinite;
    // A key at infinite time gives no usable segment length; the result is then 0, not the first
    // key's value of 1.
    const Keyframe keys[2] = {Keyframe(0.0f, 1.0f), Keyframe(kFloatInfinity, 2.0f)};
    infinite.Assign(keys, keys + 2);
    EXPECT_EQ(infinite.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveTest, HermiteSegmentsFollowTheirSlopes)
{
    AnimationCurve flat = MakeCurve({Keyframe(0, 0), Keyframe(1, 1)});
    // At s = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f); // 3s^2 - 2s^3
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);

    AnimationCurve ramp = MakeRamp(kInternalWrapModeClamp, kInternalWrapModeClamp);
    EXPECT_NEAR(ramp.Evaluate(0.3f), 0.3f, 1e-6f);

    // A longer segment: slopes are per unit of time.
    AnimationCurve sloped;
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f, 0.0f, 2.0f), Keyframe(4.0f, 8.0f, 2.0f, 0.0f)};
    sloped.Assign(keys, keys + 2);
    EXPECT_NEAR(sloped.Evaluate(1.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(sloped.Evaluate(3.5f), 7.0f, 1e-5f);
}

TEST(AnimationCurveTest, AnInfiniteSlopeHoldsTheLeftValue)
{
    const float inf = kFloatInfinity;
    AnimationCurve stepped;
    // The first segment is stepped by its left key's outgoing slope, the second by its right key's
    // incoming slope: one infinite slope on either side is enough.
    const Keyframe keys[3] = {Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f, 0.0f, 0.0f), Keyframe(2.0f, 9.0f, inf, 0.0f)};
    stepped.Assign(keys, keys + 3);
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.5f), 5.0f);
    // A time exactly on a key belongs to the segment that starts there, so the step has already
    // happened.
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
    // The uncached path (ping-pong) steps the same way.
    stepped.SetPreInfinity(kInternalWrapModePingPong);
    // Ping-pong mirrors times before the first key: -0.5 reads the curve at 0.5 and -1.5 reads it
    // at 1.5.
    EXPECT_EQ(stepped.Evaluate(-0.5f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(-1.5f), 5.0f);
}

// One row for a ramp from (0, 0) to (1, 1). In the wrap fields 0 is ping-pong, 1 repeat and 2
// clamp; other numbers, negative ones included, repeat.
struct WrapCase
{
    const char* name;
    int32_t preWrap;
    int32_t postWrap;
    float time;
    float expected;
};

class CurveWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(CurveWrapTest, WrapsTimesOutsideTheKeys)
{
    const WrapCase& c = GetParam();
    AnimationCurve ramp = MakeRamp(c.preWrap, c.postWrap);
    EXPECT_NEAR(ramp.Evaluate(c.time), c.expected, 1e-5f);
    // A second evaluation, now through whatever the first one cached.
    EXPECT_NEAR(ramp.Evaluate(c.time), c.expected, 1e-5f);
}

// On this ramp the period is 1, so repeat keeps the fraction: 2.75 gives 0.75 and -0.25 gives
// 0.75. The last key's own time already counts as the next round's start, so 1.0 gives 0.
// Ping-pong runs every second period backwards: 1.25 gives 0.75, and 2.25 runs forwards again and
// gives 0.25. The lambda at the end names each test after its row, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, CurveWrapTest,
    ::testing::Values(WrapCase{"PostClamp", 2, 2, 1.25f, 1.0f}, WrapCase{"PostClampFar", 2, 2, 1e6f, 1.0f},
                      WrapCase{"PostRepeat", 2, 1, 1.25f, 0.25f}, WrapCase{"PostRepeatTwice", 2, 1, 2.75f, 0.75f},
                      WrapCase{"PostRepeatAtLastKey", 2, 1, 1.0f, 0.0f}, WrapCase{"PostPingPong", 2, 0, 1.25f, 0.75f},
                      WrapCase{"PostPingPongBack", 2, 0, 2.25f, 0.25f}, WrapCase{"PostOtherRepeats", 2, 3, 1.25f, 0.25f},
                      WrapCase{"PostNegativeRepeats", 2, -7, 1.6f, 0.6f}, WrapCase{"PreClamp", 2, 2, -0.25f, 0.0f},
                      WrapCase{"PreClampFar", 2, 2, -5000.0f, 0.0f}, WrapCase{"PreRepeat", 1, 2, -0.25f, 0.75f},
                      WrapCase{"PreRepeatTwice", 1, 2, -1.75f, 0.25f}, WrapCase{"PrePingPong", 0, 2, -0.25f, 0.25f},
                      WrapCase{"PrePingPongBack", 0, 2, -1.25f, 0.75f}, WrapCase{"PreOtherRepeats", 5, 2, -0.25f, 0.75f},
                      // Infinite times hold the end they lie past in every mode; NaN the first key.
                      WrapCase{"PostClampInfinity", 2, 2, kFloatInfinity, 1.0f}, WrapCase{"PreClampInfinity", 2, 2, -kFloatInfinity, 0.0f},
                      WrapCase{"PostRepeatInfinity", 2, 1, kFloatInfinity, 1.0f}, WrapCase{"PrePingPongInfinity", 0, 2, -kFloatInfinity, 0.0f},
                      WrapCase{"NaNTime", 1, 1, __builtin_nanf(""), 0.0f}, WrapCase{"PostClampHuge", 2, 2, 3e38f, 1.0f},
                      WrapCase{"PreClampHuge", 2, 2, -3e38f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, ScriptWrapModes)
{
    // Each pair is the internal mode and the script mode expected for it. Mode 3 has a result of
    // its own, while the unlisted values 4 and -1 fall back to the same 8 as clamp.
    const int32_t expected[][2] = {{0, 4}, {1, 2}, {2, 8}, {3, 0}, {4, 8}, {-1, 8}};
    for (const auto& pair : expected)
        EXPECT_EQ(InternalWrapModeToScriptWrapMode(pair[0]), pair[1]) << pair[0];
}

TEST(AnimationCurveTest, ClampAfterTheLastKeyCachesTheLastValueUntilAnEarlierTime)
{
    AnimationCurve ramp = MakeRamp(kInternalWrapModeClamp, kInternalWrapModeClamp);
    AnimationCurve::Cache cache;
    EXPECT_FALSE(cache.IsValid());

    // Past the last key the cache stores a constant that holds from time 1 to infinity, with the
    // value in coeff[3], so the later call at 123 falls inside the same range.
    EXPECT_EQ(ramp.Evaluate(5.0f, &cache), 1.0f);
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kFloatInfinity);
    EXPECT_EQ(cache.coeff[3], 1.0f);
    EXPECT_EQ(ramp.Evaluate(123.0f, &cache), 1.0f);

    // This time lies before the cached range, so the cache has to be refilled with the first
    // segment.
    EXPECT_NEAR(ramp.Evaluate(0.5f, &cache), 0.5f, 1e-6f);
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 1.0f);

    EXPECT_EQ(ramp.Evaluate(-3.0f, &cache), 0.0f);
    // Before the first key the cached constant starts 1000 units below the requested time, -3 -
    // 1000 = -1003, and ends at the first key.
    EXPECT_EQ(cache.time, -1003.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);
}

TEST(AnimationCurveTest, RepeatCachesTheSegmentShiftedToTheUnwrappedTime)
{
    AnimationCurve ramp = MakeRamp(kInternalWrapModeRepeat, kInternalWrapModeRepeat);
    AnimationCurve::Cache cache;
    // 3.25 wraps to 0.25 in the segment from 0 to 1. The cache keeps that segment moved by three
    // periods, to 3 .. 4, so 3.75 can be compared with the range without wrapping it first.
    EXPECT_NEAR(ramp.Evaluate(3.25f, &cache), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(cache.time, 3.0f);
    EXPECT_FLOAT_EQ(cache.timeEnd, 4.0f);
    EXPECT_NEAR(ramp.Evaluate(3.75f, &cache), 0.75f, 1e-6f);
}

// Many keys with varied slopes.
AnimationCurve MakeWavyCurve()
{
    AnimationCurve curve;
    TestRandom random(77);
    float time = -2.0f;
    for (int i = 0; i < 24; ++i)
    {
        // A step of at least 0.05 keeps the times rising, so no key is refused as a duplicate.
        time += random.Range(0.05f, 1.0f);
        curve.AddKey(Keyframe(time, random.Range(-5, 5), random.Range(-3, 3), random.Range(-3, 3)));
    }
    return curve;
}

TEST(AnimationCurveTest, CachedSearchAgreesWithAFreshSearchForwardsBackwardsAndJumping)
{
    AnimationCurve curve = MakeWavyCurve();
    const float begin = curve.GetKey(0).time, end = curve.GetKeys().back().time;
    TestRandom random(5);
    // This cache lives through the whole loop, so each search starts from the segment the previous
    // time left behind; the fresh one starts with nothing.
    AnimationCurve::Cache walking;
    for (int i = 0; i < 600; ++i)
    {
        float t;
        if (i < 200)
            t = begin + (end - begin) * static_cast<float>(i) / 200.0f; // forwards
        else if (i < 400)
            t = end - (end - begin) * static_cast<float>(i - 200) / 200.0f; // backwards
        else
            t = random.Range(begin, end); // jumps
        AnimationCurve::Cache fresh;
        // Exact equality is meant: both searches must settle on the same segment and so compute
        // the same cubic.
        EXPECT_EQ(curve.Evaluate(t, &walking), curve.Evaluate(t, &fresh)) << t;
    }
}

TEST(AnimationCurveTest, UncachedEvaluationAgreesWithTheCachedCubic)
{
    AnimationCurve curve = MakeWavyCurve();
    const float begin = curve.GetKey(0).time, end = curve.GetKeys().back().time;
    // Wrap mode 3 repeats without the cache; shifting by one period before
    // the first key lands on the same curve point.
    curve.SetPreInfinity(3);
    TestRandom random(6);
    for (int i = 0; i < 200; ++i)
    {
        const float t = random.Range(begin, end);
        const float inside = curve.Evaluate(t);
        const float wrapped = curve.Evaluate(t - (end - begin));
        // Shifting and wrapping the time rounds it slightly, and a steep segment magnifies that,
        // so the tolerance is wider than elsewhere.
        EXPECT_NEAR(wrapped, inside, 2e-3f) << t;
    }
}

TEST(AnimationCurveTest, EditsInvalidateTheCaches)
{
    AnimationCurve ramp = MakeRamp(kInternalWrapModeClamp, kInternalWrapModeClamp);
    ramp.AddKey(Keyframe(2.0f, 0.0f));
    EXPECT_NEAR(ramp.Evaluate(0.5f), 0.5f, 1e-6f);

    // The evaluation above filled the cache for 0 .. 1. With the first key gone, 0.5 lies before
    // the range and clamps to 1; a stale cache would still answer 0.5.
    ramp.RemoveKeys(0, 1); // now (1, 1) .. (2, 0)
    EXPECT_EQ(ramp.Evaluate(0.5f), 1.0f);

    AnimationCurve scaled = MakeRamp(kInternalWrapModeClamp, kInternalWrapModeClamp);
    // Evaluated before scaling on purpose, so that there is a cached segment to invalidate.
    EXPECT_NEAR(scaled.Evaluate(0.5f), 0.5f, 1e-6f);
    scaled.ScaleTime(2.0f);
    EXPECT_EQ(scaled.GetKey(1).time, 2.0f);
    // Stretching time by 2 halves the slopes, which keeps the ramp straight: 0.5 now gives 0.25
    // and 1.5 gives 0.75.
    EXPECT_EQ(scaled.GetKey(1).inSlope, 0.5f);
    EXPECT_NEAR(scaled.Evaluate(0.5f), 0.25f, 1e-6f);
    EXPECT_NEAR(scaled.Evaluate(1.5f), 0.75f, 1e-6f);
}

TEST(AnimationCurveTest, RemoveKeysClampsItsRange)
{
    AnimationCurve curve = MakeCurve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2)});
    // The range is begin and end, with the end cut to the key count: keys 1 and 2 go. A begin past
    // the last key, as in the next call, removes nothing.
    curve.RemoveKeys(1, 99);
    EXPECT_EQ(curve.GetKeyCount(), 1u);
    curve.RemoveKeys(5, 2);
    EXPECT_EQ(curve.GetKeyCount(), 1u);
}

TEST(AnimationCurveTest, RemoveNonFiniteKeysDropsBadTimesAndValues)
{
    AnimationCurve curve;
    // One bad key of each kind: a NaN value, an infinite time and an infinite value. The two good
    // keys must survive in their order.
    const Keyframe keys[5] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, std::nanf("")), Keyframe(2.0f, 3.0f),
                              Keyframe(kFloatInfinity, 4.0f), Keyframe(5.0f, -kFloatInfinity)};
    curve.Assign(keys, keys + 5);
    curve.RemoveNonFiniteKeys();
    ASSERT_EQ(curve.GetKeyCount(), 2u);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 3.0f);
}

TEST(AnimationCurveTest, VectorCurvesEvaluateEachComponentOnItsOwn)
{
    AnimationCurveVec3 curve;
    const float inf = kFloatInfinity;
    // Only y has an infinite slope, so it steps while x and z in the same segment still follow
    // their cubics.
    const KeyframeTpl<Vector3f> keys[2] = {
        KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 10, 0), Vector3f(0, 0, 0), Vector3f(1, inf, 0)),
        KeyframeTpl<Vector3f>(1.0f, Vector3f(1, 20, 2), Vector3f(1, 0, 0), Vector3f(0, 0, 0)),
    };
    curve.Assign(keys, keys + 2);
    const Vector3f value = curve.Evaluate(0.5f);
    EXPECT_NEAR(value.x, 0.5f, 1e-6f);     // linear
    EXPECT_EQ(value.y, 10.0f);             // stepped
    EXPECT_NEAR(value.z, 1.0f, 1e-6f);     // smooth step of 0 .. 2
    // No wrap mode was set, so this also shows that a new curve holds its last key's value
    // afterwards, the stepped component included.
    EXPECT_EQ(curve.Evaluate(7.0f), Vector3f(1, 20, 2));

    AnimationCurveQuat rotations;
    const KeyframeTpl<Quaternionf> qkeys[2] = {KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)),
                                               KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 0, 1, 0))};
    rotations.Assign(qkeys, qkeys + 2);
    const Quaternionf mid = rotations.Evaluate(1.0f);
    // With flat slopes the midpoint is the plain average of each component, (0 + 1) / 2 for z and
    // for w. The result is not of unit length, so Evaluate does not normalise rotations.
    EXPECT_NEAR(mid.z, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.w, 0.5f, 1e-6f);
}
} // namespace
