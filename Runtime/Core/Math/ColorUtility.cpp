/*
 * Computes colours from two kinds of input: a temperature, through fitted ratios of polynomials,
 * and a text, through a name table or hex digits. The text parser decides by the first character
 * and writes a parsed colour only once the whole text has been accepted.
 */
#include "Runtime/Core/Math/ColorUtility.h"

#include <cstring>

#include "Runtime/Core/Strings/StringUtilities.h"

ColorRGBAf ColorTemperatureToRGB(float kelvin)
{
    // Works in thousands of kelvin: 500 gives 1, 6500 gives 6.5 and 50000 gives 40.
    const float t = kelvin < 1000.0f ? 1.0f : Min(kelvin, 40000.0f) / 1000.0f;
    const float t2 = t * t;

    float red, green, blue;
    if (t < 6.57f)
    {
        red = 1.0f;
        green = (414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2);
    }
    else
    {
        red = (0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f);
        green = (734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f);
    }
    // Exactly 6.57 takes the formula here, but the upper branch for red and green above.
    if (t > 6.57f)
        blue = 1.0f;
    else
        blue = (348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2);

    // The fits can overshoot slightly: at t = 6.57 the red ratio is about 1.004.
    return ColorRGBAf(Clamp01(red), Clamp01(green), Clamp01(blue), 1.0f);
}

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// First match wins; "aqua" and "magenta" repeat "cyan" and "fuchsia".
constexpr NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},       {"cyan", 0, 255, 255},        {"blue", 0, 0, 255},       {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255}, {"white", 255, 255, 255},     {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},       {"orange", 255, 165, 0},      {"brown", 165, 42, 42},    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},     {"olive", 128, 128, 0},       {"navy", 0, 0, 128},       {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},    {"magenta", 255, 0, 255},
};
static_assert(sizeof(kNamedColors) / sizeof(kNamedColors[0]) == 22, "22 colour names");

// Returns -1 for a character that is no hex digit, so callers can test the sign.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseHtmlColor(const char* text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    if (text == nullptr)
        return false;

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (StrICmp(text, named.name) == 0)
            {
                out = ColorRGBA32(named.r, named.g, named.b, 255);
                return true;
            }
        }
        return false;
    }

    // strnlen: a long text is refused without reading all of it.
    const size_t length = strnlen(text, 10);
    // A length of 10 means ten or more. The longest accepted form is '#' and eight digits, which
    // also keeps the loop below within digits.
    if (length > 9)
        return false;
    int digits[8];
    for (size_t i = 1; i < length; ++i)
    {
        digits[i - 1] = HexDigit(text[i]);
        if (digits[i - 1] < 0)
            return false;
    }

    // Alpha stays 255 when the text has no alpha digits.
    uint8_t channels[4] = {255, 255, 255, 255};
    if (length == 4 || length == 5)
    {
        // Times 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes 255.
        for (size_t i = 0; i + 1 < length; ++i)
            channels[i] = static_cast<uint8_t>(digits[i] * 17);
    }
    else if (length == 7 || length == 9)
    {
        // Two digits make one channel, so "#FF8000" gives 255, 128, 0.
        for (size_t i = 0; i * 2 + 1 < length; ++i)
            channels[i] = static_cast<uint8_t>(digits[i * 2] * 16 + digits[i * 2 + 1]);
    }
    else
    {
        // Refuses other digit counts, such as "#12345" or a lone "#".
        return false;
    }
    out = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}
