// Row kernels of the float and half formats: to and from ARGB32, between
// each other, and bilinear filtering within one format.
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/Formats/BlitKernels.h"
#include "Runtime/GfxDevice/Formats/FormatArithmetic.h"

namespace blit
{
namespace
{
// A format's position here is its index in each kernel table below, so the list and both table
// macros must keep the same order.
constexpr TextureFormat kFloatFormats[] = {kTexFormatRFloat,  kTexFormatRGFloat, kTexFormatRGBFloat,
                                           kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                           kTexFormatRGHalf,  kTexFormatRGBAHalf};
constexpr int kFloatFormatCount = sizeof(kFloatFormats) / sizeof(kFloatFormats[0]);

enum Channel
{
    kAlpha,
    kRed,
    kGreen,
    kBlue,
    kChannelCount
};

// Compile-time access to one float or half pixel format. Channel presence, order and component
// size come from the format's BlitPixelLayout, so each kernel instance has these choices resolved
// without a test per pixel.
template <TextureFormat Format>
struct FloatPixel
{
    static constexpr const BlitPixelLayout& layout = LayoutOf(Format);
    static constexpr bool isHalf = layout.isHalf != 0;
    static constexpr uint32_t componentBytes = isHalf ? 2 : 4;
    // The component count follows from the sizes: an 8-byte half pixel has 8 / 2 = 4 components, a
    // 12-byte float pixel 12 / 4 = 3.
    static constexpr uint32_t components = layout.bytesPerPixel / componentBytes;

    static constexpr const BlitChannelLayout& ChannelLayout(int channel)
    {
        return channel == kAlpha ? layout.alpha : channel == kRed ? layout.red : channel == kGreen ? layout.green : layout.blue;
    }
    static constexpr bool Has(int channel) { return ChannelLayout(channel).mask != 0; }
    // In these layouts the shift field is used as a component index, not a bit count: index 2 lies
    // at byte 8 of a float pixel and at byte 4 of a half pixel.
    static constexpr uint32_t Index(int channel) { return ChannelLayout(channel).shift; }

    static float LoadComponent(const uint8_t* pixel, uint32_t index)
    {
        if constexpr (isHalf)
        {
            uint16_t half;
            // The bytes are copied rather than read through a cast pointer, so the row needs no
            // particular alignment and no aliasing rule is broken.
            std::memcpy(&half, pixel + index * 2, 2);
            return HalfToFloat(half);
        }
        else
        {
            float value;
            std::memcpy(&value, pixel + index * 4, 4);
            return value;
        }
    }

    static void StoreComponent(uint8_t* pixel, uint32_t index, float value)
    {
        if constexpr (isHalf)
        {
            const uint16_t half = FloatToHalf(value);
            std::memcpy(pixel + index * 2, &half, 2);
        }
        else
            std::memcpy(pixel + index * 4, &value, 4);
    }

    // A channel the format lacks gives the caller's substitute without touching the pixel.
    template <int C>
    static float Load(const uint8_t* pixel, float missing)
    {
        if constexpr (Has(C))
            return LoadComponent(pixel, Index(C));
        else
            return missing;
    }

    // Storing a channel the format lacks does nothing, which lets the kernels store all four
    // channels for every destination format.
    template <int C>
    static void Store(uint8_t* pixel, float value)
    {
        if constexpr (Has(C))
            StoreComponent(pixel, Index(C), value);
    }
};

// Negative and NaN give 0, otherwise trunc(min(x, 1) x 255 + 0.5).
inline uint32_t FloatToByte(float value)
{
    // The test is negated because NaN fails every comparison: it ends here as 0 instead of
    // reaching the integer conversion, which is undefined for NaN.
    if (!(value >= 0.0f))
        return 0;
    // Clamping comes before scaling, so infinity gives 255 too. For 0.5 the sum is 127.5 + 0.5 =
    // 128; for 1 it is 255.5, cut to 255.
    return static_cast<uint32_t>((value < 1.0f ? value : 1.0f) * 255.0f + 0.5f);
}

// ARGB32 is bytes A, R, G, B.
template <TextureFormat Dst>
void ARGB32ToFloatRow(const KernelArgs& args)
{
    using D = FloatPixel<Dst>;
    const uint8_t* src = args.src;
    uint8_t* dst = args.dst;
    for (int i = 0; i < args.count; ++i)
    {
        D::template Store<kAlpha>(dst, src[0] * kByteToFloat);
        D::template Store<kRed>(dst, src[1] * kByteToFloat);
        D::template Store<kGreen>(dst, src[2] * kByteToFloat);
        D::template Store<kBlue>(dst, src[3] * kByteToFloat);
        src += 4;
        dst += D::layout.bytesPerPixel;
    }
}

// Channels the source lacks become 255.
template <typename S, int C>
inline uint8_t ChannelByte(const uint8_t* pixel)
{
    if constexpr (S::Has(C))
        return static_cast<uint8_t>(FloatToByte(S::LoadComponent(pixel, S::Index(C))));
    else
        return 255;
}

template <TextureFormat Src>
void FloatToARGB32Row(const KernelArgs& args)
{
    using S = FloatPixel<Src>;
    const uint8_t* src = args.src;
    uint8_t* dst = args.dst;
    for (int i = 0; i < args.count; ++i)
    {
        // The output order is fixed at A, R, G, B whatever the source order; a source holding only
        // red gives the bytes 255, red, 255, 255.
        dst[0] = ChannelByte<S, kAlpha>(src);
        dst[1] = ChannelByte<S, kRed>(src);
        dst[2] = ChannelByte<S, kGreen>(src);
        dst[3] = ChannelByte<S, kBlue>(src);
        src += S::layout.bytesPerPixel;
        dst += 4;
    }
}

// Channels matched by name; missing ones read 1.
template <TextureFormat Src, TextureFormat Dst>
void FloatToFloatRow(const KernelArgs& args)
{
    using S = FloatPixel<Src>;
    using D = FloatPixel<Dst>;
    const uint8_t* src = args.src;
    uint8_t* dst = args.dst;
    for (int i = 0; i < args.count; ++i)
    {
        // Values pass through float without clamping, so numbers below 0 or above 1 survive;
        // storing to a half format is limited to that format's range and precision. Matching by
        // channel also reorders, as between RGBA and ARGB.
        D::template Store<kAlpha>(dst, S::template Load<kAlpha>(src, 1.0f));
        D::template Store<kRed>(dst, S::template Load<kRed>(src, 1.0f));
        D::template Store<kGreen>(dst, S::template Load<kGreen>(src, 1.0f));
        D::template Store<kBlue>(dst, S::template Load<kBlue>(src, 1.0f));
        src += S::layout.bytesPerPixel;
        dst += D::layout.bytesPerPixel;
    }
}

// Every component: (1 - fy)((1 - fx) a + fx b) + fy((1 - fx) c + fx d).
template <TextureFormat Format>
void FloatBilinearRow(const KernelArgs& args)
{
    using F = FloatPixel<Format>;
    constexpr uint32_t bytes = F::layout.bytesPerPixel;
    const float fy = args.yFractionFloat;
    uint8_t* dst = args.dst;
    // The position is 16.16 fixed point, in source columns: 0x18000 is column 1 with a fraction of
    // 0.5.
    uint32_t position = args.xStart;
    for (int i = 0; i < args.count; ++i)
    {
        const int x0 = static_cast<int>(position >> 16);
        // At the last column both samples are the same pixel, so the blend repeats the edge and
        // does not read past the row.
        const int x1 = x0 < args.lastColumn ? x0 + 1 : x0;
        const float fx = static_cast<float>(position & 0xFFFF) * (1.0f / 65536.0f);
        // a and b are the left and right neighbours in the first source row, c and d those in the
        // second; yFractionFloat is the weight of the second row.
        const uint8_t* a = args.src + x0 * bytes;
        const uint8_t* b = args.src + x1 * bytes;
        const uint8_t* c = args.src2 + x0 * bytes;
        const uint8_t* d = args.src2 + x1 * bytes;
        // Components are filtered by their place in the pixel, since source and destination share
        // one format and channel names do not matter.
        for (uint32_t component = 0; component < F::components; ++component)
        {
            const float top = (1.0f - fx) * F::LoadComponent(a, component) + fx * F::LoadComponent(b, component);
            const float bottom = (1.0f - fx) * F::LoadComponent(c, component) + fx * F::LoadComponent(d, component);
            // With fx 0.5, fy 0.25 and a, b, c, d of 0, 1, 2, 4, top is 0.5 and bottom is 3, so
            // the result is 0.375 + 0.75 = 1.125.
            F::StoreComponent(dst, component, (1.0f - fy) * top + fy * bottom);
        }
        // The step is added in unsigned arithmetic, where wrapping is defined, so a negative step
        // moves left: 0x18000 plus a step of -0x8000 gives 0x10000.
        position += static_cast<uint32_t>(args.xStep);
        dst += bytes;
    }
}

// Tables of one kernel per float format, in list order.
#define FLOAT_FORMAT_KERNELS(kernel)                                                                              \
    {                                                                                                             \
        &kernel<kTexFormatRFloat>, &kernel<kTexFormatRGFloat>, &kernel<kTexFormatRGBFloat>,                       \
            &kernel<kTexFormatRGBAFloat>, &kernel<kTexFormatARGBFloat>, &kernel<kTexFormatRHalf>,                 \
            &kernel<kTexFormatRGHalf>, &kernel<kTexFormatRGBAHalf>                                                \
    }

// Fixes the source format so that the row macro below only has to list the destinations.
template <TextureFormat Src>
struct FloatToFloatColumn
{
    template <TextureFormat Dst>
    static constexpr RowKernel Kernel()
    {
        // The null entry for equal formats reaches callers through GetFloatToFloatKernel.
        return Src == Dst ? nullptr : &FloatToFloatRow<Src, Dst>;
    }
};

// One table row for a source format; its destinations must follow the order of kFloatFormats,
// since the column is found by FloatFormatIndex.
#define FLOAT_TO_FLOAT_ROW(src)                                                                                            \
    {                                                                                                                      \
        FloatToFloatColumn<src>::Kernel<kTexFormatRFloat>(), FloatToFloatColumn<src>::Kernel<kTexFormatRGFloat>(),         \
            FloatToFloatColumn<src>::Kernel<kTexFormatRGBFloat>(), FloatToFloatColumn<src>::Kernel<kTexFormatRGBAFloat>(), \
            FloatToFloatColumn<src>::Kernel<kTexFormatARGBFloat>(), FloatToFloatColumn<src>::Kernel<kTexFormatRHalf>(),    \
            FloatToFloatColumn<src>::Kernel<kTexFormatRGHalf>(), FloatToFloatColumn<src>::Kernel<kTexFormatRGBAHalf>()     \
    }

// The tables are constant expressions, so they are ready before any start-up code runs.
constexpr RowKernel kARGB32ToFloat[kFloatFormatCount] = FLOAT_FORMAT_KERNELS(ARGB32ToFloatRow);
constexpr RowKernel kFloatToARGB32[kFloatFormatCount] = FLOAT_FORMAT_KERNELS(FloatToARGB32Row);
constexpr RowKernel kFloatBilinear[kFloatFormatCount] = FLOAT_FORMAT_KERNELS(FloatBilinearRow);
// Empty on the diagonal: a format into itself is a plain copy.
constexpr RowKernel kFloatToFloat[kFloatFormatCount][kFloatFormatCount] = {
    FLOAT_TO_FLOAT_ROW(kTexFormatRFloat),  FLOAT_TO_FLOAT_ROW(kTexFormatRGFloat),   FLOAT_TO_FLOAT_ROW(kTexFormatRGBFloat),
    FLOAT_TO_FLOAT_ROW(kTexFormatRGBAFloat), FLOAT_TO_FLOAT_ROW(kTexFormatARGBFloat), FLOAT_TO_FLOAT_ROW(kTexFormatRHalf),
    FLOAT_TO_FLOAT_ROW(kTexFormatRGHalf),  FLOAT_TO_FLOAT_ROW(kTexFormatRGBAHalf),
};
#undef FLOAT_FORMAT_KERNELS
#undef FLOAT_TO_FLOAT_ROW
} // namespace

// The position in kFloatFormats, for example 5 for kTexFormatRHalf, or -1 for a format outside the
// list; the getters below check for -1 before they index a table.
int FloatFormatIndex(TextureFormat format)
{
    for (int i = 0; i < kFloatFormatCount; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

RowKernel GetARGB32ToFloatKernel(TextureFormat dst)
{
    const int index = FloatFormatIndex(dst);
    return index < 0 ? nullptr : kARGB32ToFloat[index];
}

RowKernel GetFloatToARGB32Kernel(TextureFormat src)
{
    const int index = FloatFormatIndex(src);
    return index < 0 ? nullptr : kFloatToARGB32[index];
}

RowKernel GetFloatToFloatKernel(TextureFormat src, TextureFormat dst)
{
    const int s = FloatFormatIndex(src);
    const int d = FloatFormatIndex(dst);
    // The first index is the source, the second the destination. Null means either that a format
    // is not in the list or that both are the same, so a caller has to tell these cases apart
    // itself.
    return s < 0 || d < 0 ? nullptr : kFloatToFloat[s][d];
}

RowKernel GetFloatBilinearKernel(TextureFormat format)
{
    const int index = FloatFormatIndex(format);
    // Filtering stays within one format, so one index is enough; a change of format needs a
    // conversion kernel as well.
    return index < 0 ? nullptr : kFloatBilinear[index];
}
} // namespace blit
