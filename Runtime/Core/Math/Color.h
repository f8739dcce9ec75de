/*
 * Holds colours either as four floats or as four bytes and converts between the two. The byte form
 * clamps to [0, 1], so float values outside that range do not survive the trip, while a byte
 * turned to float and back is unchanged.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Math/FloatMath.h"

// A float colour.
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // Indexes from r across the neighbouring members, so it depends on the packed layout asserted
    // below. The index must be 0 to 3 and is not checked.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    // Exact comparison without tolerance; a NaN channel makes a colour unequal even to itself.
    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");

// Four bytes in memory order r, g, b, a.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}

    // Each channel clamped to [0, 1], times 255, plus 0.5, truncated.
    static ColorRGBA32 FromColorRGBAf(const ColorRGBAf& c)
    {
        return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
    // Each channel divided by 255.
    ColorRGBAf ToColorRGBAf() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    constexpr bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }

private:
    // NaN gives 0.
    static uint8_t ToByte(float value) { return static_cast<uint8_t>(Clamp01(value) * 255.0f + 0.5f); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");
