/*
 * Checks the packing of colours into 32-bit texels with three 9-bit mantissas and a shared 5-bit
 * exponent, and the barycentric weights of a point in a triangle. The encoder is held against
 * worked cases, then against its own output scaled back to floats, then against ReferenceTexel, a
 * plain double-precision form run over 20000 colours. The weights are tested separately, on
 * triangles facing different axes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SharedExponentColor.h"
#include "Runtime/Core/Math/Vector3.h"

namespace
{
// The fields are not masked: a mantissa of 512 would spill into its neighbour, so callers keep
// mantissas to 511 and the exponent to 31.
constexpr uint32_t Texel(uint32_t r, uint32_t g, uint32_t b, uint32_t exponent)
{
    return r | (g << 9) | (b << 18) | (exponent << 27);
}

struct EncodeCase
{
    ColorRGBAf color;
    uint32_t texel;
};

// Worked by hand: exponent = max(floor(log2(largest)), -16) + 16, mantissa =
// floor(value / 2^(exponent - 24) + 0.5), exponent + 1 when the largest
// mantissa reaches 512.
TEST(SharedExponentColor, EncodesByTheLargestChannel)
{
    const EncodeCase kCases[] = {
        {{0, 0, 0, 1}, Texel(0, 0, 0, 0)},
        {{1, 1, 1, 0}, Texel(256, 256, 256, 16)},
        {{0.5f, 0.25f, 0, 1}, Texel(256, 128, 0, 15)},
        {{3, 1, 0, 1}, Texel(384, 128, 0, 17)},
        {{1.999f, 0, 0, 1}, Texel(256, 0, 0, 17)},     // 511.744 rounds to 512: exponent bumped
        {{0.9995f, 0.5f, 0, 1}, Texel(256, 128, 0, 16)}, // the same just below 1
        {{0.9999f, 0, 0, 1}, Texel(256, 0, 0, 16)},
        {{1, -3, -0.5f, 1}, Texel(256, 0, 0, 16)},      // negative channels pack as 0
        {{std::ldexp(1.0f, -20), 0, 0, 1}, Texel(16, 0, 0, 0)}, // below the smallest exponent
        {{-1, NAN, 100000, 1}, Texel(0, 0, 511, 31)},  // clamped to 0..65408
        {{65408, 0, 0, 1}, Texel(511, 0, 0, 31)},
    };
    for (const EncodeCase& c : kCases)
    {
        // A nonzero start exposes an encoder that leaves the texel unwritten or only ors bits into
        // it.
        uint32_t texel = 0xDEADBEEF;
        EncodeRGB9E5(c.color, texel);
        EXPECT_EQ(texel, c.texel) << c.color.r << ", " << c.color.g << ", " << c.color.b;
    }
}

TEST(SharedExponentColor, DecodesCloseToTheInput)
{
    for (float value : {0.001f, 0.3f, 1.0f, 7.25f, 1000.0f, 60000.0f})
    {
        uint32_t texel;
        EncodeRGB9E5(ColorRGBAf(value, value * 0.5f, 0, 1), texel);
        const float scale = std::ldexp(1.0f, static_cast<int>(texel >> 27) - 24);
        // The larger channel has a mantissa of at least 256 here, so rounding by half a step costs
        // at most value / 512. For 60000 the step is 128 and 468.75 rounds to 469, which decodes
        // to 60032.
        EXPECT_NEAR((texel & 0x1FF) * scale, value, value / 256.0f) << value;
    }
}
// The format's definition worked in double with frexp, channel by channel.
uint32_t ReferenceTexel(float rf, float gf, float bf)
{
    // NaN fails the comparison and becomes 0, as negative values do. 65408 is 511 * 128, the top
    // mantissa at the top exponent, so the bump below never takes stored past 31.
    auto clamp = [](float v) { return v > 0.0f ? std::fmin(v, 65408.0f) : 0.0f; };
    const double r = clamp(rf), g = clamp(gf), b = clamp(bf);
    const double largest = std::fmax(r, std::fmax(g, b));
    int e = -16;
    if (largest > 0.0)
    {
        int f;
        // frexp returns a fraction in [0.5, 1), so its exponent is one above floor(log2): 3 is
        // 0.75 * 2^2, giving f = 2 and e = 1. Zero would give f = 0 and e = -1, which is why it
        // skips this and keeps -16.
        std::frexp(largest, &f);
        e = std::max(f - 1, -16);
    }
    double scale = std::ldexp(1.0, e - 8);
    uint32_t stored = static_cast<uint32_t>(e + 16);
    if (std::floor(largest / scale + 0.5) == 512.0)
    {
        scale *= 2.0;
        ++stored;
    }
    auto m = [scale](double v) { return static_cast<uint32_t>(std::floor(v / scale + 0.5)); };
    return Texel(m(r), m(g), m(b), stored);
}

TEST(SharedExponentColor, MatchesTheDefinitionOverManyExponents)
{
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i)
    {
        float c[3];
        for (float& v : c)
        {
            state = state * 1664525u + 1013904223u;
            // 24 bits convert to an exact float in [0, 1), and the power of two runs from -30 to
            // 17, so the colours also reach below the smallest exponent and above the clamp.
            v = std::ldexp(static_cast<float>(state >> 8) / 16777216.0f, static_cast<int>(state % 48) - 30);
        }
        uint32_t texel;
        EncodeRGB9E5(ColorRGBAf(c[0], c[1], c[2], 1), texel);
        ASSERT_EQ(texel, ReferenceTexel(c[0], c[1], c[2])) << c[0] << ", " << c[1] << ", " << c[2];
    }
}

struct BarycentricCase
{
    Vector3f a, b, c, p;
    Vector3f weights;
};

TEST(TriangleBarycentrics, WeighTheCornersInTheDominantPlane)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // In the tie case, dropping y instead of x would let the point's x of 7 decide and give b a
    // weight of 7 rather than 0.5.
    const BarycentricCase kCases[] = {
        {a, b, c, a, {1, 0, 0}},
        {a, b, c, b, {0, 1, 0}},
        {a, b, c, c, {0, 0, 1}},
        {a, b, c, {0.25f, 0.25f, 5}, {0.5f, 0.25f, 0.25f}}, // height above the plane ignored
        // Normal (1, 1, 0) after the tie: x is dropped, so y and z decide.
        {{0, 0, 0}, {1, -1, 0}, {0, 0, 1}, {7, -0.5f, 0.25f}, {0.25f, 0.5f, 0.25f}},
        // Normal along y: x and z decide, the point's y is ignored.
        {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}, {0.5f, 9, 0.5f}, {0.5f, 0.25f, 0.25f}},
    };
    for (const BarycentricCase& t : kCases)
    {
        const Vector3f w = ComputeTriangleBarycentrics(t.a, t.b, t.c, t.p);
        EXPECT_NEAR(w.x, t.weights.x, 1e-6f) << t.p.x << ", " << t.p.y << ", " << t.p.z;
        EXPECT_NEAR(w.y, t.weights.y, 1e-6f);
        EXPECT_NEAR(w.z, t.weights.z, 1e-6f);
    }
}

TEST(TriangleBarycentrics, DegenerateTriangleIsNotFinite)
{
    // All three corners lie on the x axis, so there is no area to divide by. One infinite or NaN
    // value in x or y satisfies the check.
    const Vector3f w = ComputeTriangleBarycentrics({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0});
    EXPECT_FALSE(std::isfinite(w.x) && std::isfinite(w.y));
}
} // namespace
