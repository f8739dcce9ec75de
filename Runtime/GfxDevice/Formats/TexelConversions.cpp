/*
 * Converts single texels between their stored layout and a colour, in an 8-bit and a float variant
 * for each direction. The two readers lean on each other: ReadTexel32 hands float and
 * shared-exponent formats to ReadTexelFloat and rounds down to bytes afterwards, while
 * ReadTexelFloat hands plain byte formats to ReadTexel32. The writers share work one way only,
 * with WriteTexelFloat quantizing to bytes and letting WriteTexel32 place them. Each format must
 * therefore be decoded directly by at least one reader, or the pair would call each other without
 * end.
 */
#include "Runtime/GfxDevice/Formats/TexelConversions.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Math/SharedExponentColor.h"
#include "Runtime/GfxDevice/Formats/FormatArithmetic.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace
{
constexpr const char* kUnsupportedReadMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported "
    "compressed formats.";
constexpr const char* kUnsupportedWriteMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Constants multiplied, never divided by: the results are fixed to the bit.
constexpr float kOneFifteenth = 1.0f / 15.0f;
constexpr float kOneThirtyFirst = 1.0f / 31.0f;
constexpr float kOneSixtyThird = 1.0f / 63.0f;

// Copies through memcpy because a texel pointer need not be aligned for T, and a direct cast would
// also break the aliasing rules. The index counts words of type T, not bytes, and the word is
// taken in the machine's own byte order. StoreWord mirrors this.
template <typename T>
T LoadWord(const void* texel, int index = 0)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(texel) + index * sizeof(T), sizeof(T));
    return value;
}

template <typename T>
void StoreWord(void* texel, T value, int index = 0)
{
    std::memcpy(static_cast<uint8_t*>(texel) + index * sizeof(T), &value, sizeof(T));
}

// Multiplying by 17 repeats the nibble, so 0xA becomes 0xAA and 0xF becomes 255. The mask lets
// callers pass a shifted word with higher channels still in it.
uint8_t Widen4(uint32_t x) { return static_cast<uint8_t>((x & 0xF) * 17); }
// Copying the top bits into the freed low bits makes the range end exactly at 255: 31 gives 248 |
// 7 = 255, and 16 gives 128 | 4 = 132.
uint8_t Widen5(uint32_t x) { return static_cast<uint8_t>(((x & 0x1F) << 3) | ((x & 0x1F) >> 2)); }
// The same replication for six bits: 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
uint8_t Widen6(uint32_t x) { return static_cast<uint8_t>(((x & 0x3F) << 2) | ((x & 0x3F) >> 4)); }

float Half(const void* texel, int index) { return HalfToFloat(LoadWord<uint16_t>(texel, index)); }
float Float(const void* texel, int index) { return LoadWord<float>(texel, index); }

// 0 below 0 (and for NaN), else the integer part of min(x, 1) x n + 0.5.
uint32_t Quantize(float value, uint32_t levels)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // returns here. Converting NaN or a negative value to unsigned below would be undefined or
    // wrap.
    if (!(value >= 0.0f))
        return 0;
    // The upper clamp keeps the result within levels, so packed fields cannot spill into their
    // neighbours. For example, 0.5 with 31 levels gives 15.5 + 0.5 = 16, and 3.0 gives 31.
    return static_cast<uint32_t>((value < 1.0f ? value : 1.0f) * static_cast<float>(levels) + 0.5f);
}

// Lists the formats that ReadTexel32 forwards to ReadTexelFloat. A format may be added only if
// ReadTexelFloat decodes it itself; one that is sent back to ReadTexel32 would recurse forever.
bool IsReadThroughFloat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatARGBFloat: case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf: case kTexFormatRFloat:
    case kTexFormatRGFloat: case kTexFormatRGBAFloat: case kTexFormatRGB9E5: case kTexFormatRGBFloat:
        return true;
    default:
        return false;
    }
}

// The word holds three 9-bit mantissas, red lowest, under one 5-bit exponent in the top bits.
// There is no alpha, so it reads as 1.
ColorRGBAf DecodeRGB9E5(uint32_t texel)
{
    const int exponent = static_cast<int>(texel >> 27);
    // The 24 combines the exponent bias of 15 with the 9 mantissa bits, which makes the mantissas
    // plain integers. With exponent 16 the scale is 2^-8, so a mantissa of 256 decodes to 1.0.
    const float scale = __builtin_ldexpf(1.0f, exponent - 24);
    return {static_cast<float>(texel & 0x1FF) * scale, static_cast<float>((texel >> 9) & 0x1FF) * scale,
            static_cast<float>((texel >> 18) & 0x1FF) * scale, 1.0f};
}
} // namespace

void ReadTexel32(const void* texel, TextureFormat format, ColorRGBA32& out)
{
    const uint8_t* b = static_cast<const uint8_t*>(texel);
    switch (format)
    {
    case kTexFormatAlpha8: out = {255, 255, 255, b[0]}; return;
    // The 16-bit formats name their channels from the top bits of the word down, whereas the 24-
    // and 32-bit formats name them in memory byte order.
    case kTexFormatARGB4444:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {Widen4(v >> 8), Widen4(v >> 4), Widen4(v), Widen4(v >> 12)};
        return;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {Widen4(v >> 12), Widen4(v >> 8), Widen4(v >> 4), Widen4(v)};
        return;
    }
    case kTexFormatRGB24: out = {b[0], b[1], b[2], 255}; return;
    case kTexFormatBGR24: out = {b[2], b[1], b[0], 255}; return;
    case kTexFormatRGBA32: out = {b[0], b[1], b[2], b[3]}; return;
    case kTexFormatARGB32: out = {b[1], b[2], b[3], b[0]}; return;
    case kTexFormatBGRA32: out = {b[2], b[1], b[0], b[3]}; return;
    case kTexFormatABGR32: out = {b[3], b[2], b[1], b[0]}; return;
    case kTexFormatRGB565:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {Widen5(v >> 11), Widen6(v >> 5), Widen5(v), 255};
        return;
    }
    case kTexFormatLuminance8: out = {b[0], b[0], b[0], 255}; return;
    case kTexFormatARGB1555:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        // The single alpha bit has no steps between, so it becomes fully transparent or fully
        // opaque.
        out = {Widen5(v >> 10), Widen5(v >> 5), Widen5(v), static_cast<uint8_t>(v & 0x8000 ? 255 : 0)};
        return;
    }
    default:
        break;
    }
    // Only reached by formats the switch did not handle; anything outside the list falls through
    // to the error with the output untouched.
    if (IsReadThroughFloat(format))
    {
        ColorRGBAf color;
        ReadTexelFloat(texel, format, color);
        out = ColorRGBA32::FromColorRGBAf(color);
        return;
    }
    ErrorString(kUnsupportedReadMessage);
}

void ReadTexelFloat(const void* texel, TextureFormat format, ColorRGBAf& out)
{
    switch (format)
    {
    // ReadTexel32 handles each of these in its own switch, so this call cannot come back here.
    case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24:
    case kTexFormatBGRA32: case kTexFormatABGR32: case kTexFormatLuminance8:
    {
        ColorRGBA32 bytes;
        ReadTexel32(texel, format, bytes);
        out = bytes.ToColorRGBAf();
        return;
    }
    // The packed formats are scaled from their stored bits rather than through bytes, so a nibble
    // of 10 gives 10/15 directly. The top field needs no mask because the word was loaded from 16
    // bits.
    case kTexFormatARGB4444:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {((v >> 8) & 0xF) * kOneFifteenth, ((v >> 4) & 0xF) * kOneFifteenth, (v & 0xF) * kOneFifteenth, (v >> 12) * kOneFifteenth};
        return;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {(v >> 12) * kOneFifteenth, ((v >> 8) & 0xF) * kOneFifteenth, ((v >> 4) & 0xF) * kOneFifteenth, (v & 0xF) * kOneFifteenth};
        return;
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {(v >> 11) * kOneThirtyFirst, ((v >> 5) & 0x3F) * kOneSixtyThird, (v & 0x1F) * kOneThirtyFirst, 1.0f};
        return;
    }
    case kTexFormatARGB1555:
    {
        const uint32_t v = LoadWord<uint16_t>(texel);
        out = {((v >> 10) & 0x1F) * kOneThirtyFirst, ((v >> 5) & 0x1F) * kOneThirtyFirst, (v & 0x1F) * kOneThirtyFirst,
               v & 0x8000 ? 1.0f : 0.0f};
        return;
    }
    // Alpha is stored first, so the colour channels start at word 1.
    case kTexFormatARGBFloat: out = {Float(texel, 1), Float(texel, 2), Float(texel, 3), Float(texel, 0)}; return;
    // Channels a format does not store read as 1, here and in the two-channel cases, not as 0.
    case kTexFormatRHalf: out = {Half(texel, 0), 1.0f, 1.0f, 1.0f}; return;
    case kTexFormatRGHalf: out = {Half(texel, 0), Half(texel, 1), 1.0f, 1.0f}; return;
    case kTexFormatRGBAHalf: out = {Half(texel, 0), Half(texel, 1), Half(texel, 2), Half(texel, 3)}; return;
    case kTexFormatRFloat: out = {Float(texel, 0), 1.0f, 1.0f, 1.0f}; return;
    case kTexFormatRGFloat: out = {Float(texel, 0), Float(texel, 1), 1.0f, 1.0f}; return;
    case kTexFormatRGBAFloat: out = {Float(texel, 0), Float(texel, 1), Float(texel, 2), Float(texel, 3)}; return;
    case kTexFormatRGBFloat: out = {Float(texel, 0), Float(texel, 1), Float(texel, 2), 1.0f}; return;
    case kTexFormatRGB9E5: out = DecodeRGB9E5(LoadWord<uint32_t>(texel)); return;
    default:
        ErrorString(kUnsupportedReadMessage);
        return;
    }
}

void WriteTexel32(void* texel, ColorRGBA32 color, TextureFormat format)
{
    uint8_t* b = static_cast<uint8_t*>(texel);
    const ColorRGBA32 c = color;
    switch (format)
    {
    case kTexFormatAlpha8: b[0] = c.a; return;
    // Narrowing drops the low bits without rounding: 0x9F stores 9, which reads back as 0x99. A
    // value that came from ReadTexel32 survives unchanged, because widening keeps the original
    // bits on top.
    case kTexFormatARGB4444:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>(((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4)));
        return;
    case kTexFormatRGBA4444:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>(((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4)));
        return;
    case kTexFormatRGB24: b[0] = c.r; b[1] = c.g; b[2] = c.b; return;
    case kTexFormatBGR24: b[0] = c.b; b[1] = c.g; b[2] = c.r; return;
    case kTexFormatRGBA32: b[0] = c.r; b[1] = c.g; b[2] = c.b; b[3] = c.a; return;
    case kTexFormatARGB32: b[0] = c.a; b[1] = c.r; b[2] = c.g; b[3] = c.b; return;
    case kTexFormatBGRA32: b[0] = c.b; b[1] = c.g; b[2] = c.r; b[3] = c.a; return;
    case kTexFormatABGR32: b[0] = c.a; b[1] = c.b; b[2] = c.g; b[3] = c.r; return;
    case kTexFormatRGB565:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)));
        return;
    case kTexFormatARGB1555:
        // Alpha keeps only its top bit, so 128 and above is opaque and 127 and below is
        // transparent.
        StoreWord<uint16_t>(texel, static_cast<uint16_t>(((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)));
        return;
    case kTexFormatLuminance8:
        // The weighted sum is truncated, so pure red gives 76.245 and stores 76. Alpha is dropped.
        b[0] = static_cast<uint8_t>(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f);
        return;
    case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf:
    {
        const float channels[4] = {c.r * kByteToFloat, c.g * kByteToFloat, c.b * kByteToFloat, c.a * kByteToFloat};
        // Channels are stored in r, g, b, a order, so the count alone decides which are dropped.
        const int count = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        for (int i = 0; i < count; ++i)
            StoreWord<uint16_t>(texel, FloatToHalf(channels[i]), i);
        return;
    }
    case kTexFormatRFloat: case kTexFormatRGFloat: case kTexFormatRGBAFloat: case kTexFormatRGBFloat:
    {
        const float channels[4] = {c.r * kByteToFloat, c.g * kByteToFloat, c.b * kByteToFloat, c.a * kByteToFloat};
        const int count = format == kTexFormatRFloat ? 1 : format == kTexFormatRGFloat ? 2 : format == kTexFormatRGBFloat ? 3 : 4;
        for (int i = 0; i < count; ++i)
            StoreWord<float>(texel, channels[i], i);
        return;
    }
    default:
        ErrorString(kUnsupportedWriteMessage);
        return;
    }
}

// Quantizes straight to the format's own depth, so packed results can differ from going through
// WriteTexel32. A red of 0.06 in RGB565 gives 1.86 + 0.5 and stores 2, while the byte route gives
// 15 >> 3 = 1.
void WriteTexelFloat(void* texel, const ColorRGBAf& color, TextureFormat format)
{
    uint8_t* b = static_cast<uint8_t*>(texel);
    switch (format)
    {
    case kTexFormatAlpha8: b[0] = static_cast<uint8_t>(Quantize(color.a, 255)); return;
    case kTexFormatARGB4444:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>((Quantize(color.a, 15) << 12) | (Quantize(color.r, 15) << 8) |
                                                         (Quantize(color.g, 15) << 4) | Quantize(color.b, 15)));
        return;
    case kTexFormatRGBA4444:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>((Quantize(color.r, 15) << 12) | (Quantize(color.g, 15) << 8) |
                                                         (Quantize(color.b, 15) << 4) | Quantize(color.a, 15)));
        return;
    case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24: case kTexFormatBGRA32:
    case kTexFormatABGR32:
    {
        // All four channels are quantized even for three-channel formats; WriteTexel32 then picks
        // the ones it stores and their byte order.
        const ColorRGBA32 bytes(static_cast<uint8_t>(Quantize(color.r, 255)), static_cast<uint8_t>(Quantize(color.g, 255)),
                                static_cast<uint8_t>(Quantize(color.b, 255)), static_cast<uint8_t>(Quantize(color.a, 255)));
        WriteTexel32(texel, bytes, format);
        return;
    }
    case kTexFormatRGB565:
        StoreWord<uint16_t>(texel, static_cast<uint16_t>((Quantize(color.r, 31) << 11) | (Quantize(color.g, 63) << 5) | Quantize(color.b, 31)));
        return;
    case kTexFormatARGB1555:
        // With one level, rounding puts the alpha threshold at one half: 0.5 sets the bit and 0.4
        // clears it.
        StoreWord<uint16_t>(texel, static_cast<uint16_t>((Quantize(color.a, 1) << 15) | (Quantize(color.r, 31) << 10) |
                                                         (Quantize(color.g, 31) << 5) | Quantize(color.b, 31)));
        return;
    case kTexFormatLuminance8:
        // Clamping happens after the sum, so a channel above 1 still counts in full: red 2.0 alone
        // gives 0.598 and stores 152.
        b[0] = static_cast<uint8_t>(Quantize(color.r * 0.299f + color.g * 0.587f + color.b * 0.114f, 255));
        return;
    case kTexFormatARGBFloat:
        // Float channels are stored as they are, without clamping, so negative values and values
        // above 1 are kept.
        StoreWord<float>(texel, color.a, 0);
        StoreWord<float>(texel, color.r, 1);
        StoreWord<float>(texel, color.g, 2);
        StoreWord<float>(texel, color.b, 3);
        return;
    case kTexFormatRHalf: case kTexFormatRGHalf: case kTexFormatRGBAHalf:
    {
        const int count = format == kTexFormatRHalf ? 1 : format == kTexFormatRGHalf ? 2 : 4;
        for (int i = 0; i < count; ++i)
            StoreWord<uint16_t>(texel, FloatToHalf(color[i]), i);
        return;
    }
    case kTexFormatRFloat: case kTexFormatRGFloat: case kTexFormatRGBAFloat: case kTexFormatRGBFloat:
    {
        const int count = format == kTexFormatRFloat ? 1 : format == kTexFormatRGFloat ? 2 : format == kTexFormatRGBFloat ? 3 : 4;
        for (int i = 0; i < count; ++i)
            StoreWord<float>(texel, color[i], i);
        return;
    }
    case kTexFormatRGB9E5:
    {
        uint32_t packed;
        EncodeRGB9E5(color, packed);
        StoreWord<uint32_t>(texel, packed);
        return;
    }
    default:
        ErrorString(kUnsupportedWriteMessage);
        return;
    }
}

// Takes the same route as ReadTexel32 does for this format, without the format dispatch.
ColorRGBA32 RGB9E5ToColor32(const void* texel)
{
    return ColorRGBA32::FromColorRGBAf(DecodeRGB9E5(LoadWord<uint32_t>(texel)));
}
