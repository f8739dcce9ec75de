/*
 * Implements 4 x 4 matrices stored by column, with the translation in elements 12 to 14 and
 * vectors multiplied on the right. The setters overwrite the whole matrix and can be chained, and
 * the composite ones build on the simple ones: SetTRS runs SetTR and then Scale. InvertFull
 * handles general matrices, while InvertAffine and MultiplyMatrices3x4 take the bottom row as (0,
 * 0, 0, 1) without checking it. The projection setters look down negative z and map depth to -1 at
 * the near plane and 1 at the far plane.
 */
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/QuaternionMath.h"

namespace
{
constexpr float kIdentityData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

const Matrix4x4f Matrix4x4f::identity(kIdentityData);

Matrix4x4f::Matrix4x4f(const float data[16]) { std::memcpy(m_Data, data, sizeof(m_Data)); }

// The 3 x 3 part sits in the upper left with no translation, so inverting the widened matrix also
// inverts that part.
Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
        Get(3, column) = 0.0f;
    }
    m_Data[12] = m_Data[13] = m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    std::memcpy(m_Data, kIdentityData, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetBasis(x, y, z, Vector3f::zero);
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& position)
{
    const float data[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    std::memcpy(m_Data, data, sizeof(m_Data));
    return *this;
}

// The axes become rows instead of columns. For orthonormal axes this is the inverse of what
// SetBasis builds.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const float data[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, 0, 0, 0, 1};
    std::memcpy(m_Data, data, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

// Multiplies the first three columns, which equals this * scale: the scale acts on a vector before
// the rest of the matrix does. The translation column stays as it is.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    for (int row = 0; row < 4; ++row)
    {
        m_Data[row] *= s.x;
        m_Data[4 + row] *= s.y;
        m_Data[8 + row] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    // The position is set after the conversion, so it holds whatever the conversion wrote to that
    // column.
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    SetTR(t, q);
    // Scaling last in code still applies the scale first to a point: translation * rotation *
    // scale.
    return Scale(s);
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& b)
{
    // The destination is also the left operand, so the kernel must not overwrite input it has yet
    // to read.
    MultiplyMatrices4x4(this, &b, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = row + 1; column < 4; ++column)
        {
            const float t = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = t;
        }
    }
    return *this;
}

// Gauss-Jordan elimination: row operations that turn the left half into the identity turn the
// right half into the inverse. The input is copied into rows before out is written, so both may be
// the same matrix, as Matrix3x3f::Invert relies on.
bool Matrix4x4f::InvertFull(const Matrix4x4f& in, Matrix4x4f& out)
{
    // [M | I], one row of eight per matrix row.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; ++column)
    {
        int pivot = column;
        for (int r = column + 1; r < 4; ++r)
        {
            // Taking the largest remaining entry as pivot limits rounding error and finds a usable
            // row when the diagonal entry is 0.
            if (Abs(rows[r][column]) > Abs(rows[pivot][column]))
                pivot = r;
        }
        // Only an exact zero counts as singular here; a nearly singular matrix still yields a
        // result, possibly with very large values.
        if (rows[pivot][column] == 0.0f)
        {
            out.SetZero();
            return false;
        }
        if (pivot != column)
        {
            for (int c = 0; c < 8; ++c)
            {
                const float t = rows[pivot][c];
                rows[pivot][c] = rows[column][c];
                rows[column][c] = t;
            }
        }

        const float scale = 1.0f / rows[column][column];
        for (int c = 0; c < 8; ++c)
            rows[column][c] *= scale;

        // Rows above and below are both cleared, so no back substitution is needed afterwards.
        for (int r = 0; r < 4; ++r)
        {
            // Kept in a local because the subtraction below overwrites this very entry at c ==
            // column.
            const float factor = rows[r][column];
            if (r == column || factor == 0.0f)
                continue;
            for (int c = 0; c < 8; ++c)
                rows[r][c] -= factor * rows[column][c];
        }
    }

    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][4 + c];
    }
    return true;
}

bool Matrix4x4f::InvertAffine(const Matrix4x4f& in, Matrix4x4f& out)
{
    // The copy lets in and out be the same matrix: the translation is still needed after the first
    // nine elements of out are written.
    const Matrix4x4f m = in;
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);

    // Positive and negative products summed apart, then added: one rounding
    // at the cancellation instead of five.
    float positive = 0.0f, negative = 0.0f;
    const float products[6] = {m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12,
                               -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12};
    for (float p : products)
    {
        if (p >= 0.0f)
            positive += p;
        else
            negative += p;
    }
    const float det = positive + negative;
    // Rejects determinants below about 3.2e-13 in magnitude. A uniform scale of 1e-4 has
    // determinant 1e-12 and passes; 1e-5 gives 1e-15 and fails.
    if (det * det < 1e-25f)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    // The transposed cofactors divided by the determinant give the inverse of the 3 x 3 part.
    out.Get(0, 0) = (m11 * m22 - m21 * m12) * invDet;
    out.Get(1, 0) = -(m10 * m22 - m20 * m12) * invDet;
    out.Get(2, 0) = (m10 * m21 - m20 * m11) * invDet;
    out.Get(0, 1) = -(m01 * m22 - m21 * m02) * invDet;
    out.Get(1, 1) = (m00 * m22 - m20 * m02) * invDet;
    out.Get(2, 1) = -(m00 * m21 - m20 * m01) * invDet;
    out.Get(0, 2) = (m01 * m12 - m11 * m02) * invDet;
    out.Get(1, 2) = -(m00 * m12 - m10 * m02) * invDet;
    out.Get(2, 2) = (m00 * m11 - m10 * m01) * invDet;

    const Vector3f t = m.GetPosition();
    // The new translation is the old one taken through the inverse just written, then negated, so
    // these lines must follow the nine above. For scale 2 and translation x = 4 it gives -(0.5 *
    // 4) = -2.
    out.m_Data[12] = -(out.m_Data[0] * t.x + out.m_Data[4] * t.y + out.m_Data[8] * t.z);
    out.m_Data[13] = -(out.m_Data[1] * t.x + out.m_Data[5] * t.y + out.m_Data[9] * t.z);
    out.m_Data[14] = -(out.m_Data[2] * t.x + out.m_Data[6] * t.y + out.m_Data[10] * t.z);
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[15] = 1.0f;
    return true;
}

// Here top comes before bottom, while SetOrtho takes bottom first; swapping them flips the image.
// With near 1 and far 3 the depth terms are -2 and -3, so z = -1 maps to (2 - 3) / 1 = -1 and z =
// -3 to (6 - 3) / 3 = 1.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float nearClip, float farClip)
{
    SetZero();
    Get(0, 0) = 2.0f * nearClip / (right - left);
    Get(1, 1) = 2.0f * nearClip / (top - bottom);
    Get(0, 2) = (right + left) / (right - left);
    Get(1, 2) = (top + bottom) / (top - bottom);
    Get(2, 2) = -(farClip + nearClip) / (farClip - nearClip);
    Get(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fieldOfView, float aspect, float nearClip, float farClip)
{
    // The angle is given in degrees and spans the full vertical view: 90 becomes pi / 4, whose
    // cotangent is 1.
    const float halfAngle = fieldOfView * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, nearClip, farClip);
    // Must follow SetPerspectiveCotan, which clears the matrix and writes the same cotangent to
    // both axes. Only the horizontal scale depends on the aspect.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float nearClip, float farClip)
{
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (nearClip + farClip) / (nearClip - farClip);
    Get(2, 3) = 2.0f * nearClip * farClip / (nearClip - farClip);
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float nearClip, float farClip)
{
    SetIdentity();
    Get(0, 0) = 2.0f / (right - left);
    Get(1, 1) = 2.0f / (top - bottom);
    // Depth is linear here: with near 1 and far 3 the terms are -1 and -2, so z = -1 maps to -1
    // and z = -3 to 1.
    Get(2, 2) = -2.0f / (farClip - nearClip);
    Get(0, 3) = -(left + right) / (right - left);
    Get(1, 3) = -(top + bottom) / (top - bottom);
    Get(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return *this;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // A separate result allows out to be a or b.
    Matrix4x4f result;
    for (int column = 0; column < 4; ++column)
    {
        const float* bc = b.m_Data + column * 4;
        for (int row = 0; row < 3; ++row)
        {
            float value = a.m_Data[row] * bc[0] + a.m_Data[4 + row] * bc[1] + a.m_Data[8 + row] * bc[2];
            // Only the last column of b is a position, with an implied w of 1, so only it picks up
            // the translation of a.
            if (column == 3)
                value += a.m_Data[12 + row];
            result.m_Data[column * 4 + row] = value;
        }
        result.m_Data[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
    }
    out = result;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negation so that a NaN difference counts as unequal.
        if (!(Abs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

float Determinant(const Matrix4x4f& m)
{
    // Computed in double, because the large products that cancel would lose too many digits in
    // float.
    double e[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            e[r][c] = m.Get(r, c);
    return static_cast<float>(Determinant4x4(e));
}

double Determinant4x4(const double e[4][4])
{
    // Expansion along row 0 with 2 x 2 minors of rows 2 and 3.
    const double s0 = e[2][0] * e[3][1] - e[2][1] * e[3][0];
    const double s1 = e[2][0] * e[3][2] - e[2][2] * e[3][0];
    const double s2 = e[2][0] * e[3][3] - e[2][3] * e[3][0];
    const double s3 = e[2][1] * e[3][2] - e[2][2] * e[3][1];
    const double s4 = e[2][1] * e[3][3] - e[2][3] * e[3][1];
    const double s5 = e[2][2] * e[3][3] - e[2][3] * e[3][2];

    // Each c is the 3 x 3 minor left after dropping row 0 and one column; the six s values are
    // shared among them. The signs alternate in the final sum.
    const double c0 = e[1][1] * s5 - e[1][2] * s4 + e[1][3] * s3;
    const double c1 = e[1][0] * s5 - e[1][2] * s2 + e[1][3] * s1;
    const double c2 = e[1][0] * s4 - e[1][1] * s2 + e[1][3] * s0;
    const double c3 = e[1][0] * s3 - e[1][1] * s1 + e[1][2] * s0;
    return e[0][0] * c0 - e[0][1] * c1 + e[0][2] * c2 - e[0][3] * c3;
}

namespace
{
template <bool kTranslate>
void TransformPointsStrided(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    const unsigned char* source = reinterpret_cast<const unsigned char*>(in);
    unsigned char* destination = reinterpret_cast<unsigned char*>(out);
    // Strides count bytes, not elements, so points can be picked out of interleaved vertices. Each
    // point is copied to a local first, which permits transforming in place with equal strides and
    // needs no alignment.
    for (size_t i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        Vector3f p;
        std::memcpy(&p, source, sizeof(p));
        p = kTranslate ? m.MultiplyPoint3(p) : m.MultiplyVector3(p);
        std::memcpy(destination, &p, sizeof(p));
    }
}
} // namespace

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPointsStrided<false>(m, in, inStride, out, outStride, count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count)
{
    TransformPointsStrided<true>(m, in, inStride, out, outStride, count);
}

void AdjustDepthRange(Matrix4x4f& m, float oldNear, float newNear, float newFar)
{
    // A bottom row of (0, 0, 0, 1) leaves w at 1, so there is no perspective divide and only the
    // two depth terms change.
    const bool orthographic = m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
    if (orthographic)
    {
        m.Get(2, 2) = -2.0f / (newFar - newNear);
        m.Get(2, 3) = -(newNear + newFar) / (newFar - newNear);
        return;
    }

    // Recovers the window at the old near plane and scales it to the new one, which keeps the
    // field of view. With m00 = 1, centred, and near going from 1 to 0.5, the width is 2, left and
    // right become -0.5 and 0.5, and m00 comes out as 1 again.
    const float k = newNear / oldNear;
    const float width = 2.0f * oldNear / m.Get(0, 0);
    const float height = 2.0f * oldNear / m.Get(1, 1);
    // This equals right / (right - left), so 0.5 means a centred window; gx - 1 gives the left
    // edge in the same units.
    const float gx = (m.Get(0, 2) + 1.0f) * 0.5f;
    const float gy = (m.Get(1, 2) + 1.0f) * 0.5f;
    m.SetFrustum(k * width * (gx - 1.0f), k * width * gx, k * height * gy, k * height * (gy - 1.0f), newNear, newFar);
}

TransformScaleKind ClassifyScale(const Matrix4x4f& m, float tolerance)
{
    // Lengths ignore direction, so a mirrored axis such as (-1, 0, 0) still counts as unscaled.
    const float lengths[3] = {SqrMagnitude(m.GetAxisX()), SqrMagnitude(m.GetAxisY()), SqrMagnitude(m.GetAxisZ())};
    // The unit test applies the tolerance to squared lengths; the uniform test below applies it to
    // a ratio of real lengths.
    const float low = 1.0f - tolerance, high = 1.0f + tolerance;
    bool allUnit = true;
    float smallest = lengths[0], largest = lengths[0];
    for (float length : lengths)
    {
        allUnit = allUnit && length >= low && length <= high;
        smallest = Min(smallest, length);
        largest = Max(largest, length);
    }
    if (allUnit)
        return kNoScaleTransform;
    // The zero check prevents a division by zero and makes a matrix with a collapsed axis
    // non-uniform, even if all three have collapsed. A scale of (2, 2, 2) has ratio 1 and is
    // uniform for a positive tolerance.
    if (smallest != 0.0f && Sqrt(largest) / Sqrt(smallest) < 1.0f + tolerance)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}
