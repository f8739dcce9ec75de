/*
 * Checks conversion between 32-bit floats and 16-bit halves, first through the lookup table and
 * then through the conversion functions. A local helper applies the table formula by itself, so
 * the table's contents are tested apart from FloatToHalf. The initialize callbacks run before the
 * global table is read, and a freshly built table must match it byte for byte. The last tests take
 * each of the 65536 half patterns to float and back and try NaNs with unusual mantissas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Math/FloatToHalf.h"

namespace
{
// The conversion the table is made for: the doubled half plus the mantissa
// at the same scale, rounded by the low bit.
uint16_t FloatToHalfThroughTable(const uint32_t* table, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // The exponent bits pick the entry: its low 16 bits are the doubled base, the next 8 the
    // mantissa shift. For 1.5 the base is 15 << 11 = 30720 and the mantissa 0x400000 >> 12 adds
    // 1024; (31744 + 1) >> 1 is 0x3E00.
    const uint32_t entry = table[(bits >> 23) & 0xFF];
    const uint32_t mantissa = bits & 0x7FFFFF;
    const uint32_t doubled = (entry & 0xFFFF) + (mantissa >> ((entry >> 16) & 0xFF));
    return static_cast<uint16_t>(((bits >> 16) & 0x8000) | ((doubled + 1) >> 1));
}

struct HalfCase
{
    float value;
    uint16_t half;
};

class FloatToHalfTableTest : public ::testing::TestWithParam<HalfCase>
{
protected:
    static void SetUpTestSuite() { RunRuntimeInitializeCallbacks(); }
};

TEST_P(FloatToHalfTableTest, ConvertsNormalsDenormalsAndSpecials)
{
    EXPECT_EQ(FloatToHalfThroughTable(g_FloatToHalfTable, GetParam().value), GetParam().half) << GetParam().value;
}

// 65520 shows the carry into infinity: its base is 30 << 11 = 61440 and its shifted mantissa 2047,
// so (63487 + 1) >> 1 = 31744, which is 0x7C00. 65504 has 2046 there and stays at 0x7BFF.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToHalfTableTest,
    ::testing::Values(HalfCase{0.0f, 0x0000}, HalfCase{-0.0f, 0x8000}, HalfCase{1.0f, 0x3C00}, HalfCase{-2.0f, 0xC000},
                      HalfCase{0.5f, 0x3800}, HalfCase{1.5f, 0x3E00}, HalfCase{65504.0f, 0x7BFF},
                      HalfCase{65520.0f, 0x7C00} /* rounds up past the largest half */, HalfCase{1e6f, 0x7C00},
                      HalfCase{__builtin_inff(), 0x7C00}, HalfCase{6.103515625e-05f, 0x0400} /* smallest normal */,
                      HalfCase{5.9604645e-08f, 0x0001} /* smallest denormal */, HalfCase{3.0517578e-05f, 0x0200},
                      HalfCase{1e-10f, 0x0000}, HalfCase{0.333251953125f, 0x3555}));

TEST(FloatToHalfTableTest, EntriesFollowTheExponentRanges)
{
    uint32_t table[kFloatToHalfTableSize];
    BuildFloatToHalfTable(table);
    // A shift of 24 clears the whole 23-bit mantissa, so the result is zero with the sign kept.
    EXPECT_EQ(table[0], 24u << 16);                          // below 2^-25: nothing survives
    EXPECT_EQ(table[127 - 15], (1024u) | (13u << 16));        // 2^-15: largest denormal power
    // A doubled value of 1 becomes (1 + 1) >> 1 = 1, so 2^-25 rounds up to the smallest denormal.
    EXPECT_EQ(table[127 - 25], (1u) | (23u << 16));           // 2^-25: the rounding bit only
    EXPECT_EQ(table[127], (15u << 11) | (12u << 16));         // 2^0
    EXPECT_EQ(table[127 + 16], 0xF800u | (24u << 16));        // overflow to infinity
    EXPECT_EQ(table[255], 0xF800u | (12u << 16));             // infinity and NaN keep mantissa bits
    // A plain TEST does not use the fixture of the same name, so its SetUpTestSuite does not cover
    // this test and the callbacks are run here.
    RunRuntimeInitializeCallbacks();
    EXPECT_EQ(std::memcmp(table, g_FloatToHalfTable, sizeof(table)), 0);
    // NaN stays NaN.
    EXPECT_GT(FloatToHalfThroughTable(g_FloatToHalfTable, __builtin_nanf("")) & 0x3FF, 0);
}
} // namespace

namespace
{
class HalfConversionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RunRuntimeInitializeCallbacks(); }
};

TEST_F(HalfConversionTest, EveryHalfSurvivesTheRoundTrip)
{
    // The counter is wider than 16 bits because a uint16_t would wrap to 0 after 0xFFFF and the
    // loop would not end.
    for (uint32_t half = 0; half <= 0xFFFF; ++half)
    {
        const float value = HalfToFloat(static_cast<uint16_t>(half));
        const bool isNaN = (half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0;
        if (isNaN)
        {
            EXPECT_TRUE(value != value) << half;
            EXPECT_EQ(FloatToHalf(value), half | 0x200) << half; // the quiet bit is set
        }
        else
            EXPECT_EQ(FloatToHalf(value), half) << half;
    }
    EXPECT_EQ(HalfToFloat(0x0001), 5.9604645e-08f);
    EXPECT_EQ(HalfToFloat(0x8000), -0.0f);
}

TEST_F(HalfConversionTest, NaNStaysNaNWhateverItsMantissa)
{
    // The extremes matter. With all mantissa bits set, the table formula's rounding would carry
    // 0xFFFF + 1 into 0x8000, a negative zero. With only the lowest bit set, the shift would drop
    // it and leave infinity.
    for (uint32_t bits : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x7F800001u, 0x7FC00000u})
    {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        const uint16_t half = FloatToHalf(value);
        // 0x7E00 covers the five exponent bits and the quiet bit, so infinity, 0x7C00, does not
        // pass.
        EXPECT_EQ(half & 0x7E00, 0x7E00) << bits;
        EXPECT_EQ(half & 0x8000, (bits >> 16) & 0x8000) << bits;
    }
    EXPECT_EQ(FloatToHalf(1.0f + std::ldexp(1.0f, -11)), 0x3C01); // a tie goes away from zero
    EXPECT_EQ(FloatToHalf(-70000.0f), 0xFC00);
}
} // namespace
