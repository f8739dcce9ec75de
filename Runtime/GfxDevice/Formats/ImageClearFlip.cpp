// Clearing and flipping views in place, through the formats' layouts.
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Formats/BlitKernels.h"
#include "Runtime/GfxDevice/Formats/ImageBlitting.h"

using namespace blit;

namespace
{
// The mask must not be 0, because __builtin_clz(0) is undefined; PlaceChannel returns before the
// call for a channel without bits.
int TopBit(uint32_t mask) { return 31 - __builtin_clz(mask); }

// The colour byte moved so that its top bit lands on the mask's top bit, so
// a narrower channel keeps the byte's top bits.
uint32_t PlaceChannel(uint8_t value, const BlitChannelLayout& channel)
{
    if (channel.mask == 0)
        return 0;
    // A mask of 0xF800 has top bit 15, so the byte moves left by 8; a mask of 0x1F has top bit 4,
    // so it moves right by 3 and 0xFF becomes 0x1F. The directions are split because shifting by a
    // negative count is undefined.
    const int shift = TopBit(channel.mask) - 7;
    const uint32_t placed = shift >= 0 ? uint32_t{value} << shift : uint32_t{value} >> -shift;
    return placed & channel.mask;
}

// Reads each pixel, replaces the bits in writeMask and stores it back, so the channels outside the
// mask survive. The pointer steps by Bytes only within a row; GetRowPtr finds the next one, which
// leaves row padding untouched and lets negative row bytes work.
template <uint32_t Bytes>
void ClearRows(const ImageReference& image, uint32_t value, uint32_t writeMask)
{
    for (int row = 0; row < image.GetHeight(); ++row)
    {
        uint8_t* pixel = image.GetRowPtr(row);
        for (int column = 0; column < image.GetWidth(); ++column, pixel += Bytes)
            StorePixel<Bytes>(pixel, (value & writeMask) | (LoadPixel<Bytes>(pixel) & ~writeMask));
    }
}
} // namespace

const BlitPixelLayout& GetBlitFormatLayout(TextureFormat format) { return LayoutOf(format); }

void ClearImageData(const ImageReference& image, ColorRGBA32 color, uint32_t clearMask)
{
    if (image.GetImageData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const BlitPixelLayout& layout = LayoutOf(image.GetFormat());
    if (IsFloatOrHalf(layout))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    // Packed once for the whole image, with all four channels; clearMask decides below which of
    // these bits reach the pixels.
    const uint32_t value = PlaceChannel(color.r, layout.red) | PlaceChannel(color.g, layout.green) | PlaceChannel(color.b, layout.blue) |
                           PlaceChannel(color.a, layout.alpha);
    uint32_t writeMask = 0;
    if (clearMask & kClearImageColor)
        writeMask |= layout.red.mask | layout.green.mask | layout.blue.mask;
    if (clearMask & kClearImageAlpha)
        writeMask |= layout.alpha.mask;
    switch (layout.bytesPerPixel)
    {
    case 1: ClearRows<1>(image, value, writeMask); break;
    case 2: ClearRows<2>(image, value, writeMask); break;
    case 3: ClearRows<3>(image, value, writeMask); break;
    case 4: ClearRows<4>(image, value, writeMask); break;
    default: break;
    }
}

void FlipImageDataY(const ImageReference& image)
{
    if (image.GetImageData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 1 || image.GetRowBytes() <= 0)
        return;
    // Swapping the bytes of whole rows moves every unit (half, float or
    // pixel) with them.
    const size_t rowLength = static_cast<size_t>(image.GetWidth()) * LayoutOf(image.GetFormat()).bytesPerPixel;
    // The two indices meet in the middle: of 5 rows, 0 and 4 change places, then 1 and 3, and row
    // 2 stays.
    for (int top = 0, bottom = image.GetHeight() - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* upper = image.GetRowPtr(top);
        std::swap_ranges(upper, upper + rowLength, image.GetRowPtr(bottom));
    }
}
