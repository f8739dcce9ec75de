#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

struct Quaternionf;
class Matrix3x3f;

// Sixteen floats, column-major: row r, column c at index c * 4 + r. Columns
// 0-2 are the basis, column 3 the translation; affine matrices have row 3
// (0, 0, 0, 1). Points transform as M * (x, y, z, 1).
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]);
    // The 3 x 3 part with zero translation and row 3 (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return {m_Data[0], m_Data[1], m_Data[2]}; }
    Vector3f GetAxisY() const { return {m_Data[4], m_Data[5], m_Data[6]}; }
    Vector3f GetAxisZ() const { return {m_Data[8], m_Data[9], m_Data[10]}; }
    Vector3f GetAxis(int column) const { return {m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2]}; }
    Vector3f GetPosition() const { return {m_Data[12], m_Data[13], m_Data[14]}; }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }
    Vector4f GetRow(int row) const { return {m_Data[row], m_Data[4 + row], m_Data[8 + row], m_Data[12 + row]}; }
    Vector4f GetColumn(int column) const { return {m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2], m_Data[column * 4 + 3]}; }

    // Column sums in the order col0, col1, col2, col3.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return {m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]};
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return {m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z};
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return {m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w};
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Columns x, y, z with zero translation.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Columns x, y, z and translation position.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& position);
    // x, y, z in rows 0-2 of the 3 x 3 part, zero translation.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& s);
    // Multiplies columns 0-2 by s.x, s.y and s.z.
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetTR(const Vector3f& t, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    // this = this * b.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& b);
    Matrix4x4f& Transpose();

    // Gauss-Jordan with partial pivoting; a zero pivot gives false and zeros.
    // in and out may be the same matrix.
    static bool InvertFull(const Matrix4x4f& in, Matrix4x4f& out);
    // For matrices with row 3 (0, 0, 0, 1); a 3 x 3 determinant whose square
    // is below 1e-25 gives false and zeros. in and out may be the same.
    static bool InvertAffine(const Matrix4x4f& in, Matrix4x4f& out);

    // Projections into right-handed clip space (-1 in row 3, column 2).
    // Note the argument order: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float nearClip, float farClip);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fieldOfView, float aspect, float nearClip, float farClip);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float nearClip, float farClip);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float nearClip, float farClip);

    static const Matrix4x4f identity;
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats, the layout the matrix kernels load");

// out = a * b on the 3 x 4 parts; row 3 of out is (0, 0, 0, 1).
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// True when all sixteen absolute differences are <= tolerance.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-5f);
// Evaluated in double precision.
float Determinant(const Matrix4x4f& m);
// The determinant of four rows of doubles (row r, column c at [r][c]).
double Determinant4x4(const double rows[4][4]);

// Strided point arrays (strides in bytes) through the 3 x 3 part, or the
// 3 x 4 part with translation. Input and output may be the same array.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, size_t count);

// Moves the depth range of a projection to (newNear, newFar); a perspective
// projection is rebuilt from its frustum at oldNear.
void AdjustDepthRange(Matrix4x4f& m, float oldNear, float newNear, float newFar);

// The transform kind the transformed box-sphere test takes; the transform
// hierarchy classifies local and world scales with the same values, adding
// the mirroring bit.
enum TransformScaleKind : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4, // an odd number of negative components: the transform mirrors
};
// From the squared lengths of the three basis columns.
TransformScaleKind ClassifyScale(const Matrix4x4f& m, float tolerance);
