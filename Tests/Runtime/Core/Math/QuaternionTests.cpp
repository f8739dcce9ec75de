/*
 * Checks quaternion products and conversions to and from matrices, Euler angles, look directions
 * and vector pairs, and finally interpolation. Results are mostly judged by what they do to a
 * vector, or up to sign, because q and -q describe the same rotation. Parameterized suites cover
 * the branches that depend on the input: the largest diagonal element, the six Euler orders,
 * degenerate look directions and opposite vectors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// The axis may have any length but zero. It is scaled by the sine of half the angle, with the
// cosine in w, which gives a unit quaternion.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const Vector3f a = Normalize(axis) * std::sin(angle * 0.5f);
    return Quaternionf(a.x, a.y, a.z, std::cos(angle * 0.5f));
}

TEST(QuaternionTest, TheRightmostFactorOfAProductRotatesFirst)
{
    const Quaternionf aboutX = AxisAngle(Vector3f::xAxis, kPI * 0.5f);
    const Quaternionf aboutY = AxisAngle(Vector3f::yAxis, kPI * 0.5f);
    const Vector3f v(0, 1, 0);
    // X first: y -> z; then Y: z -> x.
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(aboutY * aboutX, v), Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(aboutY * aboutX, v), RotateVectorByQuat(aboutY, RotateVectorByQuat(aboutX, v)), 1e-6f));
    // Y first leaves (0, 1, 0) alone, then X takes it to z, so swapping the factors gives a
    // different result.
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(aboutX * aboutY, v), Vector3f(0, 0, 1), 1e-6f));
}

TEST(QuaternionTest, MatrixFormRotatesLikeTheQuaternion)
{
    TestRandom random(21);
    for (int i = 0; i < 20; ++i)
    {
        const Quaternionf q = random.Rotation();
        const Vector3f v = random.Vector(-3, 3);
        Matrix3x3f m3;
        Matrix4x4f m4;
        QuaternionToMatrix(q, m3);
        QuaternionToMatrix(q, m4);
        EXPECT_TRUE(VectorNear(m3.MultiplyVector3(v), RotateVectorByQuat(q, v), 1e-5f));
        EXPECT_TRUE(VectorNear(m4.MultiplyPoint3(v), RotateVectorByQuat(q, v), 1e-5f));
        EXPECT_EQ(m4.GetPosition(), Vector3f::zero);
    }
}

struct MatrixToQuaternionCase
{
    const char* name;
    Quaternionf rotation;
};

class MatrixToQuaternionTest : public ::testing::TestWithParam<MatrixToQuaternionCase>
{
};

// Covers the positive-trace path and each choice of largest diagonal element.
TEST_P(MatrixToQuaternionTest, RoundTripsEveryBranch)
{
    // The table entries are not all of unit length; SmallRotation has a squared length of 0.95.
    const Quaternionf q = Normalize(GetParam().rotation);
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Quaternionf back;
    MatrixToQuaternion(m, back);
    // Compared up to sign, since a matrix cannot tell q from -q.
    EXPECT_TRUE(SameRotation(back, q, 1e-5f));
    EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
}

// A half turn about x has the diagonal (1, -1, -1) and so a trace of -1, which leads to the choice
// of largest element. In NearHalfTurnXY, 0.7 and 0.69 make that choice close.
INSTANTIATE_TEST_SUITE_P(Branches, MatrixToQuaternionTest,
                         ::testing::Values(MatrixToQuaternionCase{"SmallRotation", Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)},
                                           MatrixToQuaternionCase{"HalfTurnX", Quaternionf(1, 0, 0, 0)},
                                           MatrixToQuaternionCase{"HalfTurnY", Quaternionf(0, 1, 0, 0)},
                                           MatrixToQuaternionCase{"HalfTurnZ", Quaternionf(0, 0, 1, 0)},
                                           MatrixToQuaternionCase{"NearHalfTurnXY", Quaternionf(0.7f, 0.69f, 0.1f, 0.05f)},
                                           MatrixToQuaternionCase{"NearHalfTurnZ", Quaternionf(0.1f, -0.2f, 0.95f, 0.02f)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Application order of each rotation order, axis indices.
constexpr int kApplication[kRotationOrderCount][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};

class EulerOrderTest : public ::testing::TestWithParam<int>
{
};

TEST_P(EulerOrderTest, AppliesTheAxesInTheOrderItsNameSays)
{
    const int order = GetParam();
    const Vector3f euler(0.4f, -0.7f, 1.2f);
    const Quaternionf q = EulerToQuaternion(euler, order);
    const Vector3f v(0.3f, -1.1f, 2.0f);
    Vector3f expected = v;
    // Angles are indexed by axis and not by position in the order. For order 1 the axes are 0, 2,
    // 1, so x turns first, then z, then y.
    for (int axis : kApplication[order])
        expected = AxisRotation(axis, euler[axis]).MultiplyVector3(expected);
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, v), expected, 1e-5f));
}

TEST_P(EulerOrderTest, QuaternionToEulerInvertsEulerToQuaternion)
{
    const int order = GetParam();
    TestRandom random(100 + order);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f euler = random.Vector(-3.0f, 3.0f);
        // Angles come back unchanged only within their principal ranges. The middle one must stay
        // inside plus or minus pi/2, about 1.571, and keeps some distance because the arcsine is
        // imprecise near its ends; the other two must stay inside plus or minus pi.
        euler[kApplication[order][1]] = random.Range(-1.4f, 1.4f);
        const Vector3f back = QuaternionToEuler(EulerToQuaternion(euler, order), order);
        EXPECT_TRUE(VectorNear(back, euler, 2e-4f)) << "order " << order;
    }
}

// With the middle angle at a quarter turn, the first and last axes coincide and only a sum or
// difference of their angles is defined. The convention is to set the last to 0, so the first
// becomes 0.2 or 0.8 here, depending on order and sign.
TEST_P(EulerOrderTest, GimbalLockPutsTheWholeRotationOnTheFirstAxis)
{
    const int order = GetParam();
    const int first = kApplication[order][0], middle = kApplication[order][1], last = kApplication[order][2];
    for (float sign : {1.0f, -1.0f})
    {
        Vector3f euler;
        euler[first] = 0.5f;
        euler[middle] = sign * kPI * 0.5f;
        euler[last] = -0.3f;
        const Quaternionf q = EulerToQuaternion(euler, order);
        const Vector3f back = QuaternionToEuler(q, order);
        EXPECT_FLOAT_EQ(back[middle], sign * kPI * 0.5f);
        EXPECT_EQ(back[last], 0.0f);
        // The individual angles differ from the input, so the rotations are compared instead.
        EXPECT_TRUE(SameRotation(EulerToQuaternion(back, order), q, 1e-5f)) << "order " << order << " sign " << sign;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, EulerOrderTest, ::testing::Range(0, static_cast<int>(kRotationOrderCount)));

TEST(EulerTest, OrdersOutsideTheTableGiveZero)
{
    // An unknown order gives the all-zero quaternion, which is not a rotation and differs from
    // identity.
    EXPECT_EQ(EulerToQuaternion(Vector3f(1, 2, 3), 6), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(EulerToQuaternion(Vector3f(1, 2, 3), -1), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(QuaternionToEuler(Quaternionf::identity, 7), Vector3f::zero);
}

struct LookRotationCase
{
    const char* name;
    Vector3f forward;
    Vector3f up;
    bool succeeds;
};

class LookRotationTest : public ::testing::TestWithParam<LookRotationCase>
{
};

TEST_P(LookRotationTest, BuildsARightHandedBasisOrFailsToIdentity)
{
    const LookRotationCase& c = GetParam();
    // Filled with nines so that a basis left unwritten cannot pass for identity.
    Matrix3x3f basis(Vector3f(9, 9, 9), Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    ASSERT_EQ(LookRotationToBasis(c.forward, c.up, basis), c.succeeds);
    if (!c.succeeds)
    {
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(basis[i], Matrix3x3f::identity[i]);
        // The two functions differ on failure: the basis is reset to identity, while the
        // quaternion keeps whatever it held.
        Quaternionf q(5, 5, 5, 5);
        EXPECT_FALSE(LookRotationToQuaternion(c.forward, c.up, q));
        EXPECT_EQ(q, Quaternionf(5, 5, 5, 5));
        return;
    }
    const Vector3f forward = Normalize(c.forward);
    EXPECT_TRUE(VectorNear(basis.GetColumn(2), forward, 1e-6f));
    // Columns are right, up and forward. For forward (1, 0, 0) and up (0, 1, 0), the right column
    // is up cross forward = (0, 0, -1).
    EXPECT_TRUE(VectorNear(basis.GetColumn(0), Cross(basis.GetColumn(1), basis.GetColumn(2)), 1e-6f));
    // The new up lies in the plane of up and forward, on up's side.
    EXPECT_NEAR(Dot(basis.GetColumn(1), Cross(c.up, forward)), 0.0f, 1e-5f);
    EXPECT_GT(Dot(basis.GetColumn(1), c.up), 0.0f);
    EXPECT_NEAR(SqrMagnitude(basis.GetColumn(0)), 1.0f, 1e-6f);

    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(c.forward, c.up, q));
    EXPECT_TRUE(VectorNear(RotateVectorByQuat(q, Vector3f::zAxis), forward, 1e-5f));
}

// The failing cases leave no sideways direction, because up cross forward is zero when either is
// zero or both are parallel. A forward of length 1e-6 already counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookRotationTest,
    ::testing::Values(LookRotationCase{"AlongZ", Vector3f(0, 0, 5), Vector3f(0, 1, 0), true},
                      LookRotationCase{"AlongX", Vector3f(1, 0, 0), Vector3f(0, 1, 0), true},
                      LookRotationCase{"TiltedUp", Vector3f(1, 2, 3), Vector3f(0.2f, 1, 0), true},
                      LookRotationCase{"ZeroForward", Vector3f(0, 0, 1e-6f), Vector3f(0, 1, 0), false},
                      LookRotationCase{"ForwardAlongUp", Vector3f(0, 3, 0), Vector3f(0, 1, 0), false},
                      LookRotationCase{"ForwardAgainstUp", Vector3f(0, -1, 0), Vector3f(0, 2, 0), false},
                      LookRotationCase{"ZeroUp", Vector3f(0, 0, 1), Vector3f(0, 0, 0), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FromToCase
{
    const char* name;
    Vector3f from;
    Vector3f to;
};

class FromToRotationTest : public ::testing::TestWithParam<FromToCase>
{
};

TEST_P(FromToRotationTest, CarriesFromOntoToWithAProperRotation)
{
    // Both vectors are brought to unit length before the calls.
    const Vector3f from = Normalize(GetParam().from), to = Normalize(GetParam().to);
    Matrix3x3f m;
    FromToRotation(from, to, m);
    EXPECT_TRUE(VectorNear(m.MultiplyVector3(from), to, 1e-5f));
    // Reaching the target is not enough: negating all axes would carry a vector onto its opposite
    // too, but has determinant -1. Determinant 1 together with a transpose that is the inverse
    // leaves just rotations.
    EXPECT_NEAR(Determinant(Matrix4x4f(m)), 1.0f, 1e-5f);
    Matrix3x3f product = m;
    Matrix3x3f transposed = m;
    product *= transposed.Transpose();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], Matrix3x3f::identity[i], 1e-5f);

    EXPECT_TRUE(VectorNear(RotateVectorByQuat(FromToQuaternion(from, to), from), to, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Cases, FromToRotationTest,
                         ::testing::Values(FromToCase{"Same", Vector3f(1, 2, 3), Vector3f(1, 2, 3)},
                                           FromToCase{"QuarterTurn", Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                                           FromToCase{"General", Vector3f(1, -2, 0.5f), Vector3f(-3, 1, 2)},
                                           FromToCase{"OppositeX", Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
                                           FromToCase{"OppositeY", Vector3f(0, 1, 0), Vector3f(0, -1, 0)},
                                           FromToCase{"OppositeZ", Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
                                           FromToCase{"OppositeSkew", Vector3f(1, 2, 3), Vector3f(-1, -2, -3)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromToRotationTest, OppositeVectorsGiveAHalfTurnAboutAPerpendicularAxis)
{
    Matrix3x3f m;
    // from x crossed with x is zero, so the axis comes from y: x cross y = z.
    FromToRotation(Vector3f::xAxis, -Vector3f::xAxis, m);
    // A half turn about z negates x and y and keeps z.
    const float expected[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6f);

    const Quaternionf q = FromToQuaternion(Vector3f::zAxis, -Vector3f::zAxis);
    // The cosine of half of a half turn is 0. The sign of y is left open, because either sense of
    // turning gives the same rotation.
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    EXPECT_NEAR(Abs(q.y), 1.0f, 1e-6f); // z cross x = y
}

TEST(SlerpTest, InterpolatesAlongTheShorterArc)
{
    const Quaternionf a = Quaternionf::identity;
    const Quaternionf b = AxisAngle(Vector3f::zAxis, kPI * 0.5f);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.0f), a, 1e-6f));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 1.0f), b, 1e-6f));
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), AxisAngle(Vector3f::zAxis, kPI * 0.25f), 1e-6f));
    // A quarter of the 90 degree arc is 22.5 degrees, or pi / 8, so the angle grows in proportion
    // to t.
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.25f), AxisAngle(Vector3f::zAxis, kPI * 0.125f), 1e-6f));
    // -b is the same rotation; the result must not take the long way round.
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), AxisAngle(Vector3f::zAxis, kPI * 0.25f), 1e-6f));
}

TEST(SlerpTest, NearlyParallelInputsInterpolateLinearlyToAUnitQuaternion)
{
    const Quaternionf a = AxisAngle(Vector3f(1, 1, 0), 0.2f);
    const Quaternionf b = AxisAngle(Vector3f(1, 1, 0), 0.4f); // cos(0.1) > 0.95
    // Negating b makes the dot product about -0.995, so the sign has to be handled before the
    // closeness test for the linear path to be taken. At t = 0.5 normalized linear interpolation
    // meets the true arc, which is why 0.3 can be expected.
    const Quaternionf mid = Slerp(a, -b, 0.5f);
    EXPECT_NEAR(Magnitude(mid), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(mid, AxisAngle(Vector3f(1, 1, 0), 0.3f), 1e-5f));
}
} // namespace
