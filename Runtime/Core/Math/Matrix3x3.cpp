/*
 * Implements the 3 x 3 matrix on column-major storage. Most changing methods work in place and
 * return the matrix for chaining, while the inversions return whether they succeeded. Inversion
 * borrows the 4 x 4 routine by widening the matrix and cutting the result back.
 */
#include "Runtime/Core/Math/Matrix3x3.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"

namespace
{
constexpr float kIdentity3x3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

Matrix3x3f MakeIdentity()
{
    Matrix3x3f m;
    std::memcpy(m.m_Data, kIdentity3x3, sizeof(m.m_Data));
    return m;
}
} // namespace

const Matrix3x3f Matrix3x3f::identity = MakeIdentity();

Matrix3x3f::Matrix3x3f(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const float data[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    std::memcpy(m_Data, kIdentity3x3, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    std::memset(m_Data, 0, sizeof(m_Data));
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    // The product is gathered apart because each result column needs the old values of all three
    // columns; this also allows other to be this matrix.
    Matrix3x3f result;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            result.Get(row, column) = Get(row, 0) * other.Get(0, column) + Get(row, 1) * other.Get(1, column) +
                                      Get(row, 2) * other.Get(2, column);
        }
    }
    *this = result;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    for (int row = 0; row < 3; ++row)
    {
        // Starting right of the diagonal swaps each pair once; a full loop would swap everything
        // back.
        for (int column = row + 1; column < 3; ++column)
        {
            const float t = Get(row, column);
            Get(row, column) = Get(column, row);
            Get(column, row) = t;
        }
    }
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    // On failure the 4 x 4 routine has zeroed m, so this matrix becomes zero as well.
    const bool inverted = Matrix4x4f::InvertFull(m, m);
    *this = Matrix3x3f(m);
    return inverted;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool inverted = Invert();
    // Transposing after a failed inversion is harmless, as the matrix is then all zeros.
    Transpose();
    return inverted;
}
