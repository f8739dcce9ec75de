#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

// The numeric kernels of the emission shapes, in single precision. Every shape
// draws its lanes and evaluates these in a fixed order: a change to any of
// them moves every particle, so the polynomials keep their exact constants.
namespace particle_shape_math
{
constexpr float kPi = std::bit_cast<float>(0x40490FDBu);
constexpr float kTwoPi = std::bit_cast<float>(0x40C90FDBu);
constexpr float kHalfPi = 1.5707964f;
constexpr float kDegreesToRadians = std::bit_cast<float>(0x3C8EFA35u);
constexpr float kUnitScale = std::bit_cast<float>(0x34000001u);
constexpr float kTinySquare = std::bit_cast<float>(0x0DA24260u);

// One step as values in [0, 1], both ends included.
inline void UnitLanes(RandomState4& state, float out[kRandomLaneCount])
{
    uint32_t bits[kRandomLaneCount];
    StepRandomLanes(state, bits);
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
        out[lane] = static_cast<float>(bits[lane] & 0x7FFFFFu) * kUnitScale;
}

// Towards zero through a signed 32-bit integer: saturating, NaN 0.
inline float Trunc(float v)
{
    if (!(v == v))
        return 0.0f;
    if (v >= 2147483648.0f)
        return 2147483648.0f;
    if (v <= -2147483648.0f)
        return -2147483648.0f;
    return static_cast<float>(static_cast<int32_t>(v));
}

inline float Floor(float v)
{
    const float t = Trunc(v);
    return t > v ? t - 1.0f : t;
}

// To nearest, ties to even, by adding and removing 2^23 with v's sign.
inline float Round(float v)
{
    const float c = std::copysign(8388608.0f, v);
    volatile float sum = v + c;
    return sum - c;
}

// The quarter-wave polynomial of a value t in turns.
inline float TurnPolynomial(float t)
{
    const float x = 0.25f - std::fabs(t - Round(t));
    const float x2 = x * x;
    constexpr float c0 = std::bit_cast<float>(0x40C90FDAu);
    constexpr float c1 = std::bit_cast<float>(0xC2255DDCu);
    constexpr float c2 = std::bit_cast<float>(0x42A33422u);
    constexpr float c3 = std::bit_cast<float>(0xC2992322u);
    constexpr float c4 = std::bit_cast<float>(0x421EA0CDu);
    return x * (c0 + x2 * (c1 + x2 * (c2 + x2 * (c3 + x2 * c4))));
}

constexpr float kInverseTwoPi = std::bit_cast<float>(0x3E22F983u);
inline float Cos(float a) { return TurnPolynomial(a * kInverseTwoPi); }
inline float Sin(float a) { return TurnPolynomial(a * kInverseTwoPi - 0.25f); }

inline float Sqrt(float v) { return v == 0.0f ? 0.0f : std::sqrt(v); }

// The cube root of v in (0, 1] from its exponent and a polynomial of its mantissa.
inline float Cbrt(float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    const float e = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const float l = e + 1.4379071f * m + m * m * (0.19438113f * m - 0.6322882f);
    const float y = std::fmax(l * 0.33333334f, -127.0f);
    const float n = Floor(y);
    const float f = y - n;
    const float power = std::bit_cast<float>(static_cast<uint32_t>(static_cast<int32_t>(n) + 127) << 23);
    return (0.31772992f * f * f + 0.6822701f * f + 1.0f) * power;
}

inline float Atan2(float a, float b)
{
    const float r = std::fabs(a / b);
    const float q = r > 1.0f ? 1.0f / r : r;
    const float q2 = q * q;
    const float p = q * (0.99999946f + q2 * (-0.3332646f + q2 * (0.19881524f + q2 * (-0.13487266f + q2 * (0.08387136f + q2 * (-0.037013143f + q2 * 0.007862508f))))));
    float angle = r > 1.0f ? kHalfPi - p : p;
    if (std::signbit(b))
        angle = kPi - angle;
    return std::copysign(angle, a);
}

// A unit vector, or (1, 0, 0) for one too short to turn into one.
inline void Normalize(float& x, float& y, float& z)
{
    const float sum = x * x + y * y + z * z;
    if (sum > kTinySquare)
    {
        const float inverse = 1.0f / std::sqrt(sum);
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    else
    {
        x = 1.0f;
        y = 0.0f;
        z = 0.0f;
    }
}
} // namespace particle_shape_math
