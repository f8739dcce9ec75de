// Row kernels of the integer formats: conversions between packed layouts,
// point sampling and bilinear filtering in integer weights.
#include "Runtime/GfxDevice/Formats/BlitKernels.h"

namespace blit
{
namespace
{
constexpr TextureFormat kIntegerFormats[] = {kTexFormatAlpha8, kTexFormatRGB565,   kTexFormatRGB24,    kTexFormatARGB1555,
                                             kTexFormatARGB4444, kTexFormatARGB32, kTexFormatBGR24,    kTexFormatABGR32,
                                             kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatRGBA32};
constexpr int kIntegerFormatCount = sizeof(kIntegerFormats) / sizeof(kIntegerFormats[0]);

// A channel widened to 8 bits repeats its top bits into the new low bits; a
// 1-bit channel becomes 0 or 255.
template <uint32_t Bits>
constexpr uint32_t WidenTo8(uint32_t x)
{
    static_assert(Bits == 1 || Bits == 4 || Bits == 5 || Bits == 6 || Bits == 8, "channel widths of the integer formats");
    if constexpr (Bits == 1)
        return x * 255u;
    else if constexpr (Bits == 4)
        return x * 17u;
    else if constexpr (Bits == 5)
        return (x << 3) | (x >> 2);
    else if constexpr (Bits == 6)
        return (x << 2) | (x >> 4);
    else
        return x;
}

// A source channel as 8 bits; missing is the value a missing channel reads.
template <BlitChannelLayout Channel, uint32_t Missing>
inline uint32_t ReadChannel8(uint32_t pixel)
{
    if constexpr (Channel.mask == 0)
        return Missing;
    else
        return WidenTo8<Channel.bits>((pixel & Channel.mask) >> Channel.shift);
}

// An 8-bit value into a destination channel: the top bits are kept.
template <BlitChannelLayout Channel>
inline uint32_t WriteChannel8(uint32_t value)
{
    if constexpr (Channel.mask == 0)
        return 0;
    else
        return (value >> (8 - Channel.bits)) << Channel.shift;
}

// Widening to 8 bits and narrowing back keeps the top bits, which is the
// arithmetic of every direct pair (5 -> 4 is x >> 1, 4 -> 6 is (x << 2) |
// (x >> 2) and so on). A missing source alpha is opaque; missing colour
// channels read 0, so Alpha8 gives black with its alpha.
template <TextureFormat Src, TextureFormat Dst>
struct Conversion
{
    static constexpr const BlitPixelLayout& s = LayoutOf(Src);
    static constexpr const BlitPixelLayout& d = LayoutOf(Dst);

    static constexpr bool IsWholeByte(const BlitChannelLayout& channel)
    {
        return channel.mask == 0 || (channel.bits == 8 && channel.shift % 8 == 0);
    }
    static constexpr bool IsWholeBytes(const BlitPixelLayout& layout)
    {
        return IsWholeByte(layout.alpha) && IsWholeByte(layout.red) && IsWholeByte(layout.green) && IsWholeByte(layout.blue);
    }

    // A destination byte from the source byte of the same channel.
    template <BlitChannelLayout From, BlitChannelLayout To, uint8_t Missing>
    static void MoveByte(const uint8_t* src, uint8_t* dst)
    {
        if constexpr (To.mask != 0)
        {
            if constexpr (From.mask != 0)
                dst[To.shift / 8] = src[From.shift / 8];
            else
                dst[To.shift / 8] = Missing;
        }
    }

    static void Row(const KernelArgs& args)
    {
        const uint8_t* src = args.src;
        uint8_t* dst = args.dst;
        if constexpr (IsWholeBytes(s) && IsWholeBytes(d))
        {
            // Byte reorderings move bytes, which compiles to plain moves.
            for (int i = 0; i < args.count; ++i, src += s.bytesPerPixel, dst += d.bytesPerPixel)
            {
                MoveByte<s.alpha, d.alpha, 255>(src, dst);
                MoveByte<s.red, d.red, 0>(src, dst);
                MoveByte<s.green, d.green, 0>(src, dst);
                MoveByte<s.blue, d.blue, 0>(src, dst);
            }
            return;
        }
        for (int i = 0; i < args.count; ++i)
        {
            const uint32_t pixel = LoadPixel<s.bytesPerPixel>(src);
            const uint32_t a = ReadChannel8<s.alpha, 255>(pixel);
            const uint32_t r = ReadChannel8<s.red, 0>(pixel);
            const uint32_t g = ReadChannel8<s.green, 0>(pixel);
            const uint32_t b = ReadChannel8<s.blue, 0>(pixel);
            StorePixel<d.bytesPerPixel>(dst, WriteChannel8<d.alpha>(a) | WriteChannel8<d.red>(r) | WriteChannel8<d.green>(g) |
                                                 WriteChannel8<d.blue>(b));
            src += s.bytesPerPixel;
            dst += d.bytesPerPixel;
        }
    }
};

template <TextureFormat Src, TextureFormat Dst>
constexpr RowKernel ConversionKernel()
{
    return &Conversion<Src, Dst>::Row;
}

struct ConversionCell
{
    TextureFormat src;
    TextureFormat dst;
    RowKernel kernel;
};

#define DIRECT(src, dst) {kTexFormat##src, kTexFormat##dst, ConversionKernel<kTexFormat##src, kTexFormat##dst>()}
// The pairs with a direct kernel; every other pair of integer formats goes
// through ARGB32.
constexpr ConversionCell kDirectConversions[] = {
    DIRECT(Alpha8, ARGB32),
    DIRECT(RGB565, RGB24), DIRECT(RGB565, ARGB4444), DIRECT(RGB565, ARGB32), DIRECT(RGB565, BGR24),
    DIRECT(RGB24, RGB565), DIRECT(RGB24, ARGB4444), DIRECT(RGB24, ARGB32),
    DIRECT(ARGB1555, ARGB32), DIRECT(ARGB1555, RGBA32),
    DIRECT(ARGB4444, RGB565), DIRECT(ARGB4444, RGB24), DIRECT(ARGB4444, ARGB32), DIRECT(ARGB4444, ABGR32),
    DIRECT(ARGB32, Alpha8), DIRECT(ARGB32, RGB565), DIRECT(ARGB32, RGB24), DIRECT(ARGB32, ARGB1555), DIRECT(ARGB32, ARGB4444),
    DIRECT(ARGB32, BGR24), DIRECT(ARGB32, ABGR32), DIRECT(ARGB32, RGBA4444), DIRECT(ARGB32, BGRA32), DIRECT(ARGB32, RGBA32),
    DIRECT(BGR24, ARGB32),
    DIRECT(ABGR32, ARGB32),
    DIRECT(RGBA4444, ARGB32), DIRECT(RGBA4444, ABGR32),
    DIRECT(BGRA32, ARGB32), DIRECT(BGRA32, ABGR32),
    DIRECT(RGBA32, ARGB1555), DIRECT(RGBA32, ARGB32), DIRECT(RGBA32, ABGR32),
};
#undef DIRECT

struct ConversionMatrix
{
    RowKernel cells[kIntegerFormatCount][kIntegerFormatCount] = {};

    constexpr ConversionMatrix()
    {
        for (const ConversionCell& cell : kDirectConversions)
            cells[IndexOf(cell.src)][IndexOf(cell.dst)] = cell.kernel;
    }

    static constexpr int IndexOf(TextureFormat format)
    {
        for (int i = 0; i < kIntegerFormatCount; ++i)
            if (kIntegerFormats[i] == format)
                return i;
        return -1;
    }
};
constexpr ConversionMatrix kConversionMatrix;

// --- point sampling: whole pixels from column position >> 16.

template <uint32_t Bytes>
void PointRow(const KernelArgs& args)
{
    uint8_t* dst = args.dst;
    uint32_t position = args.xStart;
    for (int i = 0; i < args.count; ++i)
    {
        StorePixel<Bytes>(dst, LoadPixel<Bytes>(args.src + (position >> 16) * Bytes));
        position += static_cast<uint32_t>(args.xStep);
        dst += Bytes;
    }
}

// --- bilinear filtering. Each kernel blends the two columns of both rows,
// truncating, then the two results, truncating again. The channels of a pixel
// are spread into lanes of one word wide enough for weight x value, so one
// multiply blends several channels.

// Bytes 0 and 2 (and 1 and 3) of a pixel word in 16-bit lanes, weight sum 256.
inline uint32_t BlendByteLanes(uint32_t a, uint32_t b, uint32_t f)
{
    return ((a * (256 - f) + b * f) >> 8) & 0x00FF00FFu;
}

template <uint32_t Bytes>
void BilinearBytesRow(const KernelArgs& args)
{
    const uint32_t fy = args.yFraction >> 8;
    uint8_t* dst = args.dst;
    uint32_t position = args.xStart;
    for (int i = 0; i < args.count; ++i)
    {
        const int x0 = static_cast<int>(position >> 16);
        const int x1 = x0 < args.lastColumn ? x0 + 1 : x0;
        const uint32_t fx = (position >> 8) & 0xFF;
        const uint32_t p00 = LoadPixel<Bytes>(args.src + x0 * Bytes);
        const uint32_t p01 = LoadPixel<Bytes>(args.src + x1 * Bytes);
        const uint32_t p10 = LoadPixel<Bytes>(args.src2 + x0 * Bytes);
        const uint32_t p11 = LoadPixel<Bytes>(args.src2 + x1 * Bytes);
        uint32_t result;
        if constexpr (Bytes == 1)
        {
            const uint32_t top = (p00 * (256 - fx) + p01 * fx) >> 8;
            const uint32_t bottom = (p10 * (256 - fx) + p11 * fx) >> 8;
            result = (top * (256 - fy) + bottom * fy) >> 8;
        }
        else
        {
            constexpr uint32_t kLanes = 0x00FF00FFu;
            const uint32_t evenTop = BlendByteLanes(p00 & kLanes, p01 & kLanes, fx);
            const uint32_t evenBottom = BlendByteLanes(p10 & kLanes, p11 & kLanes, fx);
            const uint32_t oddTop = BlendByteLanes((p00 >> 8) & kLanes, (p01 >> 8) & kLanes, fx);
            const uint32_t oddBottom = BlendByteLanes((p10 >> 8) & kLanes, (p11 >> 8) & kLanes, fx);
            result = BlendByteLanes(evenTop, evenBottom, fy) | (BlendByteLanes(oddTop, oddBottom, fy) << 8);
        }
        StorePixel<Bytes>(dst, result);
        position += static_cast<uint32_t>(args.xStep);
        dst += Bytes;
    }
}

// A 16-bit pixel spread into lanes, blended in weights summing to 1 << Shift.
template <uint32_t Shift, uint32_t (*Spread)(uint32_t), uint32_t (*Pack)(uint32_t), uint32_t LaneMask>
void BilinearPackedRow(const KernelArgs& args)
{
    constexpr uint32_t kWeight = 1u << Shift;
    const uint32_t fy = args.yFraction >> (16 - Shift);
    uint8_t* dst = args.dst;
    uint32_t position = args.xStart;
    for (int i = 0; i < args.count; ++i)
    {
        const int x0 = static_cast<int>(position >> 16);
        const int x1 = x0 < args.lastColumn ? x0 + 1 : x0;
        const uint32_t fx = (position >> (16 - Shift)) & (kWeight - 1);
        const uint32_t p00 = Spread(LoadPixel<2>(args.src + x0 * 2)), p01 = Spread(LoadPixel<2>(args.src + x1 * 2));
        const uint32_t p10 = Spread(LoadPixel<2>(args.src2 + x0 * 2)), p11 = Spread(LoadPixel<2>(args.src2 + x1 * 2));
        const uint32_t top = ((p00 * (kWeight - fx) + p01 * fx) >> Shift) & LaneMask;
        const uint32_t bottom = ((p10 * (kWeight - fx) + p11 * fx) >> Shift) & LaneMask;
        StorePixel<2>(dst, Pack(((top * (kWeight - fy) + bottom * fy) >> Shift) & LaneMask));
        position += static_cast<uint32_t>(args.xStep);
        dst += 2;
    }
}

// RGB565: red and blue stay in the low half, green moves to bits 21-26.
constexpr uint32_t kLanes565 = 0x07E0F81Fu;
uint32_t Spread565(uint32_t p) { return (p | (p << 16)) & kLanes565; }
uint32_t Pack565(uint32_t v) { return (v | (v >> 16)) & 0xFFFF; }
// 4444: nibbles 0 and 2 stay, nibbles 1 and 3 move up 12 bits: one nibble
// per byte.
constexpr uint32_t kLanes4444 = 0x0F0F0F0Fu;
uint32_t Spread4444(uint32_t p) { return (p & 0x0F0F) | ((p & 0xF0F0) << 12); }
uint32_t Pack4444(uint32_t v) { return (v & 0x0F0F) | ((v >> 12) & 0xF0F0); }
} // namespace

int IntegerFormatIndex(TextureFormat format) { return ConversionMatrix::IndexOf(format); }

RowKernel GetIntegerConversionKernel(TextureFormat src, TextureFormat dst)
{
    const int s = IntegerFormatIndex(src);
    const int d = IntegerFormatIndex(dst);
    return s < 0 || d < 0 ? nullptr : kConversionMatrix.cells[s][d];
}

RowKernel GetPointKernel(uint32_t bytesPerPixel)
{
    static constexpr RowKernel kPointKernels[4] = {&PointRow<1>, &PointRow<2>, &PointRow<3>, &PointRow<4>};
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kPointKernels[bytesPerPixel - 1] : nullptr;
}

RowKernel GetIntegerBilinearKernel(TextureFormat format)
{
    static constexpr RowKernel kBilinearKernels[kIntegerFormatCount] = {
        &BilinearBytesRow<1>,                                       // Alpha8
        &BilinearPackedRow<5, &Spread565, &Pack565, kLanes565>,     // RGB565
        &BilinearBytesRow<3>,                                       // RGB24
        nullptr,                                                    // ARGB1555
        &BilinearPackedRow<4, &Spread4444, &Pack4444, kLanes4444>,  // ARGB4444
        &BilinearBytesRow<4>,                                       // ARGB32
        &BilinearBytesRow<3>,                                       // BGR24
        &BilinearBytesRow<4>,                                       // ABGR32
        &BilinearPackedRow<4, &Spread4444, &Pack4444, kLanes4444>,  // RGBA4444
        &BilinearBytesRow<4>,                                       // BGRA32
        &BilinearBytesRow<4>,                                       // RGBA32
    };
    const int index = IntegerFormatIndex(format);
    return index < 0 ? nullptr : kBilinearKernels[index];
}
} // namespace blit
