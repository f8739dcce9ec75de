/*
 * Shared helpers for the math tests: repeatable random inputs, tolerant comparisons and an
 * independently built rotation matrix. The comparisons return an AssertionResult, so a failing
 * EXPECT_TRUE prints both values and not just false.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/Vector3.h"

// Seeded uniform floats for property tests.
class TestRandom
{
public:
    explicit TestRandom(uint32_t seed) : m_Rand(seed) {}
    // For a 32-bit draw the shift leaves 24 bits, which a float holds exactly; dividing by 2^24
    // gives a fraction from 0 up to but not including 1. A draw of 2^23 in Range(-1, 1) gives 0.
    float Range(float low, float high) { return low + (high - low) * static_cast<float>(m_Rand.Get() >> 8) / 16777216.0f; }
    // Braced, so the draws run in order whatever the compiler.
    Vector3f Vector(float low, float high) { return Vector3f{Range(low, high), Range(low, high), Range(low, high)}; }
    // Normalizes a point drawn from a 4D cube, so the rotations are varied but not evenly
    // distributed.
    Quaternionf Rotation()
    {
        Quaternionf q{Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1)};
        // Redraws while the length is below 0.1, so that Normalize never divides by a value near
        // zero. Each redraw uses four more draws and shifts what the same seed yields afterwards.
        while (Dot(q, q) < 0.01f)
            q = Quaternionf{Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1)};
        return Normalize(q);
    }

private:
    Rand m_Rand;
};

inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    if (CompareApproximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs expected ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    if (CompareApproximately(actual, expected, tolerance) || CompareApproximately(actual, -expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                         << ") vs expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ")";
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    if (CompareApproximately(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // Printed in storage order, so the matrices read column by column.
    for (int i = 0; i < 16; ++i)
        failure << actual.m_Data[i] << (i == 15 ? " vs " : ", ");
    for (int i = 0; i < 16; ++i)
        failure << expected.m_Data[i] << (i == 15 ? "" : ", ");
    return failure;
}

// Rotation about one axis by angle radians, built from cosines directly.
inline Matrix3x3f AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3f m;
    m.SetIdentity();
    // The two other axes in cyclic order keep the sign right for each axis: for axis 1 they are 2
    // and 0, so a positive angle turns z towards x. The axis must be 0, 1 or 2.
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    m.Get(a1, a1) = c;
    m.Get(a1, a2) = -s;
    m.Get(a2, a1) = s;
    m.Get(a2, a2) = c;
    return m;
}
