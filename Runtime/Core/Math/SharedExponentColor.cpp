#include "Runtime/Core/Math/SharedExponentColor.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

namespace
{
// (2^9 - 1) / 2^9 * 2^(31 - 15): the largest value the format holds.
constexpr float kMaxValue = 65408.0f;

float ClampChannel(float value)
{
    // The comparison is false for NaN, which therefore becomes 0.
    if (!(value > 0.0f))
        return 0.0f;
    return value < kMaxValue ? value : kMaxValue;
}

float PowerOfTwo(int exponent)
{
    const uint32_t bits = static_cast<uint32_t>(exponent + 127) << 23;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Rounded to nearest in double: a float sum could round up just below a half.
uint32_t RoundedMantissa(float value, double inverseScale) { return static_cast<uint32_t>(static_cast<double>(value) * inverseScale + 0.5); }
} // namespace

void EncodeRGB9E5(const ColorRGBAf& color, uint32_t& texel)
{
    const float r = ClampChannel(color.r);
    const float g = ClampChannel(color.g);
    const float b = ClampChannel(color.b);
    const float largest = std::fmax(r, std::fmax(g, b));

    // The unbiased exponent from the float's bits, held at -16 for small
    // values (denormals and 0 included).
    uint32_t bits;
    std::memcpy(&bits, &largest, sizeof(bits));
    int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127;
    exponent = exponent < -16 ? -16 : exponent;
    // Multiplying by 2^(8 - e) is exact; the clamp keeps the stored
    // exponent at 31 or below, bump included.
    double inverseScale = PowerOfTwo(8 - exponent);
    uint32_t stored = static_cast<uint32_t>(exponent + 16);
    if (RoundedMantissa(largest, inverseScale) == 512u)
    {
        inverseScale *= 0.5;
        ++stored;
    }
    texel = RoundedMantissa(r, inverseScale) | (RoundedMantissa(g, inverseScale) << 9) | (RoundedMantissa(b, inverseScale) << 18) | (stored << 27);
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
