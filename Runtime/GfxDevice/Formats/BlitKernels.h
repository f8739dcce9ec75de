#pragma once
// The blitter's row kernels and the constant layout table they are built
// from. Internal to the blitter: callers use ImageBlitting.h.
#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/Formats/BlitPixelLayout.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"

namespace blit
{
constexpr BlitChannelLayout IntegerChannel(uint32_t bits, uint32_t shift)
{
    return {bits, shift, bits == 0 ? 0u : ((1u << bits) - 1u) << shift};
}

constexpr BlitChannelLayout ComponentChannel(int index)
{
    return index < 0 ? BlitChannelLayout{0, 0, 0} : BlitChannelLayout{1, static_cast<uint32_t>(index), 1u << index};
}

struct FormatLayout
{
    TextureFormat format;
    BlitPixelLayout layout;
};

inline constexpr FormatLayout kFormatLayouts[] = {
#define INTEGER_LAYOUT(id, bytes, ab, as, rb, rs, gb, gs, bb, bs) \
    {id, {1, 0, 0, bytes, IntegerChannel(ab, as), IntegerChannel(rb, rs), IntegerChannel(gb, gs), IntegerChannel(bb, bs)}},
#define FLOAT_LAYOUT(id, bytes, a, r, g, b) \
    {id, {0, 1, 0, bytes, ComponentChannel(a), ComponentChannel(r), ComponentChannel(g), ComponentChannel(b)}},
#define HALF_LAYOUT(id, bytes, a, r, g, b) \
    {id, {0, 0, 1, bytes, ComponentChannel(a), ComponentChannel(r), ComponentChannel(g), ComponentChannel(b)}},
#include "Runtime/GfxDevice/Formats/BlitPixelLayouts.inc"
#undef INTEGER_LAYOUT
#undef FLOAT_LAYOUT
#undef HALF_LAYOUT
};
constexpr int kFormatLayoutCount = sizeof(kFormatLayouts) / sizeof(kFormatLayouts[0]);

constexpr const BlitPixelLayout& LayoutOf(TextureFormat format)
{
    for (const FormatLayout& entry : kFormatLayouts)
        if (entry.format == format)
            return entry.layout;
    for (const FormatLayout& entry : kFormatLayouts)
        if (entry.format == kTexFormatRGBA32)
            return entry.layout;
    return kFormatLayouts[0].layout;
}

constexpr bool IsFloatOrHalf(const BlitPixelLayout& layout) { return layout.isFloat || layout.isHalf; }

// One row's work. Conversion kernels read src and count only; scaling kernels
// sample src (and src2, the row below) at xStart + i * xStep in 16.16 fixed
// point, never beyond lastColumn. yFraction is the low 16 bits of the
// vertical position, yFractionFloat the same in [0, 1).
struct KernelArgs
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* src2;
    int count;
    uint32_t xStart;
    int32_t xStep;
    uint32_t yFraction;
    float yFractionFloat;
    int lastColumn;
};

using RowKernel = void (*)(const KernelArgs& args);

// The integer format list that indexes the conversion matrix and the
// bilinear kernels; -1 for formats outside it.
int IntegerFormatIndex(TextureFormat format);
// The float list: RFloat, RGFloat, RGBFloat, RGBAFloat, ARGBFloat, RHalf,
// RGHalf, RGBAHalf; -1 for others.
int FloatFormatIndex(TextureFormat format);

// Null where the pair or format has no kernel.
RowKernel GetIntegerConversionKernel(TextureFormat src, TextureFormat dst);
RowKernel GetPointKernel(uint32_t bytesPerPixel);
RowKernel GetIntegerBilinearKernel(TextureFormat format);
RowKernel GetARGB32ToFloatKernel(TextureFormat dst);
RowKernel GetFloatToARGB32Kernel(TextureFormat src);
RowKernel GetFloatToFloatKernel(TextureFormat src, TextureFormat dst);
RowKernel GetFloatBilinearKernel(TextureFormat format);

// Little-endian pixel words of 1 to 4 bytes.
template <uint32_t Bytes>
inline uint32_t LoadPixel(const uint8_t* p)
{
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 3)
        return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

template <uint32_t Bytes>
inline void StorePixel(uint8_t* p, uint32_t value)
{
    if constexpr (Bytes == 1)
        p[0] = static_cast<uint8_t>(value);
    else if constexpr (Bytes == 3)
    {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
    else if constexpr (Bytes == 2)
    {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(p, &v, 2);
    }
    else
        std::memcpy(p, &value, 4);
}
} // namespace blit
