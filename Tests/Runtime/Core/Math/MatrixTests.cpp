/*
 * Fixes the conventions that the rest of the math relies on, then checks inversion, projection and
 * scale classification against them. Storage is column-major, vectors are multiplied from the
 * right, and the right-hand matrix of a product therefore acts first. Expected values come from
 * hand-worked numbers, from a slower equivalent route or from multiplying a matrix by its inverse.
 * Failed inversions are checked too, since they overwrite the output with zeros.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"

namespace
{
// Scale factors stay between 0.5 and 3, so the result can always be inverted without much loss of
// precision.
Matrix4x4f RandomAffine(TestRandom& random)
{
    Matrix4x4f m;
    m.SetTRS(random.Vector(-10, 10), random.Rotation(), random.Vector(0.5f, 3.0f));
    return m;
}

TEST(Matrix4x4Test, StorageIsColumnMajorWithTranslationInColumnThree)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_EQ(m.m_Data[12], 1.0f);
    EXPECT_EQ(m.m_Data[13], 2.0f);
    EXPECT_EQ(m.m_Data[14], 3.0f);
    EXPECT_EQ(m.Get(0, 3), 1.0f);
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(2, 3, 4), 0));
    // A direction is not moved by the translation, unlike the point above.
    EXPECT_TRUE(VectorNear(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1), 0));
}

TEST(Matrix4x4Test, BasisFormsPlaceVectorsInColumnsOrRows)
{
    const Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f columns, rows, positioned;
    columns.SetBasis(x, y, z);
    rows.SetBasisTransposed(x, y, z);
    positioned.SetBasis(x, y, z, p);
    EXPECT_EQ(columns.GetAxisY(), y);
    EXPECT_EQ(columns.GetPosition(), Vector3f::zero);
    EXPECT_EQ(rows.GetRow(2), Vector4f(7, 8, 9, 0));
    EXPECT_EQ(positioned.GetPosition(), p);
    EXPECT_EQ(positioned.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(Matrix4x4Test, TRSScalesTheRotatedColumnsAndMatchesTheProductOfItsParts)
{
    TestRandom random(7);
    for (int i = 0; i < 20; ++i)
    {
        const Vector3f t = random.Vector(-5, 5), s = random.Vector(0.1f, 4);
        const Quaternionf q = random.Rotation();
        Matrix4x4f trs, product, rotation, scale;
        trs.SetTRS(t, q, s);
        product.SetTranslate(t);
        rotation.SetTR(Vector3f::zero, q);
        scale.SetScale(s);
        // Translation * rotation * scale: a point is scaled first, then rotated, then moved.
        product.MultiplyInPlace(rotation).MultiplyInPlace(scale);
        EXPECT_TRUE(MatrixNear(trs, product, 1e-5f));

        Matrix4x4f scaled = rotation;
        // Scale multiplies from the right, so it stretches the columns: the z axis grows by s.z
        // alone, whatever the rotation.
        scaled.Scale(s);
        EXPECT_TRUE(VectorNear(scaled.GetAxisZ(), rotation.GetAxisZ() * s.z, 1e-6f));
    }
}

TEST(Matrix4x4Test, MultiplyInPlaceAppliesTheRightOperandFirst)
{
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(1, 0, 0));
    scale.SetScale(Vector3f(2, 2, 2));
    Matrix4x4f m = translate;
    m.MultiplyInPlace(scale);
    // (1, 1, 1) is doubled and then moved to (3, 2, 2). The opposite order would give (4, 2, 2).
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(3, 2, 2), 0));
}

TEST(Matrix4x4Test, MultiplyMatrices3x4IgnoresRowThreeAndSetsItAffine)
{
    TestRandom random(11);
    Matrix4x4f a = RandomAffine(random), b = RandomAffine(random);
    // Taken before row 3 is spoiled below, because the general product does use that row.
    Matrix4x4f expected = a;
    expected.MultiplyInPlace(b);
    a.Get(3, 1) = 5.0f; // garbage in row 3 must not leak into the affine product
    b.Get(3, 0) = -2.0f;
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    EXPECT_TRUE(MatrixNear(out, expected, 1e-4f));
    EXPECT_EQ(out.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(Matrix4x4Test, TransposeAndCompareApproximately)
{
    float data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = static_cast<float>(i);
    Matrix4x4f m(data);
    m.Transpose();
    // In column-major order m(0, 1) is data[4], so after transposing, 4 appears at (1, 0).
    EXPECT_EQ(m.Get(1, 0), 4.0f);
    EXPECT_EQ(m.Get(0, 1), 1.0f);
    Matrix4x4f near(data);
    near.Transpose();
    // 5 and 5.25 are exact in binary, so the difference is exactly 0.25 and shows that the
    // tolerance itself is still accepted.
    near.m_Data[5] += 0.25f;
    EXPECT_TRUE(CompareApproximately(m, near, 0.25f));
    EXPECT_FALSE(CompareApproximately(m, near, 0.24f));
}

TEST(Matrix4x4Test, InvertFullGivesTheInverseOfGeneralMatrices)
{
    TestRandom random(3);
    for (int i = 0; i < 50; ++i)
    {
        float data[16];
        for (float& value : data)
            value = random.Range(-2, 2);
        const Matrix4x4f m(data);
        // Nearly singular draws are skipped, since rounding in their inverses could exceed the
        // tolerance without any error in the method.
        if (Abs(Determinant(m)) < 0.1f)
            continue;
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, inverse));
        Matrix4x4f product = m;
        product.MultiplyInPlace(inverse);
        EXPECT_TRUE(MatrixNear(product, Matrix4x4f::identity, 1e-3f));
    }
}

TEST(Matrix4x4Test, InvertFullPivotsPastAZeroDiagonalAndAllowsAliasing)
{
    // A permutation: every diagonal entry is zero, so only pivoting inverts it.
    const float data[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    Matrix4x4f m(data);
    // InvertFull writes over its own input here, so the original is kept for the check. The
    // entries are just 0 and 1, which allows a tolerance of 0.
    const Matrix4x4f original = m;
    ASSERT_TRUE(Matrix4x4f::InvertFull(m, m));
    Matrix4x4f product = original;
    product.MultiplyInPlace(m);
    EXPECT_TRUE(MatrixNear(product, Matrix4x4f::identity, 0));
}

TEST(Matrix4x4Test, InvertFullOfASingularMatrixGivesFalseAndZeros)
{
    float data[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}; // column 1 = 2 x column 0
    Matrix4x4f out;
    // Starting from identity proves that the zeros were written by the failing call.
    out.SetIdentity();
    EXPECT_FALSE(Matrix4x4f::InvertFull(Matrix4x4f(data), out));
    Matrix4x4f zero;
    zero.SetZero();
    EXPECT_TRUE(MatrixNear(out, zero, 0));
}

// An x scale, which is also the determinant of the matrix built from it, and whether InvertAffine
// should accept it.
struct AffineInversionCase
{
    float scaleX;
    bool inverts;
};

class InvertAffineTest : public ::testing::TestWithParam<AffineInversionCase>
{
};

// The 3 x 3 determinant is scaleX; it is refused when its square is below 1e-25.
TEST_P(InvertAffineTest, RefusesNearSingularBasesByTheSquaredDeterminant)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(GetParam().scaleX, 1, 1));
    m.SetPosition(Vector3f(1, 2, 3));
    Matrix4x4f out;
    out.SetIdentity();
    EXPECT_EQ(Matrix4x4f::InvertAffine(m, out), GetParam().inverts);
    if (GetParam().inverts)
    {
        EXPECT_FLOAT_EQ(out.Get(0, 0), 1.0f / GetParam().scaleX);
        // The inverse must take the matrix's own position back to the origin.
        EXPECT_TRUE(VectorNear(out.MultiplyPoint3(m.GetPosition()), Vector3f::zero, 1e-5f));
    }
    else
    {
        Matrix4x4f zero;
        zero.SetZero();
        EXPECT_TRUE(MatrixNear(out, zero, 0));
    }
}

// The limit lies between the two small cases: 1e-13 squared is 1e-26 and refused, 1e-12 squared is
// 1e-24 and accepted. Squaring drops the sign, so mirrored bases are treated alike.
INSTANTIATE_TEST_SUITE_P(Determinants, InvertAffineTest,
                         ::testing::Values(AffineInversionCase{1e-13f, false}, AffineInversionCase{-1e-13f, false},
                                           AffineInversionCase{0.0f, false}, AffineInversionCase{1e-12f, true},
                                           AffineInversionCase{-2.0f, true}));

TEST(Matrix4x4Test, InvertAffineMatchesInvertFullOnAffineMatricesAndAllowsAliasing)
{
    TestRandom random(5);
    for (int i = 0; i < 30; ++i)
    {
        Matrix4x4f m = RandomAffine(random);
        Matrix4x4f full;
        // The full inverse has to come first, because the next call replaces m with its own
        // inverse.
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, full));
        ASSERT_TRUE(Matrix4x4f::InvertAffine(m, m));
        EXPECT_TRUE(MatrixNear(m, full, 1e-4f));
    }
}

TEST(Matrix4x4Test, DeterminantOfScaleAndMirror)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 3, -4));
    EXPECT_FLOAT_EQ(Determinant(m), -24.0f);
    m.SetPosition(Vector3f(5, 6, 7));
    // The translation does not count, as row 3 is (0, 0, 0, 1).
    EXPECT_FLOAT_EQ(Determinant(m), -24.0f);
}

TEST(Matrix4x4Test, TransformPointsHonoursStridesAndTranslationChoice)
{
    struct Vertex
    {
        Vector3f position;
        float padding;
    };
    Vertex vertices[3] = {{Vector3f(1, 0, 0), -1}, {Vector3f(0, 1, 0), -1}, {Vector3f(0, 0, 1), -1}};
    Matrix4x4f m;
    m.SetTranslate(Vector3f(10, 0, 0));
    // Applied from the right, so points are doubled before they move by 10: (1, 0, 0) becomes (12,
    // 0, 0).
    m.Scale(Vector3f(2, 2, 2));

    Vector3f packed[3];
    TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), packed, sizeof(Vector3f), 3);
    EXPECT_EQ(packed[0], Vector3f(12, 0, 0));
    EXPECT_EQ(packed[2], Vector3f(10, 0, 2));

    // Transforms in place and without translation. The stride spans the whole Vertex, and the
    // padding between positions must survive.
    TransformPoints3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
    EXPECT_EQ(vertices[1].position, Vector3f(0, 2, 0));
    EXPECT_EQ(vertices[1].padding, -1.0f);
}

TEST(ProjectionTest, PerspectiveMapsNearAndFarToMinusOneAndOne)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f / std::tan(30.0f * kDeg2Rad), 1e-5f);
    EXPECT_NEAR(m.Get(0, 0), m.Get(1, 1) / 1.5f, 1e-5f);
    // Row 3 is (0, 0, -1, 0), so w becomes -z. At z = -0.3, w is 0.3 and the divided depth is -1.
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    const Vector4f nearPoint = m.MultiplyVector4(Vector4f(0, 0, -0.3f, 1));
    const Vector4f farPoint = m.MultiplyVector4(Vector4f(0, 0, -1000.0f, 1));
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);

    Matrix4x4f cotan;
    // Takes the cotangent of half the field of view directly and has no aspect ratio, so x gets
    // the same factor as y.
    cotan.SetPerspectiveCotan(m.Get(1, 1), 0.3f, 1000.0f);
    EXPECT_EQ(cotan.Get(2, 2), m.Get(2, 2));
    EXPECT_EQ(cotan.Get(0, 0), m.Get(1, 1));
}

TEST(ProjectionTest, FrustumTakesTopBeforeBottom)
{
    Matrix4x4f m;
    // Left -1, right 3, top 2, bottom -6, near 1, far 10. The y factor is 2 * 1 / (2 + 6) = 0.25;
    // with top and bottom exchanged it would turn negative.
    m.SetFrustum(-1, 3, 2, -6, 1, 10);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(m.Get(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 2), -0.5f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -20.0f / 9.0f);
}

TEST(ProjectionTest, OrthoMapsTheBoxToTheClipCube)
{
    Matrix4x4f m;
    // Here bottom (-1) comes before top (3), the reverse of SetFrustum. The camera looks along -z,
    // so near 1 is the plane z = -1.
    m.SetOrtho(-2, 6, -1, 3, 1, 11);
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(-2, -1, -1)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(m.MultiplyPoint3(Vector3f(6, 3, -11)), Vector3f(1, 1, 1), 1e-6f));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
}

TEST(ProjectionTest, AdjustDepthRangeRebuildsAPerspectiveAtTheNewPlanes)
{
    Matrix4x4f m, expected;
    m.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // The second argument is the near plane the matrix was built with, followed by the new near
    // and far.
    AdjustDepthRange(m, 0.3f, 2.0f, 50.0f);
    expected.SetPerspective(60.0f, 1.5f, 2.0f, 50.0f);
    EXPECT_TRUE(MatrixNear(m, expected, 1e-4f));

    // An off-centre frustum keeps its shape.
    m.SetFrustum(-1, 3, 2, -6, 1, 10);
    AdjustDepthRange(m, 1.0f, 2.0f, 20.0f);
    // Moving the near plane from 1 to 2 doubles the extents on it, which keeps the side planes at
    // the same slopes.
    expected.SetFrustum(-2, 6, 4, -12, 2, 20);
    EXPECT_TRUE(MatrixNear(m, expected, 1e-5f));
}

TEST(ProjectionTest, AdjustDepthRangeOfAnOrthoChangesOnlyDepth)
{
    Matrix4x4f m, expected;
    m.SetOrtho(-2, 6, -1, 3, 1, 11);
    AdjustDepthRange(m, 1.0f, 5.0f, 25.0f);
    // The sides of an orthographic box are parallel, so its extents stay as they are when the
    // planes move.
    expected.SetOrtho(-2, 6, -1, 3, 5, 25);
    EXPECT_TRUE(MatrixNear(m, expected, 1e-6f));
}

struct ScaleCase
{
    Vector3f scale;
    TransformScaleKind kind;
};

class ClassifyScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ClassifyScaleTest, SortsByBasisLengths)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(4, 5, 6), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f), kOrderZXY), GetParam().scale);
    EXPECT_EQ(ClassifyScale(m, 1e-4f), GetParam().kind);
}

// Sorting goes by the lengths of the basis vectors, so a mirrored scale of (-2, 2, 2) counts as
// uniform. Deviations of 1e-5 pass as no scale, and an all-zero scale is classed as non-uniform.
INSTANTIATE_TEST_SUITE_P(Scales, ClassifyScaleTest,
                         ::testing::Values(ScaleCase{Vector3f(1, 1, 1), kNoScaleTransform},
                                           ScaleCase{Vector3f(1.00001f, 1, 0.99999f), kNoScaleTransform},
                                           ScaleCase{Vector3f(2, 2, 2), kUniformScaleTransform},
                                           ScaleCase{Vector3f(-2, 2, 2), kUniformScaleTransform},
                                           ScaleCase{Vector3f(1, 2, 1), kNonUniformScaleTransform},
                                           ScaleCase{Vector3f(0, 0, 0), kNonUniformScaleTransform}));

TEST(Matrix3x3Test, ConversionsMultiplicationAndInversion)
{
    TestRandom random(9);
    Matrix4x4f m4 = RandomAffine(random);
    Matrix3x3f m3(m4);
    EXPECT_EQ(m3.Get(2, 1), m4.Get(2, 1));
    const Matrix4x4f back(m3);
    EXPECT_EQ(back.GetPosition(), Vector3f::zero);
    EXPECT_EQ(back.GetRow(3), Vector4f(0, 0, 0, 1));

    Matrix3x3f inverse = m3;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m3;
    product *= inverse;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], Matrix3x3f::identity[i], 1e-5f);

    Matrix3x3f inverseTranspose = m3;
    ASSERT_TRUE(inverseTranspose.InvertTranspose());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(inverseTranspose.Get(r, c), inverse.Get(c, r));

    Matrix3x3f singular(Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 1));
    EXPECT_FALSE(singular.Invert());
    // The third vector was (0, 0, 1), so a zero column shows that a failed Invert clears the
    // matrix.
    EXPECT_EQ(singular.GetColumn(2), Vector3f::zero);
}
} // namespace
