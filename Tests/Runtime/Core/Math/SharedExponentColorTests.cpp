#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SharedExponentColor.h"

namespace
{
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
        {{std::ldexp(1.0f, -20), 0, 0, 1}, Texel(16, 0, 0, 0)}, // below the smallest exponent
        {{-1, NAN, 100000, 1}, Texel(0, 0, 511, 31)},  // clamped to 0..65408
        {{65408, 0, 0, 1}, Texel(511, 0, 0, 31)},
    };
    for (const EncodeCase& c : kCases)
    {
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
        EXPECT_NEAR((texel & 0x1FF) * scale, value, value / 256.0f) << value;
    }
}
} // namespace
