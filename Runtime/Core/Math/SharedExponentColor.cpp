#include "Runtime/Core/Math/SharedExponentColor.h"

#include <cmath>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

namespace
{
constexpr int kMantissaBits = 9;
constexpr int kExponentBias = 15;
// (2^9 - 1) / 2^9 * 2^(31 - 15): the largest value the format holds.
constexpr double kMaxValue = 65408.0;

double ClampChannel(float value)
{
    // The comparison is false for NaN, which therefore becomes 0.
    if (!(value > 0.0f))
        return 0.0;
    return value < kMaxValue ? value : kMaxValue;
}

uint32_t RoundedMantissa(double value, int exponent)
{
    // Division by a power of two is exact in double; the sum cannot round.
    return static_cast<uint32_t>(std::floor(std::ldexp(value, kExponentBias + kMantissaBits - exponent) + 0.5));
}
} // namespace

void EncodeRGB9E5(const ColorRGBAf& color, uint32_t& texel)
{
    const double r = ClampChannel(color.r);
    const double g = ClampChannel(color.g);
    const double b = ClampChannel(color.b);
    const double largest = std::fmax(r, std::fmax(g, b));

    // floor(log2(largest)), held at -bias - 1 for small values (and 0).
    int floorLog2 = -kExponentBias - 1;
    if (largest > 0.0)
    {
        int frexpExponent;
        std::frexp(largest, &frexpExponent);
        floorLog2 = frexpExponent - 1 > floorLog2 ? frexpExponent - 1 : floorLog2;
    }
    // The clamp keeps the exponent at 31 or below, bump included.
    int exponent = floorLog2 + 1 + kExponentBias;
    if (RoundedMantissa(largest, exponent) == (1u << kMantissaBits))
        ++exponent;

    texel = RoundedMantissa(r, exponent) | (RoundedMantissa(g, exponent) << 9) | (RoundedMantissa(b, exponent) << 18) |
            (static_cast<uint32_t>(exponent) << 27);
}

Vector3f ComputeTriangleBarycentrics(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    const Vector3f ab = b - a;
    const Vector3f ac = c - a;
    const Vector3f n(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    const float nx = std::fabs(n.x);
    const float ny = std::fabs(n.y);
    const float nz = std::fabs(n.z);
    // The two coordinates kept, in order.
    int first = 0;
    int second = 1;
    if (nx >= ny && nx >= nz)
    {
        first = 1;
        second = 2;
    }
    else if (ny >= nx && ny >= nz)
    {
        first = 0;
        second = 2;
    }
    const auto cross2 = [first, second](const Vector3f& u, const Vector3f& v) { return u[first] * v[second] - u[second] * v[first]; };
    const float d = cross2(ab, ac);
    const float u = cross2(p - b, b - c) / d;
    const float v = cross2(p - c, c - a) / d;
    return Vector3f(u, v, 1.0f - u - v);
}
