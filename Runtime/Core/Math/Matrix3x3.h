#pragma once
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

// Nine floats, column-major: row r, column c at index c * 3 + r.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    // Columns x, y, z.
    Matrix3x3f(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // The upper-left 3 x 3 part.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    float Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    Vector3f GetColumn(int column) const { return {m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]}; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // this = this * other.
    Matrix3x3f& operator*=(const Matrix3x3f& other);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return {m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z};
    }

    Matrix3x3f& Transpose();
    // Through the full 4 x 4 inversion; a singular matrix gives false and zeros.
    bool Invert();
    // The inverse, transposed (the matrix that carries normals).
    bool InvertTranspose();

    static const Matrix3x3f identity;
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");
