/*
 * Copies, converts and rescales pixels between two image views. BlitImageData picks the route:
 * equal formats without scaling are copied by rows, float or half formats take the float path, and
 * the rest is scaled in an integer working format or converted directly. The offset variant clips
 * to two equally sized sub-views and the flipped variants present the source bottom row first,
 * before joining that same route. Scaling walks the destination rows with 16.16 positions and
 * hands each row to a kernel. Unsupported format pairs are reported and leave the destination
 * untouched.
 */
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/BlitKernels.h"
#include "Runtime/GfxDevice/Formats/PixelConverter.h"

using namespace blit;

namespace
{
// The working formats bilinear scaling prefers, first match wins.
constexpr TextureFormat kBilinearPreference[] = {kTexFormatARGB32, kTexFormatABGR32, kTexFormatBGRA32, kTexFormatRGBA32,
                                                 kTexFormatRGB24,  kTexFormatBGR24,  kTexFormatRGB565, kTexFormatARGB4444,
                                                 kTexFormatRGBA4444, kTexFormatAlpha8};

// The entry points test this first; the code below them divides by the sizes and takes row
// pointers without checking again.
bool HasPixels(const ImageReference& image) { return image.GetImageData() != nullptr && image.GetWidth() > 0 && image.GetHeight() > 0; }

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

uint32_t BytesPerPixel(TextureFormat format) { return LayoutOf(format).bytesPerPixel; }

// Sampling positions along one axis in 16.16 fixed point: destination pixel i
// samples at start + i * step.
struct AxisSampling
{
    uint32_t start;
    int32_t step;
};

AxisSampling PointSampling(int source, int destination)
{
    // Starting half a step in samples the middle of each destination pixel's span. Going from 2 to
    // 4 pixels, the step is 0.5 and the start 0.25, so the positions 0.25, 0.75, 1.25 and 1.75
    // read source pixels 0, 0, 1 and 1.
    const int32_t step = static_cast<int32_t>((int64_t{source} << 16) / destination);
    return {static_cast<uint32_t>(step >> 1), step};
}

AxisSampling BilinearSampling(int source, int destination)
{
    if (destination < source)
    {
        // Pixel centres map onto pixel centres.
        const int32_t step = static_cast<int32_t>((int64_t{source} << 16) / destination);
        // Subtracting half a source pixel turns a centre position into a left neighbour plus a
        // fraction. From 4 to 2 pixels the step is 2.0 and the start 0.5, so the samples lie at
        // 0.5 and 2.5, midway between two pixels. The step is at least 1.0 in this branch, so the
        // start cannot go below zero.
        return {static_cast<uint32_t>((step >> 1) - 0x8000), step};
    }
    // The first and last destination pixels land exactly on the first and
    // last source pixels.
    const uint32_t span = (static_cast<uint32_t>(source) << 16) - 0x10000u;
    // Going from 2 to 5 pixels, the step is 1.0 / 4 and the positions are 0, 0.25, 0.5, 0.75 and
    // 1. Equal sizes give a step of exactly 1.0, so an axis that does not change is sampled pixel
    // for pixel. The division rounds down, which keeps the last position from passing the last
    // source pixel, and Max avoids dividing by zero for a single destination pixel.
    return {0, static_cast<int32_t>(span / static_cast<uint32_t>(Max(destination - 1, 1)))};
}

// A labelled scratch block for one blit.
class ScratchBuffer
{
public:
    // Zero bytes allocate nothing and leave the pointer null, which happens when a blit needs
    // neither conversion.
    explicit ScratchBuffer(size_t bytes) : m_Data(bytes == 0 ? nullptr : static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, bytes))) {}
    ~ScratchBuffer() { KESTU_FREE(kMemTempAlloc, m_Data); }
    // The destructor frees the block, so a copy would free it twice.
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    uint8_t* Get() const { return m_Data; }

private:
    uint8_t* m_Data;
};

void CopySameFormat(const ImageReference& source, const ImageReference& destination)
{
    // Only the overlap at the first row and column is copied, so neither view is overrun. Rows are
    // copied one by one because the two views may differ in row pitch, and a flipped source has a
    // negative one.
    const size_t rowBytes = static_cast<size_t>(Min(source.GetWidth(), destination.GetWidth())) * BytesPerPixel(source.GetFormat());
    const int rows = Min(source.GetHeight(), destination.GetHeight());
    for (int row = 0; row < rows; ++row)
        std::memcpy(destination.GetRowPtr(row), source.GetRowPtr(row), rowBytes);
}

// Converts the overlapping region through one prepared converter.
void ConvertImage(const ImageReference& source, const ImageReference& destination)
{
    PixelConverter converter(source.GetFormat(), destination.GetFormat());
    if (!converter.IsValid())
    {
        LogMissingConversion(source.GetFormat(), destination.GetFormat());
        return;
    }
    const int width = Min(source.GetWidth(), destination.GetWidth());
    const int rows = Min(source.GetHeight(), destination.GetHeight());
    for (int row = 0; row < rows; ++row)
        converter.ConvertRow(destination.GetRowPtr(row), source.GetRowPtr(row), width);
}

// Lets a caller find out that a pair is unsupported before it allocates an intermediate image.
// Equal formats need no converter.
bool CanConvert(TextureFormat src, TextureFormat dst)
{
    if (src == dst)
        return true;
    PixelConverter converter(src, dst);
    return converter.IsValid();
}

// Both views in one float or half format.
void ScaleFloatImageBilinear(const ImageReference& source, const ImageReference& destination)
{
    const RowKernel kernel = GetFloatBilinearKernel(source.GetFormat());
    const AxisSampling x = BilinearSampling(source.GetWidth(), destination.GetWidth());
    const AxisSampling y = BilinearSampling(source.GetHeight(), destination.GetHeight());
    const int lastRow = source.GetHeight() - 1;
    uint32_t position = y.start;
    for (int row = 0; row < destination.GetHeight(); ++row)
    {
        const int top = static_cast<int>(position >> 16);
        // The last source row has no row below it, so it is blended with itself instead of reading
        // past the image.
        const int bottom = top < lastRow ? top + 1 : top;
        // The low 16 bits are the weight between the two rows, passed both as an integer and as a
        // float in 0..1: position 0x18000 means row 1 with fraction 0x8000, or 0.5.
        const uint32_t fraction = position & 0xFFFF;
        kernel({destination.GetRowPtr(row), source.GetRowPtr(top), source.GetRowPtr(bottom), destination.GetWidth(), x.start, x.step,
                fraction, static_cast<float>(fraction) * (1.0f / 65536.0f), source.GetWidth() - 1});
        position += static_cast<uint32_t>(y.step);
    }
}

void BlitFloatPath(const ImageReference& source, const ImageReference& destination, bool scaling)
{
    const TextureFormat srcFormat = source.GetFormat();
    const TextureFormat dstFormat = destination.GetFormat();
    if (!scaling)
    {
        ConvertImage(source, destination);
        return;
    }
    // The blit mode is not passed in here, so a float image is scaled bilinearly for either
    // scaling mode.
    const bool srcFloat = IsFloatOrHalf(LayoutOf(srcFormat));
    const bool dstFloat = IsFloatOrHalf(LayoutOf(dstFormat));
    if (srcFloat && dstFloat)
    {
        // One kernel reads and writes a single format, and this path does not convert between two
        // float formats while scaling.
        if (srcFormat != dstFormat)
        {
            ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
            return;
        }
        ScaleFloatImageBilinear(source, destination);
        return;
    }
    if (!CanConvert(srcFormat, dstFormat))
    {
        LogMissingConversion(srcFormat, dstFormat);
        return;
    }
    // The float format is on one side only, and scaling is done there, so the filtering works on
    // float values before any conversion to an integer format.
    if (srcFloat)
    {
        // Scale in the float format, then convert at the destination's size.
        Image scaled(destination.GetWidth(), destination.GetHeight(), srcFormat);
        ScaleFloatImageBilinear(source, scaled);
        ConvertImage(scaled, destination);
    }
    else
    {
        // Convert at the source's size, then scale in the float format.
        Image converted(source.GetWidth(), source.GetHeight(), dstFormat);
        ConvertImage(source, converted);
        ScaleFloatImageBilinear(converted, destination);
    }
}

TextureFormat ChooseWorkingFormat(TextureFormat src, TextureFormat dst, bool bilinear, bool destinationNarrower)
{
    // Equal formats need no conversion at all, provided a kernel exists for them.
    if (src == dst)
        return src;
    // Point sampling only moves pixels, so the working format is chosen to convert the shorter
    // rows: after scaling when the destination is narrower, before it otherwise.
    if (!bilinear)
        return destinationNarrower ? src : dst;
    // For a source in RGBA32 and a destination in RGB24 the list reaches RGBA32 first, so rows are
    // scaled as RGBA32 and converted afterwards.
    for (TextureFormat format : kBilinearPreference)
        if (format == src || format == dst)
            return format;
    // Neither format is in the list; the caller then falls back to ARGB32.
    return 0;
}

// Rescales between integer formats one destination row at a time, converting
// source rows into the working format when the kernel cannot read the source
// format; two converted rows are kept, so each source row converts once.
void ScaleIntegerImage(const ImageReference& source, const ImageReference& destination, bool bilinear)
{
    const TextureFormat srcFormat = source.GetFormat();
    const TextureFormat dstFormat = destination.GetFormat();
    const int srcWidth = source.GetWidth(), srcHeight = source.GetHeight();
    const int dstWidth = destination.GetWidth(), dstHeight = destination.GetHeight();

    TextureFormat working = ChooseWorkingFormat(srcFormat, dstFormat, bilinear, dstWidth < srcWidth);
    RowKernel kernel = nullptr;
    if (working != 0)
        kernel = bilinear ? GetIntegerBilinearKernel(working) : GetPointKernel(BytesPerPixel(working));
    // Also reached for equal source and destination formats without a kernel. Unless ARGB32 is one
    // of the two formats, rows are then converted both before and after scaling.
    if (kernel == nullptr)
    {
        working = kTexFormatARGB32;
        kernel = bilinear ? GetIntegerBilinearKernel(working) : GetPointKernel(4);
    }

    const bool preConvert = working != srcFormat;
    const bool postConvert = working != dstFormat;
    std::optional<PixelConverter> preConverter, postConverter;
    if (preConvert)
        preConverter.emplace(srcFormat, working);
    if (postConvert)
        postConverter.emplace(working, dstFormat);
    // Checked before the first row, so an unsupported pair leaves the destination as it was
    // instead of partly written.
    if ((preConvert && !preConverter->IsValid()) || (postConvert && !postConverter->IsValid()))
    {
        LogMissingConversion(srcFormat, dstFormat);
        return;
    }

    // One pixel of room past the wider row in every buffer.
    const size_t rowBytes = static_cast<size_t>(Max(srcWidth, dstWidth) + 1) * BytesPerPixel(working);
    const int convertedRows = preConvert ? (bilinear ? 2 : 1) : 0;
    // One allocation holds the converted source rows first and the scaled row after them. Bilinear
    // scaling with both conversions takes three rows; with neither, the size is 0.
    ScratchBuffer buffers(rowBytes * (convertedRows + (postConvert ? 1 : 0)));
    uint8_t* converted[2] = {convertedRows > 0 ? buffers.Get() : nullptr, convertedRows > 1 ? buffers.Get() + rowBytes : nullptr};
    uint8_t* scaledRow = postConvert ? buffers.Get() + rowBytes * convertedRows : nullptr;
    // No source row has index -1, so both slots start out empty.
    int convertedIndex[2] = {-1, -1};

    const AxisSampling x = bilinear ? BilinearSampling(srcWidth, dstWidth) : PointSampling(srcWidth, dstWidth);
    const AxisSampling y = bilinear ? BilinearSampling(srcHeight, dstHeight) : PointSampling(srcHeight, dstHeight);
    uint32_t position = y.start;
    for (int row = 0; row < dstHeight; ++row)
    {
        const int top = static_cast<int>(position >> 16);
        const int bottom = top < srcHeight - 1 ? top + 1 : top;
        const uint8_t* topRow = source.GetRowPtr(top);
        const uint8_t* bottomRow = source.GetRowPtr(bottom);
        if (preConvert)
        {
            if (convertedIndex[0] != top)
            {
                // When the position moves down one row, the old bottom row becomes the new top
                // row. With rows 0 and 1 held and rows 1 and 2 wanted, the swap puts row 1 in slot
                // 0 and only row 2 is converted, over row 0. Point sampling does not fill slot 1,
                // so its index stays -1 and the swap, which would bring in a null pointer, is not
                // taken.
                if (convertedIndex[1] == top)
                {
                    std::swap(converted[0], converted[1]);
                    std::swap(convertedIndex[0], convertedIndex[1]);
                }
                else
                {
                    preConverter->ConvertRow(converted[0], source.GetRowPtr(top), srcWidth);
                    convertedIndex[0] = top;
                }
            }
            // Both pointers start at the top row, which is what point sampling and the last source
            // row need.
            topRow = bottomRow = converted[0];
            if (bilinear && bottom != top)
            {
                if (convertedIndex[1] != bottom)
                {
                    preConverter->ConvertRow(converted[1], source.GetRowPtr(bottom), srcWidth);
                    convertedIndex[1] = bottom;
                }
                bottomRow = converted[1];
            }
        }
        // Without a later conversion the kernel writes straight into the destination row.
        uint8_t* out = postConvert ? scaledRow : destination.GetRowPtr(row);
        const uint32_t fraction = position & 0xFFFF;
        kernel({out, topRow, bottomRow, dstWidth, x.start, x.step, fraction, static_cast<float>(fraction) * (1.0f / 65536.0f),
                srcWidth - 1});
        if (postConvert)
            postConverter->ConvertRow(destination.GetRowPtr(row), scaledRow, dstWidth);
        position += static_cast<uint32_t>(y.step);
    }
}

// Flips a view without moving pixels: it starts at the last row and steps backwards by a negated
// row pitch. With 3 rows of 16 bytes, row 0 of the result is row 2 of the image and row 1 lies 16
// bytes before it. An empty image is returned unchanged, since it has no last row to point at.
ImageReference BottomRowFirst(const ImageReference& image)
{
    if (!HasPixels(image))
        return image;
    return ImageReference(image.GetWidth(), image.GetHeight(), -image.GetRowBytes(), image.GetFormat(),
                          image.GetRowPtr(image.GetHeight() - 1));
}
} // namespace

void BlitImageData(const ImageReference& source, const ImageReference& destination, BlitMode mode)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    const bool sizesDiffer = source.GetWidth() != destination.GetWidth() || source.GetHeight() != destination.GetHeight();
    // In any other mode images of different sizes are not scaled; only their overlapping region is
    // copied or converted.
    const bool scaling = sizesDiffer && (mode == BlitMode::Point || mode == BlitMode::Bilinear);
    const TextureFormat srcFormat = source.GetFormat();
    const TextureFormat dstFormat = destination.GetFormat();
    if (srcFormat == dstFormat && !scaling)
        CopySameFormat(source, destination);
    else if (IsFloatOrHalf(LayoutOf(srcFormat)) || IsFloatOrHalf(LayoutOf(dstFormat)))
        BlitFloatPath(source, destination, scaling);
    else if (scaling)
        ScaleIntegerImage(source, destination, mode == BlitMode::Bilinear);
    else
        ConvertImage(source, destination);
}

void BlitImageDataAt(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    // Clips the placed source to the destination, in 64 bits so that adding the width to a large
    // offset cannot overflow. With x = -3, a source 10 wide and a destination 8 wide, left is 0
    // and right is 7: seven columns are written, starting at source column 0 - (-3) = 3.
    const int64_t left = x > 0 ? x : 0;
    const int64_t top = y > 0 ? y : 0;
    const int64_t right = std::min<int64_t>(destination.GetWidth(), int64_t{x} + source.GetWidth());
    const int64_t bottom = std::min<int64_t>(destination.GetHeight(), int64_t{y} + source.GetHeight());
    // An offset that puts the source wholly outside ends here. Past this test the source row and
    // column below lie inside the source, so the views can be built.
    if (right <= left || bottom <= top)
        return;
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);
    // Both regions keep the row pitch of their full image, including a negative one from a flipped
    // source, and differ only in start and size.
    const ImageReference sourceRegion(width, height, source.GetRowBytes(), source.GetFormat(),
                                      source.GetRowPtr(static_cast<int>(top - y)) + (left - x) * BytesPerPixel(source.GetFormat()));
    const ImageReference destinationRegion(width, height, destination.GetRowBytes(), destination.GetFormat(),
                                           destination.GetRowPtr(static_cast<int>(top)) + left * BytesPerPixel(destination.GetFormat()));
    BlitImageData(sourceRegion, destinationRegion, BlitMode::NoScale);
}

void BlitImageDataFlipped(const ImageReference& source, const ImageReference& destination, BlitMode mode)
{
    BlitImageData(BottomRowFirst(source), destination, mode);
}

void BlitImageDataAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    // The flip comes before the clipping, so y places the source's last row and any rows cut off
    // are counted in flipped order.
    BlitImageDataAt(BottomRowFirst(source), destination, x, y);
}
