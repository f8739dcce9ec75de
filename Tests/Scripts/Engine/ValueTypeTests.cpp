/*
 * Checks the script-side vectors, quaternions, matrices, rects, rays and scalar functions mostly
 * at their edges: thresholds, NaN, signed zero, swapped bounds and indices out of range. The tests
 * call the functions straight from C++ with plain structs, and box a value only where Equals takes
 * an object. The fixtures add nothing to ScriptEngineTest and only group the cases. The global
 * random generator outlives a case, so the case that draws from it seeds it first.
 */
#include <cmath>
#include <limits>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Random.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
// NaN compares unequal even to itself, so a row can use it as input but a NaN result needs
// std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <typename T>
VurdelObject* Boxed(T value)
{
    // Equals takes an object, so the struct has to be wrapped in one of its own class; that class
    // is what Equals can tell types apart by.
    return vurdel::Box(vurdel::ClassOf<T>(), &value);
}

// Exact on purpose: the script == operators accept small differences and would hide a wrong last
// digit. Zero and negative zero still count as the same, and a NaN component makes the result
// false.
bool Same(Vector3_t a, Vector3_t b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion_t a, Quaternion_t b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

class VectorTest : public ScriptEngineTest
{
};

TEST_F(VectorTest, NormalisesAboveTheThresholdOnly)
{
    // The threshold itself still gives zero: a length of 1e-5 is dropped while 2e-5 is scaled up
    // to 1. The NaN row gives zero too, so a bad length does not spread into the result.
    struct Case
    {
        Vector3_t input, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}},
        {{1e-5f, 0, 0}, {0, 0, 0}},
        {{2e-5f, 0, 0}, {1, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{kNaN, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Same(Vector3_Normalize(c.input), c.expected)) << c.input.x << " " << c.input.y;
        // Without z the length would change, so a row such as (0, 3, 4) has no two-component
        // counterpart.
        if (c.input.z != 0)
            continue;
        Vector2_t v2{c.input.x, c.input.y};
        Vector2_Normalize(&v2);
        EXPECT_EQ(v2.x, c.expected.x);
        EXPECT_EQ(v2.y, c.expected.y);
    }
}

TEST_F(VectorTest, OperatorsCompareApproximatelyAndEqualsExactly)
{
    // The operators accept a distance of 5e-6 and refuse 2e-5. Equals goes component by component
    // with no tolerance, but takes NaN as equal to NaN, which the operators do not.
    struct Case
    {
        Vector3_t a, b;
        bool equality, equals;
    } cases[] = {
        {{0, 0, 0}, {5e-6f, 0, 0}, true, false},
        {{0, 0, 0}, {2e-5f, 0, 0}, false, false},
        {{1, 2, 3}, {1, 2, 3}, true, true},
        {{kNaN, 0, 0}, {kNaN, 0, 0}, false, true},
        {{0, 0, 0}, {-0.0f, 0, 0}, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vector3_op_Equality(c.a, c.b), c.equality) << c.b.x;
        EXPECT_EQ(Vector3_op_Inequality(c.a, c.b), !c.equality) << c.b.x;
        Vector3_t a = c.a;
        EXPECT_EQ(Vector3_Equals(&a, Boxed(c.b)), c.equals) << c.b.x;
        // With w zero on both sides the four-component operator has to agree with the
        // three-component one in every row.
        Vector4_t a4{c.a.x, c.a.y, c.a.z, 0};
        EXPECT_EQ(Vector4_op_Equality(a4, Vector4_t{c.b.x, c.b.y, c.b.z, 0}), c.equality);
    }
    Vector3_t v{1, 2, 3};
    // Matching leading numbers are not enough: an object of another class, or null, is unequal and
    // raises nothing.
    EXPECT_FALSE(Vector3_Equals(&v, Boxed(Vector4_t{1, 2, 3, 0})));
    EXPECT_FALSE(Vector3_Equals(&v, nullptr));
}

TEST_F(VectorTest, LengthsClampingAndInterpolation)
{
    // The length of (3, 4, 0) is 5, so a limit of 2.5 halves each component, while a limit equal
    // to the length leaves the vector alone.
    EXPECT_TRUE(Same(Vector3_ClampLength({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Same(Vector3_ClampLength({3, 4, 0}, 5), {3, 4, 0}));
    // The fraction is held to 0..1, so 2 gives the end and -1 the start, not points beyond them.
    EXPECT_TRUE(Same(Vector3_Lerp({1, 2, 3}, {5, 6, 7}, 2), {5, 6, 7}));
    EXPECT_TRUE(Same(Vector3_Lerp({1, 2, 3}, {5, 6, 7}, -1), {1, 2, 3}));
    EXPECT_EQ(Vector3_Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    // Each component fits a float, but the length, about 4.2e38, is above the largest float (about
    // 3.4e38) and becomes infinity.
    EXPECT_TRUE(std::isinf(Vector3_Magnitude({3e38f, 3e38f, 0})));
    EXPECT_TRUE(Same(Vector2_op_Implicit_ToVector3(Vector2_op_Implicit_FromVector3({1, 2, 3})), {1, 2, 0}));
}

TEST_F(VectorTest, IndexersRejectOtherIndices)
{
    Vector3_t v{1, 2, 3};
    Vector3_set_Item(&v, 2, 9);
    EXPECT_EQ(Vector3_get_Item(&v, 2), 9.0f);
    // Each row tries an index just past the end or -1. The calls are stored as functions so that
    // the loop can run each one inside the catcher.
    struct Case
    {
        std::function<void()> call;
    } cases[] = {
        {[&] { Vector3_get_Item(&v, 3); }},
        {[&] { Vector3_set_Item(&v, -1, 0); }},
        {[] { Vector2_t w{}; Vector2_get_Item(&w, 2); }},
        {[] { Vector4_t w{}; Vector4_set_Item(&w, 4, 0); }},
        {[] { Matrix4x4_t m{}; Matrix4x4_GetColumn(&m, 4); }},
        {[] { Matrix4x4_t m{}; Matrix4x4_GetColumn(&m, -1); }},
    };
    for (const Case& c : cases)
    {
        const CaughtScriptingException caught = CatchScriptingException(c.call);
        EXPECT_EQ(caught.className, "System.IndexOutOfRangeException");
        EXPECT_FALSE(caught.message.empty());
    }
    // The refused write at -1 must leave the vector as the valid write of 9 left it.
    EXPECT_TRUE(Same(v, {1, 2, 9}));
}

TEST_F(VectorTest, ConstantsAreCopies)
{
    // The getter returns by value; if it handed out shared storage, writing x here would change
    // zero for every later caller.
    Vector3_t zero = Vector3_get_zero();
    zero.x = 5;
    EXPECT_TRUE(Same(Vector3_get_zero(), {0, 0, 0}));
    EXPECT_TRUE(Same(Vector3_get_back(), {0, 0, -1}));
    EXPECT_EQ(Vector2_get_up().y, 1.0f);
}

TEST_F(VectorTest, HashesCombineBitPatterns)
{
    Vector3_t v{1, 2, 3};
    // The bits of 1, 2 and 3 are mixed as x ^ (y << 2) ^ (z >> 2). The shift pushes the only set
    // bit of 2.0 out, so the result is 0x3F800000 ^ 0x10100000 = 0x2F900000. Unsigned operands
    // keep that overflow defined.
    const int32_t expected = static_cast<int32_t>(0x3F800000u ^ (0x40000000u << 2) ^ (0x40400000u >> 2));
    EXPECT_EQ(Vector3_GetHashCode(&v), expected);
    Vector3_t zero{0, 0, 0}, negativeZero{-0.0f, 0, 0};
    // The two zeros differ in the sign bit, and the hash reads bits, not values.
    EXPECT_NE(Vector3_GetHashCode(&zero), Vector3_GetHashCode(&negativeZero));
    Vector4_t w{0, 0, 0, -1};
    // The shift is done on the signed value, so the sign bit is copied in: 0xBF800000 becomes
    // 0xDFC00000, where an unsigned shift would give 0x5FC00000.
    EXPECT_EQ(Vector4_GetHashCode(&w), static_cast<int32_t>(0xBF800000) >> 1);
}

TEST_F(VectorTest, ToStringFormatsEachComponentInOrder)
{
    Vector3_t v{1, 2.25f, -3};
    // One decimal is printed, and the half in 2.25 rounds away from zero to 2.3.
    EXPECT_EQ(Text(Vector3_ToString(&v)), "(1.0, 2.3, -3.0)");
    Vector2_t v2{0.5f, 4};
    EXPECT_EQ(Text(Vector2_ToString(&v2)), "(0.5, 4.0)");
    Vector4_t v4{1, 2, 3, 4};
    Quaternion_t q{1, 2, 3, 4};
    EXPECT_EQ(Text(Vector4_ToString(&v4)), Text(Quaternion_ToString(&q)));
}

class QuaternionTest : public ScriptEngineTest
{
};

TEST_F(QuaternionTest, ThroughTheRegisteredInternalCalls)
{
    EXPECT_TRUE(Quaternion_op_Equality(Quaternion_Euler(0, 90, 0), Quaternion_AngleAxis(90, {0, 1, 0})));
    const Quaternion_t q{1, 2, 3, 4};
    // The inverse only negates x, y and z and does not divide by the squared length. For this q
    // the product is therefore 1 + 4 + 9 + 16 = 30 in w, not 1.
    EXPECT_TRUE(Same(Quaternion_Inverse(q), {-1, -2, -3, 4}));
    EXPECT_TRUE(Same(Quaternion_op_Multiply(q, Quaternion_Inverse(q)), {0, 0, 0, 30}));
    const Quaternion_t b = Quaternion_AngleAxis(40, {1, 0, 0});
    // A fraction of 1.5 is held to 1, so the result is b itself, up to rounding.
    const Quaternion_t lerped = Quaternion_Lerp(Quaternion_get_identity(), b, 1.5f);
    EXPECT_NEAR(Quaternion_Dot(lerped, b), 1.0f, 1e-6f);
}

TEST_F(QuaternionTest, ZeroLookRotationLogsAndGivesIdentity)
{
    // The capture has to exist before the call, or the message would go by uncounted.
    CapturedLog log;
    EXPECT_TRUE(Same(Quaternion_LookRotation1({0, 0, 0}), {0, 0, 0, 1}));
    EXPECT_EQ(log.CountContaining("Look rotation viewing vector is zero"), 1u);
}

TEST_F(QuaternionTest, ProductsAndComparisons)
{
    const Quaternion_t q = Quaternion_AngleAxis(30, {0, 0, 1});
    // Negating all four numbers describes the same rotation, yet the operators treat the two as
    // different.
    EXPECT_TRUE(Quaternion_op_Inequality(q, {-q.x, -q.y, -q.z, -q.w}));
    const Vector3_t p{1, 2, 3};
    EXPECT_TRUE(Same(Quaternion_op_MultiplyVector({0, 0, 0, 1}, p), p));
    // With x, y and z zero, w has nothing to act on, so a w of 2 does not scale the vector. The
    // product below is not normalised either: 2 * 2 stays 4.
    EXPECT_TRUE(Same(Quaternion_op_MultiplyVector({0, 0, 0, 2}, p), p));
    EXPECT_TRUE(Same(Quaternion_op_Multiply({0, 0, 0, 2}, {0, 0, 0, 2}), {0, 0, 0, 4}));
    Quaternion_t self{1, 2, 3, 4};
    EXPECT_FALSE(Quaternion_Equals(&self, Boxed(Vector4_t{1, 2, 3, 4})));
    EXPECT_TRUE(Quaternion_Equals(&self, Boxed(Quaternion_t{1, 2, 3, 4})));
}

class MathfTest : public ScriptEngineTest
{
};

TEST_F(MathfTest, ScalarFunctions)
{
    // Halves round to the even neighbour (2.5 to 2, 3.5 to 4). Clamp with swapped bounds tests the
    // lower one first: 5 < 10 gives 10, while 15 passes that and is cut to 0. A negative step in
    // StepTowards moves away from the target. Repeat(-1, 3) wraps up to 2, and a whole multiple of
    // the length gives 0. Integer conversion saturates at the top and turns NaN into 0.
    struct Case
    {
        const char* what;
        float actual, expected;
    } cases[] = {
        {"Round(2.5)", Mathf_Round(2.5f), 2},
        {"Round(3.5)", Mathf_Round(3.5f), 4},
        {"Round(-2.5)", Mathf_Round(-2.5f), -2},
        {"Round(-2.6)", Mathf_Round(-2.6f), -3},
        {"RoundToInt(-3.5)", static_cast<float>(Mathf_RoundToInt(-3.5f)), -4},
        {"Sign(0)", Mathf_Sign(0.0f), 1},
        {"Sign(-0)", Mathf_Sign(-0.0f), 1},
        {"Clamp(5, 10, 0)", Mathf_Clamp(5, 10, 0), 10},
        {"Clamp(15, 10, 0)", Mathf_Clamp(15, 10, 0), 0},
        {"Clamp int(5, 10, 0)", static_cast<float>(Mathf_ClampInt(5, 10, 0)), 10},
        {"Lerp(0, 10, 2)", Mathf_Lerp(0, 10, 2), 10},
        {"InverseLerp(3, 3, 7)", Mathf_InverseLerp(3, 3, 7), 0},
        {"StepTowards(0, 10, 3)", Mathf_StepTowards(0, 10, 3), 3},
        {"StepTowards(0, 2, 3)", Mathf_StepTowards(0, 2, 3), 2},
        {"StepTowards(0, 10, -3)", Mathf_StepTowards(0, 10, -3), -3},
        {"Repeat(-1, 3)", Mathf_Repeat(-1, 3), 2},
        {"Repeat(7.5, 2.5)", Mathf_Repeat(7.5f, 2.5f), 0},
        {"CeilToInt(1e20)", static_cast<float>(Mathf_CeilToInt(1e20f)), 2147483647.0f},
        {"FloorToInt(NaN)", static_cast<float>(Mathf_FloorToInt(kNaN)), 0},
        {"Epsilon", Mathf_get_Epsilon(), std::numeric_limits<float>::min()},
        {"GammaToLinearSpace(1)", Mathf_GammaToLinearSpace(1), 1},
        {"LinearToGammaSpace(0)", Mathf_LinearToGammaSpace(0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // NaN fails both bound comparisons and comes back unchanged; it stands outside the table
    // because EXPECT_EQ cannot match it.
    EXPECT_TRUE(std::isnan(Mathf_Clamp01(kNaN)));
}

TEST_F(MathfTest, ApproximatelyHasARelativeToleranceAndATinyFloor)
{
    // Around 1 the tolerance lies near one part in a million. Next to zero a relative tolerance
    // shrinks to almost nothing, so the 1e-38 case passes only through the fixed floor, which
    // 1e-36 exceeds.
    EXPECT_TRUE(Mathf_Approximately(1.0f, 1.0000009f));
    EXPECT_FALSE(Mathf_Approximately(1.0f, 1.000002f));
    EXPECT_TRUE(Mathf_Approximately(0.0f, 1e-38f));
    EXPECT_FALSE(Mathf_Approximately(0.0f, 1e-36f));
}

TEST_F(MathfTest, SmoothApproachStopsAtTheTarget)
{
    // The speed limit moves the target in: smoothTime 0 acts as 0.0001.
    float velocity = 0;
    // The reach is speed times smooth time, 1000 * 0.0001 = 0.1, and a step of 1 second is long
    // enough to cover it all.
    EXPECT_FLOAT_EQ(Mathf_SmoothApproach(0, 10, &velocity, 0, 1000, 1), 0.1f);
    // A starting velocity of 100 would carry the value past 1; it is stopped there and the
    // velocity cleared, so the next step does not overshoot again.
    velocity = 100;
    EXPECT_EQ(Mathf_SmoothApproach(0, 1, &velocity, 1, 1000, 1), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 0;
    const float step = Mathf_SmoothApproach(0, 10, &velocity, 1, 1000, 0.1f);
    EXPECT_GT(step, 0.0f);
    EXPECT_LT(step, 10.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(MathfTest, MatrixIsColumnMajorAndPrintsByRows)
{
    Matrix4x4_t m;
    // The arguments are columns, so the fourth holds the translation: (1, 2, 3) moves to (6, 8,
    // 10). In memory it starts at element 3 * 4 = 12, while in the text its 5 ends the first row.
    Matrix4x4_ctor(&m, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1});
    EXPECT_TRUE(Same(Matrix4x4_MultiplyPoint3x4(&m, {1, 2, 3}), {6, 8, 10}));
    EXPECT_EQ((&m.m00)[12], 5.0f);
    Matrix4x4_t identity = Matrix4x4_get_identity();
    EXPECT_TRUE(Same(Matrix4x4_MultiplyPoint3x4(&identity, {1, 2, 3}), {1, 2, 3}));
    EXPECT_TRUE(Matrix4x4_Equals(&identity, Boxed(Matrix4x4_get_identity())));
    EXPECT_FALSE(Matrix4x4_Equals(&identity, Boxed(m)));
    const std::string text = Text(Matrix4x4_ToString(&m));
    EXPECT_EQ(text.substr(0, text.find('\n')), "1.00000\t0.00000\t0.00000\t5.00000");
}

class RectTest : public ScriptEngineTest
{
};

TEST_F(RectTest, ContainsIsHalfOpenAndOverlapsIsStrict)
{
    Rect_t r{0, 0, 10, 10};
    struct Case
    {
        Vector2_t point;
        bool inside;
    } cases[] = {{{0, 0}, true}, {{9.99f, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.01f, 5}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Rect_Contains(&r, c.point), c.inside) << c.point.x << " " << c.point.y;
    // With a width of -10 the left edge is 10 and the right edge 0, so no x can lie between them.
    // Only the overlap test asked to allow inverse rects puts the edges in order first.
    Rect_t negative{10, 0, -10, 10};
    EXPECT_FALSE(Rect_Contains(&negative, {5, 5}));
    // Rects that merely share the edge at x = 10 do not overlap.
    EXPECT_FALSE(Rect_Overlaps(&r, {10, 0, 10, 10}));
    EXPECT_TRUE(Rect_Overlaps(&r, {9, 0, 10, 10}));
    EXPECT_FALSE(Rect_OverlapsInverse(&negative, r, false));
    EXPECT_TRUE(Rect_OverlapsInverse(&negative, r, true));
}

TEST_F(RectTest, EdgeSettersAndEquality)
{
    Rect_t r{0, 0, 10, 10};
    // Setting one edge leaves the opposite edge in place, so the width changes: 10 - 4 = 6 here,
    // and 4 for the right edge below.
    Rect_set_xMin(&r, 4);
    EXPECT_TRUE(Rect_op_Equality(r, {4, 0, 6, 10}));
    r = {0, 0, 10, 10};
    Rect_set_xMax(&r, 4);
    EXPECT_TRUE(Rect_op_Equality(r, {0, 0, 4, 10}));
    Rect_t nan{kNaN, 0, 0, 0};
    EXPECT_FALSE(Rect_op_Equality(nan, nan));
    EXPECT_TRUE(Rect_Equals(&nan, Boxed(nan)));
    EXPECT_EQ(Text(Rect_ToString(&r)), "(x:0.00, y:0.00, width:4.00, height:10.00)");
}

TEST_F(RectTest, RayNormalisesItsDirectionAndKeepsAZeroOne)
{
    Ray_t ray;
    Ray_ctor(&ray, {1, 2, 3}, {0, 0, 5});
    EXPECT_TRUE(Same(ray.direction, {0, 0, 1}));
    // A zero direction has no length to divide by and stays zero, so every distance along the ray
    // gives its origin.
    Ray_ctor(&ray, {1, 2, 3}, {0, 0, 0});
    EXPECT_TRUE(Same(ray.direction, {0, 0, 0}));
    EXPECT_TRUE(Same(Ray_PointAlong(&ray, 100), {1, 2, 3}));
    EXPECT_EQ(Text(Ray_ToString(&ray)), "Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 0.0)");
    IntRange_t range{2147483647, 1};
    // The end is a sum that wraps: 2147483647 + 1 becomes the lowest int, written as a subtraction
    // because 2147483648 does not fit an int literal.
    EXPECT_EQ(IntRange_get_end(&range), -2147483647 - 1);
}

TEST_F(RectTest, RandomRangesThroughTheInternalCalls)
{
    GetGlobalRandom().SetSeed(7);
    // A copy, not a reference, so that it keeps the state from before the call with equal bounds.
    const Rand before = GetGlobalRandom();
    EXPECT_EQ(Random_RangeInt(3, 3), 3);
    EXPECT_EQ(GetGlobalRandom().w, before.w);
    EXPECT_EQ(Random_Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 200; ++i)
    {
        // The first bound is included and the second is not, even when they are swapped: 5 down to
        // 2 gives 5, 4 or 3.
        const int32_t crossed = Random_RangeInt(5, 2);
        EXPECT_TRUE(crossed >= 3 && crossed <= 5) << crossed;
        EXPECT_EQ(Random_RangeInt(0, 1), 0);
        const float f = Random_Range(1.0f, 2.0f);
        // Floats go the other way round: the lower bound is left out and the upper one may be
        // drawn.
        EXPECT_TRUE(f > 1.0f && f <= 2.0f) << f;
    }
}
}
