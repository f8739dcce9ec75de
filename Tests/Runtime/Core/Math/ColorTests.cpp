/*
 * Checks colour text parsing, colour temperature and float-to-byte conversion against fixed
 * numbers. A table of texts drives one parameterized test, which compares the return value and
 * also the colour left in the output, so a refused text is held to a result just as an accepted
 * one is. The temperature tests probe both ends, where the input is held, and the point where the
 * formulas change. Values fixed by clamping are compared exactly, and most formula results within
 * a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/ColorUtility.h"

namespace
{
struct HtmlColorCase
{
    const char* text;
    bool parses;
    ColorRGBA32 expected;
};

class ParseHtmlColorTest : public ::testing::TestWithParam<HtmlColorCase>
{
};

TEST_P(ParseHtmlColorTest, DecodesHexFormsAndNames)
{
    const HtmlColorCase& c = GetParam();
    // The start value matches no expected row, so a parser that leaves the output untouched fails
    // the second check even when its return value is right.
    ColorRGBA32 color(1, 2, 3, 4);
    EXPECT_EQ(ParseHtmlColor(c.text, color), c.parses) << c.text;
    EXPECT_EQ(color, c.expected) << c.text;
}

const ColorRGBA32 kWhite(255, 255, 255, 255);

// In the short forms each digit is doubled: the 8 in #0f08 becomes 0x88, which is 136. Without
// alpha digits the alpha is 255. The rows accept 3, 4, 6 and 8 digits and refuse 0, 2, 5, 7 and 9.
// Names ignore letter case but must match as a whole, so "reddish" and " red" are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseHtmlColorTest,
    ::testing::Values(HtmlColorCase{"#F00", true, ColorRGBA32(255, 0, 0, 255)},
                      HtmlColorCase{"#0f08", true, ColorRGBA32(0, 255, 0, 136)},
                      HtmlColorCase{"#1A2b3C", true, ColorRGBA32(0x1A, 0x2B, 0x3C, 255)},
                      HtmlColorCase{"#ff000080", true, ColorRGBA32(255, 0, 0, 128)},
                      HtmlColorCase{"RED", true, ColorRGBA32(255, 0, 0, 255)},
                      HtmlColorCase{"LightBlue", true, ColorRGBA32(173, 216, 230, 255)},
                      HtmlColorCase{"darkblue", true, ColorRGBA32(0, 0, 160, 255)},
                      HtmlColorCase{"aqua", true, ColorRGBA32(0, 255, 255, 255)},
                      HtmlColorCase{"Magenta", true, ColorRGBA32(255, 0, 255, 255)},
                      HtmlColorCase{"grey", true, ColorRGBA32(128, 128, 128, 255)},
                      HtmlColorCase{"brown", true, ColorRGBA32(165, 42, 42, 255)},
                      HtmlColorCase{"gray", false, kWhite}, HtmlColorCase{"reddish", false, kWhite},
                      HtmlColorCase{"", false, kWhite}, HtmlColorCase{"#", false, kWhite},
                      HtmlColorCase{"#12345", false, kWhite}, HtmlColorCase{"#1234567", false, kWhite},
                      HtmlColorCase{"#12", false, kWhite}, HtmlColorCase{"#12345678", true, ColorRGBA32(0x12, 0x34, 0x56, 0x78)},
                      HtmlColorCase{"#123456789", false, kWhite}, HtmlColorCase{"#GG0000", false, kWhite},
                      HtmlColorCase{"#ff 000", false, kWhite}, HtmlColorCase{" red", false, kWhite}));

TEST(ParseHtmlColorTest, ANullTextIsRefused)
{
    ColorRGBA32 color(1, 2, 3, 4);
    EXPECT_FALSE(ParseHtmlColor(nullptr, color));
    EXPECT_EQ(color, kWhite);
}

TEST(ColorTemperatureTest, TemperaturesBelow1000KelvinAreHeldAt1000)
{
    const ColorRGBAf at500 = ColorTemperatureToRGB(500.0f);
    const ColorRGBAf at1000 = ColorTemperatureToRGB(1000.0f);
    EXPECT_EQ(at500, at1000);
    EXPECT_EQ(at1000.r, 1.0f);
    EXPECT_NEAR(at1000.g, 0.0416116f, 1e-6f);
    EXPECT_NEAR(at1000.b, 0.0033367f, 1e-6f);
    EXPECT_EQ(at1000.a, 1.0f);
    EXPECT_EQ(ColorTemperatureToRGB(-20.0f), at1000);
}

TEST(ColorTemperatureTest, From6570KelvinTheSecondFormulasApply)
{
    const ColorRGBAf c = ColorTemperatureToRGB(6570.0f);
    EXPECT_EQ(c.r, 1.0f);                 // 1.0043 before clamping
    EXPECT_NEAR(c.g, 0.9517204f, 2e-6f);  // the first formula gives 0.9496
    EXPECT_NEAR(c.b, 0.9983156f, 2e-6f);  // blue switches only above 6570
    EXPECT_EQ(ColorTemperatureToRGB(6600.0f).b, 1.0f);
    // Ten kelvin lower, green must still come from the first formula, whose value near here is
    // about 0.9496 against 0.9517 from the second.
    const ColorRGBAf below = ColorTemperatureToRGB(6560.0f);
    EXPECT_EQ(below.r, 1.0f);
    EXPECT_LT(below.g, 0.9497f);
}

TEST(ColorTemperatureTest, TemperaturesAbove40000KelvinAreHeldAt40000)
{
    const ColorRGBAf c = ColorTemperatureToRGB(40000.0f);
    EXPECT_EQ(ColorTemperatureToRGB(90000.0f), c);
    EXPECT_NEAR(c.r, 0.3291131f, 2e-6f);
    EXPECT_NEAR(c.g, 0.5027520f, 2e-6f);
    EXPECT_EQ(c.b, 1.0f);
}

TEST(ColorConversionTest, FloatToBytesClampsScalesAndRoundsHalfUp)
{
    EXPECT_EQ(ColorRGBA32::FromColorRGBAf(ColorRGBAf(0.0f, 1.0f, -3.0f, 7.0f)), ColorRGBA32(0, 255, 0, 255));
    // 0.5 * 255 + 0.5 = 128.0; 1/255 * 255 + 0.5 truncates to 1.
    EXPECT_EQ(ColorRGBA32::FromColorRGBAf(ColorRGBAf(0.5f, 1.0f / 255.0f, 0.501f, 0.0019f)), ColorRGBA32(128, 1, 128, 0));
    // A NaN fails ordered comparisons, so a clamp can let it through, and converting NaN to an
    // integer is undefined in C++. The byte is therefore pinned to 0.
    EXPECT_EQ(ColorRGBA32::FromColorRGBAf(ColorRGBAf(std::nanf(""), 1, 1, 1)).r, 0);
    const ColorRGBAf back = ColorRGBA32(255, 0, 51, 128).ToColorRGBAf();
    EXPECT_EQ(back.r, 1.0f);
    // 51 / 255 is 0.2, which has no exact float form, hence the comparison within a few units in
    // the last place.
    EXPECT_FLOAT_EQ(back.b, 0.2f);
}
} // namespace
