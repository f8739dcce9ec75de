#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

class ImageReference;
class TextureData;
struct AsyncUploadImage;
enum class BlitMode : int32_t;

// CPU operations between the blitter and the texture classes: mip chains,
// high-quality resampling, edge padding and copies of a texture's mips into
// images of another size or format. Synchronous on the calling thread; any
// thread.

// Whether a texture side is a power of two (0 counts as one, as the device's
// checks expect).
constexpr bool IsPowerOfTwo(int32_t value) { return (value & (value - 1)) == 0; }
// The same for a render target's side, where 0 and negative sizes are not.
constexpr bool IsPositivePowerOfTwo(int32_t value) { return value > 0 && IsPowerOfTwo(value); }

// Fills levels 1 .. mipCount-1 of an uncompressed buffer whose level 0 is
// filled; mipCount -1 (or above the full chain) means the full chain. The
// buffer holds the chain laid out by ComputeMipChainSize.
void CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, TextureFormat format, int32_t mipCount = -1);

// BlitMode::HighQuality: resampling through a working format.
void HighQualityBlit(const ImageReference& source, const ImageReference& destination);
// One resize between two images of the same working format: cubic B-spline
// when growing, Mitchell-Netravali (or its non-negative variant for 8-bit
// data) when shrinking, edges clamped, separately per direction.
void ResampleImage(const ImageReference& source, const ImageReference& destination);

// Repeats the right column and bottom row of the used top-left area into the
// rest of the image.
void PadImageEdges(const ImageReference& image, int32_t usedWidth, int32_t usedHeight);

// The description of a mip chain record that the copy functions read and
// write: a texture's TextureData or an upload command's image.
struct MipImageSource
{
    uint8_t* data;
    uint64_t dataSize;      // bytes available at data
    uint64_t bytesPerImage;
    int32_t width;
    int32_t height;
    int32_t imageCount;
    TextureFormat format;
    int32_t mipCount;
};
MipImageSource MakeMipImageSource(const TextureData& data);
MipImageSource MakeMipImageSource(const AsyncUploadImage& image);

// Copies the best-matching (or first) mip of an image into the destination;
// false when a compressed mip cannot be decoded or the record lacks bytes.
bool ExtractMipImage(const MipImageSource& source, ImageReference& destination, BlitMode mode, bool matchMip, int32_t imageIndex);
// Fills one mip of one image of the destination from the best-matching mip of the source.
void CopyImageMip(const MipImageSource& source, const MipImageSource& destination, int32_t imageIndex, int32_t mip, bool allowBlockCopy,
                  bool bilinear);
