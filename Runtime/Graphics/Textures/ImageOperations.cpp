/*
 * Builds mip chains, resizes images and moves single mips between textures of possibly different
 * size and format. HighQualityBlit brings both sides to one working format and lets ResampleImage
 * filter each axis with weights from BuildAxisWeights. The mip copies work on MipImageSource, a
 * plain view of image bytes that owns nothing: MipInside checks a position, then MipStart turns it
 * into a pointer. CopyImageMip either copies compressed blocks directly or goes through
 * ExtractMipImage, which decompresses when needed, blits and pads the edges.
 */
#include "Runtime/Graphics/Textures/ImageOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/TextureData.h"

namespace
{
// ---- mip chains

// Averages slice b into slice a, value by value.
void AverageSlices(uint8_t* a, const uint8_t* b, size_t bytes, TextureFormat format)
{
    // Halves and floats are averaged as numbers, because averaging their bytes would mix exponent
    // and mantissa bits. The copies through memcpy avoid any alignment demand on the slices.
    if (IsHalfTextureFormat(format))
    {
        for (size_t i = 0; i + 2 <= bytes; i += 2)
        {
            uint16_t x, y;
            std::memcpy(&x, a + i, 2);
            std::memcpy(&y, b + i, 2);
            const uint16_t average = FloatToHalf((HalfToFloat(x) + HalfToFloat(y)) * 0.5f);
            std::memcpy(a + i, &average, 2);
        }
    }
    else if (IsFloat32TextureFormat(format))
    {
        for (size_t i = 0; i + 4 <= bytes; i += 4)
        {
            float x, y;
            std::memcpy(&x, a + i, 4);
            std::memcpy(&y, b + i, 4);
            const float average = (x + y) * 0.5f;
            std::memcpy(a + i, &average, 4);
        }
    }
    else
    {
        // The sum is formed as int, so it cannot overflow, and the shift rounds down: 255 and 254
        // give 254.
        for (size_t i = 0; i < bytes; ++i)
            a[i] = static_cast<uint8_t>((a[i] + b[i]) >> 1);
    }
}

// ---- resampling kernels, support 2

float CubicBSpline(float x)
{
    // The weights at distances 0 and 1 are 2/3 and 1/6, so whole steps sum to 1 (1/6 + 2/3 + 1/6).
    // No weight is negative, which means enlarging cannot overshoot, but a sample landing exactly
    // on an input is still blended with its neighbours.
    x = std::fabs(x);
    if (x < 1.0f)
        return (4.0f + x * x * (3.0f * x - 6.0f)) / 6.0f;
    if (x < 2.0f)
        return (8.0f + x * (-12.0f + x * (6.0f - x))) / 6.0f;
    return 0.0f;
}

// Weights are negative between 8/7 and 2, for example about -0.035 at 1.5. This keeps edges
// crisper, but results can leave the input's range, which float data can hold.
float Mitchell(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (16.0f + x * x * (21.0f * x - 36.0f)) / 18.0f;
    if (x < 2.0f)
        return (32.0f + x * (-60.0f + x * (36.0f - 7.0f * x))) / 18.0f;
    return 0.0f;
}

// Mitchell lifted by its deepest dip and rescaled, so no weight is negative:
// 8-bit data never rings past its range.
float NonNegativeMitchell(float x)
{
    // The cut at 2 is needed because of the lift: Mitchell is 0 from there on, and the lifted
    // curve would stay at 2/35 for any distance.
    if (std::fabs(x) >= 2.0f)
        return 0.0f;
    return (Mitchell(x) + 2.0f / 27.0f) * (27.0f / 35.0f);
}

using Kernel = float (*)(float);

// The contributions of the input samples to each output sample of one axis.
struct AxisWeights
{
    dynamic_array<int32_t> first;  // first input index per output
    dynamic_array<int32_t> count;  // taps per output
    dynamic_array<int32_t> index;  // clamped input index per tap
    dynamic_array<float> weight;   // normalised weight per tap
    // The stride of index and weight: the taps of output o start at o * maxTaps, and the first
    // count[o] entries of that stretch are filled.
    int32_t maxTaps = 0;

    AxisWeights() : first(kMemTempAlloc), count(kMemTempAlloc), index(kMemTempAlloc), weight(kMemTempAlloc) {}
};

// Both sizes must be at least 1. Halving 8 samples to 4 gives scale 0.5, radius 4 and room for 10
// taps. Output 0 has its centre at 0.5 and looks at inputs -4 to 5; the two outermost weigh 0 and
// drop out, leaving 8 taps.
void BuildAxisWeights(AxisWeights& axis, int32_t inSize, int32_t outSize, Kernel kernel)
{
    const float scale = static_cast<float>(outSize) / static_cast<float>(inSize);
    const bool down = scale < 1.0f;
    // When shrinking, the kernel is widened so that every input sample contributes; with a fixed
    // radius of 2, strong reductions would skip samples and alias.
    const float radius = down ? 2.0f / scale : 2.0f;
    axis.first.resize_uninitialized(outSize);
    axis.count.resize_uninitialized(outSize);
    // The two extra places cover the rounding of both ends outwards, so the range from lo to hi
    // fits.
    axis.maxTaps = static_cast<int32_t>(std::ceil(radius * 2.0f)) + 2;
    axis.index.resize_uninitialized(static_cast<size_t>(outSize) * axis.maxTaps);
    axis.weight.resize_uninitialized(static_cast<size_t>(outSize) * axis.maxTaps);
    for (int32_t o = 0; o < outSize; ++o)
    {
        // Maps pixel centre to pixel centre. The half-pixel terms keep the picture from shifting:
        // halving puts output 0 midway between inputs 0 and 1.
        const float center = (static_cast<float>(o) + 0.5f) / scale - 0.5f;
        const int32_t lo = static_cast<int32_t>(std::floor(center - radius));
        const int32_t hi = static_cast<int32_t>(std::ceil(center + radius));
        int32_t taps = 0;
        float total = 0.0f;
        int32_t* indices = &axis.index[static_cast<size_t>(o) * axis.maxTaps];
        float* weights = &axis.weight[static_cast<size_t>(o) * axis.maxTaps];
        for (int32_t i = lo; i <= hi && taps < axis.maxTaps; ++i)
        {
            const float distance = static_cast<float>(i) - center;
            // The factor scale is the same for every tap of the axis, so it cancels in the
            // division by total.
            const float w = down ? kernel(distance * scale) * scale : kernel(distance);
            if (w == 0.0f)
                continue;
            // Positions outside the image repeat the edge sample. An edge index may therefore
            // occur several times in one output's taps, each with its own weight.
            indices[taps] = std::clamp(i, 0, inSize - 1);
            weights[taps] = w;
            total += w;
            ++taps;
        }
        // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value,
        // including at the borders and with the lifted kernel.
        if (total != 0.0f)
        {
            for (int32_t t = 0; t < taps; ++t)
                weights[t] /= total;
        }
        axis.first[o] = lo;
        axis.count[o] = taps;
    }
}

// Channel order is not recorded, because the resampler treats all channels alike and writes them
// back in the order read.
struct WorkingLayout
{
    bool isFloat;
    int32_t channels;
};

// On false the layout is left unset and must not be read.
bool GetWorkingLayout(TextureFormat format, WorkingLayout& layout)
{
    switch (format)
    {
    case kTexFormatAlpha8: layout = {false, 1}; return true;
    case kTexFormatRGB24:
    case kTexFormatBGR24: layout = {false, 3}; return true;
    case kTexFormatRGBA32:
    case kTexFormatBGRA32:
    case kTexFormatARGB32: layout = {false, 4}; return true;
    case kTexFormatRGBFloat: layout = {true, 3}; return true;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat: layout = {true, 4}; return true;
    default: return false;
    }
}

// Filled by the initialiser that follows, during static initialisation, and only read afterwards,
// so rows can be decoded without a lock.
float s_ByteToFloat[256];
bool s_ByteTableReady = [] {
    for (int i = 0; i < 256; ++i)
        s_ByteToFloat[i] = static_cast<float>(i) / 255.0f;
    return true;
}();

inline uint8_t FloatToByte(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    // Adding 0.5 rounds to nearest, so a byte decoded through the table returns to itself; 0.5
    // becomes 128.
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Reads one row into floats.
void DecodeRow(const ImageReference& image, int32_t row, const WorkingLayout& layout, float* out)
{
    const uint8_t* source = image.GetRowPtr(row);
    const int32_t values = image.GetWidth() * layout.channels;
    if (layout.isFloat)
        std::memcpy(out, source, static_cast<size_t>(values) * sizeof(float));
    else
        for (int32_t i = 0; i < values; ++i)
            out[i] = s_ByteToFloat[source[i]];
}

void EncodeRow(const ImageReference& image, int32_t row, const WorkingLayout& layout, const float* in)
{
    uint8_t* destination = image.GetRowPtr(row);
    const int32_t values = image.GetWidth() * layout.channels;
    // Float rows are stored unclamped, so values above 1 or below 0 survive; byte rows are clamped
    // to 0..1 by FloatToByte.
    if (layout.isFloat)
        std::memcpy(destination, in, static_cast<size_t>(values) * sizeof(float));
    else
        for (int32_t i = 0; i < values; ++i)
            destination[i] = FloatToByte(in[i]);
}

// The working format of a high-quality blit, 0 when none fits.
TextureFormat ChooseWorkingFormat(TextureFormat source, TextureFormat destination)
{
    static const TextureFormat kCandidates[] = {kTexFormatAlpha8, kTexFormatRGB24,   kTexFormatBGR24,    kTexFormatRGBA32,   kTexFormatBGRA32,
                                                kTexFormatARGB32, kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    const bool sourceAlpha = HasAlphaTextureFormat(source);
    // The list order decides when both formats are candidates. A destination without alpha is
    // passed over if the source has alpha: RGBA32 to RGB24 skips RGB24 and works in RGBA32, so the
    // alpha channel is dropped only in the final conversion.
    for (TextureFormat candidate : kCandidates)
    {
        if (candidate == source || (candidate == destination && (HasAlphaTextureFormat(destination) || !sourceAlpha)))
            return candidate;
    }
    // Packed 16-bit formats cannot be resampled themselves, so they are widened to the 8-bit
    // format with the same channels.
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return kTexFormatRGB24;
    return 0;
}

// Images lie one after another, bytesPerImage apart, each with its mips from largest to smallest.
// The position has to pass MipInside before the pointer is used.
uint8_t* MipStart(const MipImageSource& source, int32_t imageIndex, int32_t mip)
{
    return source.data + source.bytesPerImage * static_cast<uint64_t>(imageIndex) + ComputeMipChainSize(source.width, source.height, source.format, mip);
}

// Whether the image's mip lies inside the record's bytes.
bool MipInside(const MipImageSource& source, int32_t imageIndex, int32_t mip)
{
    if (source.data == nullptr || imageIndex < 0 || imageIndex >= source.imageCount || mip < 0)
        return false;
    const uint64_t start = source.bytesPerImage * static_cast<uint64_t>(imageIndex) + ComputeMipChainSize(source.width, source.height, source.format, mip);
    // The shorter side stays at 1 once it is used up: an 8 x 2 image has mips of 4 x 1, 2 x 1 and
    // 1 x 1.
    const int32_t w = std::max(source.width >> mip, 1);
    const int32_t h = std::max(source.height >> mip, 1);
    return start + ComputeImageSize(w, h, source.format) <= source.dataSize;
}
} // namespace

// The levels are written behind the base image in the same buffer, so data must have room for the
// whole chain. A mipCount of 0 or less asks for all levels, and a larger one than the size allows
// is cut down. A zero width or height warns, while other unusable input returns silently.
void CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount)
{
    if (width == 0 || height == 0)
    {
        WarningString(FormatString("Invalid width (%d) or height (%d) used for creating mipmaps.", width, height));
        return;
    }
    if (data == nullptr || width < 0 || height < 0 || depth < 1 || !IsImageFormatUsable(format))
        return;
    int32_t levels = CalculateMipMapCount3D(width, height, depth);
    if (mipCount > 0)
        levels = std::min(levels, mipCount);
    const int32_t bpp = GetBytesPerPixel(format);
    uint8_t* temp = nullptr;
    if (depth >= 2)
    {
        // Sized for a slice of the first reduced level, the largest one needed, and reused for the
        // smaller levels.
        const size_t sliceBytes = static_cast<size_t>(std::max(width / 2, 1)) * std::max(height / 2, 1) * bpp + bpp;
        temp = static_cast<uint8_t*>(AllocateWithLabel(sliceBytes, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }
    uint8_t* level = data;
    int32_t w = width, h = height, d = depth;
    // levels counts the base image, so the loop writes one fewer. Each pass reads the level just
    // written, which is why they have to be made in order.
    for (int32_t l = 0; l + 1 < levels; ++l)
    {
        uint8_t* next = level + static_cast<size_t>(w) * h * d * bpp;
        const int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t sourceSlice = static_cast<size_t>(w) * h * bpp;
        const size_t targetSlice = static_cast<size_t>(nw) * nh * bpp;
        if (d < 2)
        {
            ImageReference target(nw, nh, nw * bpp, format, next);
            target.BlitImage(ImageReference(w, h, w * bpp, format, level), BlitMode::Bilinear);
        }
        else
        {
            // The first slice of each pair is reduced straight into the target and the second into
            // temp, then both are averaged there. A depth of 5 gives two slices, from 0 and 1 and
            // from 2 and 3; slice 4 is not read.
            for (int32_t j = 0; j < nd; ++j)
            {
                ImageReference target(nw, nh, nw * bpp, format, next + targetSlice * j);
                target.BlitImage(ImageReference(w, h, w * bpp, format, level + sourceSlice * (2 * j)), BlitMode::Bilinear);
                if (2 * j + 1 < d)
                {
                    ImageReference second(nw, nh, nw * bpp, format, temp);
                    second.BlitImage(ImageReference(w, h, w * bpp, format, level + sourceSlice * (2 * j + 1)), BlitMode::Bilinear);
                    AverageSlices(next + targetSlice * j, temp, targetSlice, format);
                }
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    FreeWithLabel(temp, kMemTempAlloc);
}

// Both images must have the same format, since the layout taken from the source is also used to
// write the destination; HighQualityBlit guarantees this. Filtering the axes one after the other
// costs the sum of their taps per value, not the product. A format without a working layout leaves
// the destination untouched.
void ResampleImage(const ImageReference& source, const ImageReference& destination)
{
    WorkingLayout layout;
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr || !GetWorkingLayout(source.GetFormat(), layout))
        return;
    const int32_t inW = source.GetWidth(), inH = source.GetHeight();
    const int32_t outW = destination.GetWidth(), outH = destination.GetHeight();
    const bool floatData = IsFloatTextureFormat(source.GetFormat());
    // 8-bit data gets the kernel without negative weights, because clamping an overshoot would
    // leave visible halos.
    const Kernel shrink = floatData ? &Mitchell : &NonNegativeMitchell;
    AxisWeights horizontal, vertical;
    // Each axis picks its own kernel: going from 8 x 8 to 16 x 4 uses the spline across and the
    // shrinking kernel down. An axis of unchanged size also goes through the spline and is
    // slightly smoothed.
    BuildAxisWeights(horizontal, inW, outW, outW >= inW ? &CubicBSpline : shrink);
    BuildAxisWeights(vertical, inH, outH, outH >= inH ? &CubicBSpline : shrink);

    const int32_t channels = layout.channels;
    // Every input row resampled horizontally, then each output row from those.
    dynamic_array<float> rows(kMemTempAlloc);
    // Holds every input row at the output width in floats: shrinking 1024 x 1024 RGBA32 to 512 x
    // 512 takes 1024 * 512 * 4 values, or 8 MiB.
    rows.resize_uninitialized(static_cast<size_t>(inH) * outW * channels);
    dynamic_array<float> line(kMemTempAlloc);
    // Serves first as a decoded input row and later as an output row, hence the larger of the two
    // widths.
    line.resize_uninitialized(static_cast<size_t>(std::max(inW, outW)) * channels);
    for (int32_t y = 0; y < inH; ++y)
    {
        DecodeRow(source, y, layout, line.data());
        float* out = &rows[static_cast<size_t>(y) * outW * channels];
        for (int32_t x = 0; x < outW; ++x)
        {
            const int32_t taps = horizontal.count[x];
            const int32_t* indices = &horizontal.index[static_cast<size_t>(x) * horizontal.maxTaps];
            const float* weights = &horizontal.weight[static_cast<size_t>(x) * horizontal.maxTaps];
            for (int32_t c = 0; c < channels; ++c)
            {
                float sum = 0.0f;
                for (int32_t t = 0; t < taps; ++t)
                    sum += line[static_cast<size_t>(indices[t]) * channels + c] * weights[t];
                out[static_cast<size_t>(x) * channels + c] = sum;
            }
        }
    }
    const size_t rowValues = static_cast<size_t>(outW) * channels;
    for (int32_t y = 0; y < outH; ++y)
    {
        const int32_t taps = vertical.count[y];
        const int32_t* indices = &vertical.index[static_cast<size_t>(y) * vertical.maxTaps];
        const float* weights = &vertical.weight[static_cast<size_t>(y) * vertical.maxTaps];
        // The line still holds the previous row, and the taps are added onto it.
        std::fill(line.begin(), line.begin() + rowValues, 0.0f);
        for (int32_t t = 0; t < taps; ++t)
        {
            const float* in = &rows[static_cast<size_t>(indices[t]) * rowValues];
            const float w = weights[t];
            for (size_t i = 0; i < rowValues; ++i)
                line[i] += in[i] * w;
        }
        EncodeRow(destination, y, layout, line.data());
    }
}

void HighQualityBlit(const ImageReference& source, const ImageReference& destination)
{
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
        return;
    // Equal sizes need only a format conversion, which avoids the smoothing a resample would add.
    if (source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight())
    {
        BlitImageData(source, destination, BlitMode::NoScale);
        return;
    }
    const TextureFormat working = ChooseWorkingFormat(source.GetFormat(), destination.GetFormat());
    // Without a working format nothing is written and the destination keeps its content.
    if (working == 0)
        return;
    const bool sourceIsWorking = working == source.GetFormat();
    const bool destinationIsWorking = working == destination.GetFormat();
    if (sourceIsWorking && destinationIsWorking)
    {
        ResampleImage(source, destination);
    }
    else if (sourceIsWorking)
    {
        Image resized(destination.GetWidth(), destination.GetHeight(), working);
        ResampleImage(source, resized);
        BlitImageData(resized, destination, BlitMode::NoScale);
    }
    else if (destinationIsWorking)
    {
        Image converted(source.GetWidth(), source.GetHeight(), working);
        BlitImageData(source, converted, BlitMode::NoScale);
        ResampleImage(converted, destination);
    }
    else
    {
        // Neither side can be resampled directly, as from RGBA4444 to RGB565: convert to RGBA32,
        // resize there, then convert again.
        Image converted(source.GetWidth(), source.GetHeight(), working);
        BlitImageData(source, converted, BlitMode::NoScale);
        Image resized(destination.GetWidth(), destination.GetHeight(), working);
        ResampleImage(converted, resized);
        BlitImageData(resized, destination, BlitMode::NoScale);
    }
}

// The used area starts at pixel 0 of row 0. In an 8 x 8 image with 5 x 6 used, columns 5 to 7
// repeat column 4, and rows 6 and 7 repeat row 5. Whole pixels are copied by size, so the format
// must be uncompressed.
void PadImageEdges(const ImageReference& image, int32_t usedWidth, int32_t usedHeight)
{
    uint8_t* data = image.GetImageData();
    if (data == nullptr || usedWidth < 1 || usedHeight < 1)
        return;
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    const int32_t bpp = GetBytesPerPixel(image.GetFormat());
    if (usedWidth < width)
    {
        for (int32_t y = 0; y < usedHeight; ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            const uint8_t* edge = row + static_cast<size_t>(usedWidth - 1) * bpp;
            for (int32_t x = usedWidth; x < width; ++x)
                std::memcpy(row + static_cast<size_t>(x) * bpp, edge, bpp);
        }
    }
    const uint8_t* last = image.GetRowPtr(usedHeight - 1);
    for (int32_t y = usedHeight; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        std::memcpy(row, last, static_cast<size_t>(usedWidth) * bpp);
        const uint8_t* edge = last + static_cast<size_t>(usedWidth - 1) * bpp;
        for (int32_t x = usedWidth; x < width; ++x)
            std::memcpy(row + static_cast<size_t>(x) * bpp, edge, bpp);
    }
}

// The view borrows the pixel pointer and is valid only while the TextureData keeps that memory.
MipImageSource MakeMipImageSource(const TextureData& data)
{
    return MipImageSource{data.GetData(), data.GetDataSize(), data.GetImageSize(), data.GetWidth(), data.GetHeight(), data.GetImageCount(),
                          data.GetFormat(), data.GetMipCount()};
}

MipImageSource MakeMipImageSource(const AsyncUploadImage& image)
{
    // The total size is computed from the image count here. A negative count becomes 0 bytes,
    // which MipInside then rejects.
    return MipImageSource{image.data, image.bytesPerImage * static_cast<uint64_t>(std::max(image.imageCount, 0)), image.bytesPerImage,
                          image.width, image.height, image.imageCount, image.format, image.mipCount};
}

bool ExtractMipImage(const MipImageSource& source, ImageReference& destination, BlitMode mode, bool matchMip, int32_t imageIndex)
{
    int32_t mip = matchMip ? CalculateMipLevelForSize(source.width, source.height, destination.GetWidth(), destination.GetHeight()) : 0;
    // The outer max is applied last, so a mipCount of 0 still yields mip 0 and not -1.
    mip = std::max(0, std::min(mip, source.mipCount - 1));
    if (!MipInside(source, imageIndex, mip))
        return false;
    const int32_t mipWidth = std::max(1, source.width >> mip);
    const int32_t mipHeight = std::max(1, source.height >> mip);
    uint8_t* pixels = MipStart(source, imageIndex, mip);
    ImageReference view;
    // Declared outside the branch because view points into its memory until the blit is done.
    Image decompressed;
    if (!IsCompressedTextureFormat(source.format))
    {
        view = ImageReference(mipWidth, mipHeight, static_cast<int32_t>(GetRowBytesForFormat(mipWidth, source.format)), source.format, pixels);
    }
    else
    {
        // Decompression writes whole blocks, so sizes are rounded up to a multiple of 4: 5 becomes
        // 8 and 2 becomes 4. ClipImage then hides the padding.
        const int32_t paddedWidth = (mipWidth + 3) & ~3;
        const int32_t paddedHeight = (mipHeight + 3) & ~3;
        const TextureFormat target =
            (source.format == 24 && GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf]) ? kTexFormatRGBAHalf : kTexFormatRGBA32;
        decompressed.ReformatImage(paddedWidth, paddedHeight, target);
        if (decompressed.GetImageData() == nullptr ||
            !DecompressNativeTextureFormat(source.format, target, mipWidth, mipHeight, pixels, paddedWidth, paddedHeight, decompressed.GetImageData()))
            return false;
        view = decompressed.ClipImage(0, 0, mipWidth, mipHeight);
    }
    destination.BlitImage(view, mode);
    // An unscaled blit does not stretch a mip smaller than the destination, so the rest is filled
    // from its edge pixels.
    if (mode == BlitMode::NoScale)
        PadImageEdges(destination, mipWidth, mipHeight);
    return true;
}

// The destination's mip sets the size, and the source mip is chosen to suit that size, so the two
// indices may differ. Failures are silent and leave the target as it was.
void CopyImageMip(const MipImageSource& source, const MipImageSource& destination, int32_t imageIndex, int32_t mip, bool allowBlockCopy,
                  bool bilinear)
{
    if (source.width == 0 || source.height == 0 || !MipInside(destination, imageIndex, mip))
        return;
    const int32_t width = std::max(1, destination.width >> mip);
    const int32_t height = std::max(1, destination.height >> mip);
    uint8_t* target = MipStart(destination, imageIndex, mip);
    if (allowBlockCopy && IsCompressedTextureFormat(destination.format))
    {
        int32_t sourceMip = CalculateMipLevelForSize(source.width, source.height, width, height);
        sourceMip = std::max(0, std::min(sourceMip, source.mipCount - 1));
        // Blocks are copied as they are, without recompression, so both formats have to be
        // identical.
        if (!MipInside(source, imageIndex, sourceMip) || source.format != destination.format)
            return;
        CopyBlockImageWithPadding(source.format, MipStart(source, imageIndex, sourceMip), std::max(1, source.width >> sourceMip),
                                  std::max(1, source.height >> sourceMip), target, width, height, true);
        return;
    }
    ImageReference view(width, height, static_cast<int32_t>(GetRowBytesForFormat(width, destination.format)), destination.format, target);
    ExtractMipImage(source, view, bilinear ? BlitMode::Bilinear : BlitMode::NoScale, true, imageIndex);
}
