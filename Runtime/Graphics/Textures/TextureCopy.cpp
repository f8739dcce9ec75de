/*
 * Copies pixels between two textures as a whole, by element, by single mip or by region. Each form
 * checks its arguments first, and a refusal is logged and returned as false. It then copies the
 * readable CPU data if both textures have it, and finally asks the device for the same copy, so
 * that the two sides stay in step. A texture without CPU data, or a missing device, is not a
 * failure: the copy is then done only where it can be. The element form is a loop over the mip
 * form.
 */
#include "Runtime/Graphics/Textures/TextureCopy.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture2DArray.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

namespace
{
// Lets a refusal be logged when there is no texture to blame.
InstanceID CopyLogID(const Texture* texture) { return texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone; }

// Returns false in every case, so a check can log and leave in one statement.
bool RefuseCopy(const core::string& message, const Texture* blamed)
{
    ErrorStringObject(message, CopyLogID(blamed));
    return false;
}

struct CopyMipSize
{
    int32_t width;
    int32_t height;
};

// Uses the GPU size, which can differ from the size of the CPU data. Each side stops at 1: mip 7
// of 256x64 is 2x1. Callers have already checked that the mip is below the mip count.
CopyMipSize GPUMipSize(const Texture& texture, int32_t mip)
{
    return CopyMipSize{std::max(1, texture.GetGPUWidth() >> mip), std::max(1, texture.GetGPUHeight() >> mip)};
}

// The whole readable data of a texture for the whole-texture copy, with its
// class family: 1 2D textures and cubemaps, 2 texture arrays, 3 volumes, 0 none.
struct WholeTextureData
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
    int32_t family = 0;
};

// Takes the smaller of the logical and the allocated size, so a copy of that many bytes stays
// inside the block. The family is filled in even when there is no data.
WholeTextureData GetWholeTextureData(Texture& texture)
{
    if (texture.IsDerivedFrom(&NativeType::Texture2D))
    {
        Texture2D& texture2D = static_cast<Texture2D&>(texture);
        // Must come before the record is fetched, because CopyTexture may write through the
        // pointer returned here.
        texture2D.UnshareTextureData();
        const TextureData* record = texture2D.GetTextureData();
        if (record == nullptr || record->GetData() == nullptr)
            return WholeTextureData{nullptr, 0, 1};
        return WholeTextureData{record->GetData(), std::min<uint64_t>(record->GetImagesByteSize(), record->GetDataSize()), 1};
    }
    if (texture.IsDerivedFrom(&NativeType::Texture2DArray))
    {
        const Texture2DArray& array = static_cast<const Texture2DArray&>(texture);
        // Without image data the size is 0, whatever size the array reports.
        return WholeTextureData{array.GetImageData(), array.GetImageData() != nullptr ? std::min(array.GetDataSize(), array.GetAllocatedSize()) : 0, 2};
    }
    if (texture.IsDerivedFrom(&NativeType::Texture3D))
    {
        const Texture3D& volume = static_cast<const Texture3D&>(texture);
        return WholeTextureData{volume.GetImageData(), volume.GetImageData() != nullptr ? std::min(volume.GetDataSize(), volume.GetAllocatedSize()) : 0, 3};
    }
    // Other texture types get family 0, which makes CopyTexture skip the CPU side and leave the
    // copy to the device.
    return WholeTextureData{};
}

// For a texture without readable data this is the default format of an empty TextureElementData.
int32_t DeviceCopyFormat(const TextureElementData& data) { return data.format; }
} // namespace

// The byte count runs from the start of the element to the end of all data, not to the end of the
// element. With three images of 100 bytes, element 1 starts at 100 and reports 200 bytes. An empty
// result means there is nothing to copy on the CPU side, and callers go on to the device.
TextureElementData GetTextureElementImageData(Texture& texture, int32_t element)
{
    // A negative element would turn into a huge offset in the unsigned multiplications below.
    if (element < 0)
        return TextureElementData{};
    if (texture.IsDerivedFrom(&NativeType::Texture2D))
    {
        Texture2D& texture2D = static_cast<Texture2D&>(texture);
        // As in the whole-texture case, this precedes fetching the record, since the result may be
        // written through.
        texture2D.UnshareTextureData();
        const TextureData* record = texture2D.GetTextureData();
        if (record == nullptr || record->GetData() == nullptr || element >= record->GetImageCount())
            return TextureElementData{};
        const uint64_t offset = record->GetImageSize() * static_cast<uint64_t>(element);
        const uint64_t total = std::min<uint64_t>(record->GetImagesByteSize(), record->GetDataSize());
        // Also keeps the unsigned subtraction below from wrapping.
        if (offset >= total)
            return TextureElementData{};
        return TextureElementData{record->GetData() + offset, total - offset, texture2D.GetTextureFormat()};
    }
    if (texture.IsDerivedFrom(&NativeType::Texture2DArray))
    {
        const Texture2DArray& array = static_cast<const Texture2DArray&>(texture);
        const uint64_t total = std::min(array.GetDataSize(), array.GetAllocatedSize());
        const uint64_t offset = array.GetSliceSize() * static_cast<uint64_t>(element);
        // The depth is the number of slices. The offset is tested as well because the stored data
        // can end before the last slice does.
        if (array.GetImageData() == nullptr || element >= array.GetDepth() || offset >= total)
            return TextureElementData{};
        return TextureElementData{array.GetImageData() + offset, total - offset, static_cast<int32_t>(array.GetTextureFormat())};
    }
    if (texture.IsDerivedFrom(&NativeType::Texture3D))
    {
        // The element selects nothing: the mips of a volume are addressed as
        // 2D images of its width and height from the start of its data.
        const Texture3D& volume = static_cast<const Texture3D&>(texture);
        if (volume.GetImageData() == nullptr)
            return TextureElementData{};
        return TextureElementData{volume.GetImageData(), std::min(volume.GetDataSize(), volume.GetAllocatedSize()),
                                  static_cast<int32_t>(volume.GetTextureFormat())};
    }
    return TextureElementData{};
}

// Neither message names a texture, even when only one of the two is null.
bool CheckCopyTextureNotNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
        return RefuseCopy("Graphics.CopyTexture called with null source texture", nullptr);
    if (destination == nullptr)
        return RefuseCopy("Graphics.CopyTexture called with null destination texture", nullptr);
    return true;
}

// Shared by the element, mip and region forms. Once it returns true, both pointers can be used and
// the mips and elements are in range, which the shifts and offsets in the callers depend on.
bool CheckCopyTextureElementArguments(const Texture* source, int32_t sourceElement, int32_t sourceMip, const Texture* destination,
                                      int32_t destinationElement, int32_t destinationMip)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    // Valid levels run from 0 to the count minus 1: with 9 mips, level 8 is the last one accepted.
    if (sourceMip < 0 || sourceMip >= source->GetMipmapCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", sourceMip,
                                       source->GetMipmapCount()),
                          source);
    if (destinationMip < 0 || destinationMip >= destination->GetMipmapCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)", destinationMip,
                                       destination->GetMipmapCount()),
                          destination);
    // For a volume the image count is its depth, so the element is checked as a slice index here.
    if (sourceElement < 0 || sourceElement >= source->GetImageCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)",
                                       sourceElement, source->GetImageCount()),
                          source);
    if (destinationElement < 0 || destinationElement >= destination->GetImageCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i elements/layers)",
                                       destinationElement, destination->GetImageCount()),
                          destination);
    // Copying within one texture is allowed as long as the element or the mip differs. Sameness is
    // judged by texture ID, not by pointer.
    if (sourceMip == destinationMip && sourceElement == destinationElement && source->GetTextureID() == destination->GetTextureID())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip %i, "
                                       "dstElement %i, dstMip %i).",
                                       sourceElement, sourceMip, destinationElement, destinationMip),
                          source);
    return true;
}

bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckCopyTextureNotNull(source, destination))
        return false;
    if (source->GetDimension() != destination->GetDimension())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)", source->GetDimension(),
                                       destination->GetDimension()),
                          source);
    // GPU sizes are compared, since they are what the device copy works on.
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetImageCount() != destination->GetImageCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)", source->GetGPUWidth(),
                                       source->GetGPUHeight(), source->GetImageCount(), destination->GetGPUWidth(), destination->GetGPUHeight(),
                                       destination->GetImageCount()),
                          source);
    if (source->GetMipmapCount() != destination->GetMipmapCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipmapCount(),
                                       destination->GetMipmapCount()),
                          source);
    if (source->GetTextureID() == destination->GetTextureID())
        return RefuseCopy("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.", source);

    const WholeTextureData from = GetWholeTextureData(*source);
    const WholeTextureData to = GetWholeTextureData(*destination);
    // The CPU copy needs data on both sides and the same family, because the families arrange
    // their bytes differently. Otherwise only the device copy below takes place.
    if (from.family != 0 && from.family == to.family && from.data != nullptr && to.data != nullptr)
    {
        // Equal byte counts are the only format test on this path: two different formats of 4
        // bytes per pixel pass, and the bytes are copied without conversion. A mismatch returns
        // before either side has been written.
        if (from.size != to.size)
            return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? "
                                           "(srcsize=%i dstsize=%i)",
                                           static_cast<int>(from.size), static_cast<int>(to.size)),
                              source);
        std::memcpy(to.data, from.data, static_cast<size_t>(from.size));
    }
    // With no device the function still succeeds, having copied whatever CPU data there was.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

bool CopyTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    // Checking with mip 0 covers null pointers and bad elements before the mip counts are read.
    if (!CheckCopyTextureElementArguments(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    // Each level goes to the level with the same number, so both chains must have the same length.
    if (source->GetMipmapCount() != destination->GetMipmapCount())
        return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->GetMipmapCount(),
                                       destination->GetMipmapCount()),
                          source);
    for (int32_t mip = 0; mip < source->GetMipmapCount(); ++mip)
    {
        // Each level is checked again by the mip form. If one is refused, the levels before it
        // have already been copied.
        if (!CopyTexture(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    }
    return true;
}

bool CopyTexture(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                 int32_t destinationMip)
{
    if (!CheckCopyTextureElementArguments(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    // The sizes of the chosen levels are compared, not those of the textures, so mip 1 of a
    // 256x256 texture fits mip 0 of a 128x128 one.
    const CopyMipSize sourceSize = GPUMipSize(*source, sourceMip);
    const CopyMipSize destinationSize = GPUMipSize(*destination, destinationMip);
    if (sourceSize.width != destinationSize.width || sourceSize.height != destinationSize.height)
        return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceSize.width,
                                       sourceSize.height, destinationSize.width, destinationSize.height),
                          source);

    const TextureElementData from = GetTextureElementImageData(*source, sourceElement);
    const TextureElementData to = GetTextureElementImageData(*destination, destinationElement);
    // Source and destination can be the same texture here, since only an identical element and mip
    // is refused. The bytes are therefore moved with memmove, which allows overlap.
    if (from.data != nullptr && to.data != nullptr)
    {
        const TextureFormat fromFormat = static_cast<TextureFormat>(from.format);
        const TextureFormat toFormat = static_cast<TextureFormat>(to.format);
        // The offset of a level is the total size of the levels before it. For 4x4 pixels of 4
        // bytes, mip 2 starts at 64 + 16 = 80, and mip 0 starts at 0. The data width and height
        // are used because the CPU bytes are laid out by them and not by the GPU size.
        const uint64_t fromOffset = ComputeMipChainSize(source->GetDataWidth(), source->GetDataHeight(), fromFormat, sourceMip);
        const uint64_t toOffset = ComputeMipChainSize(destination->GetDataWidth(), destination->GetDataHeight(), toFormat, destinationMip);
        const uint64_t fromSize = ComputeMipLevelSize(source->GetDataWidth(), source->GetDataHeight(), fromFormat, sourceMip);
        const uint64_t toSize = ComputeMipLevelSize(destination->GetDataWidth(), destination->GetDataHeight(), toFormat, destinationMip);
        // Catches formats that take different amounts of space at equal dimensions. It returns
        // before the CPU copy and the device copy, so a refused level is left untouched on both
        // sides.
        if (fromSize != toSize)
            return RefuseCopy(FormatString("Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? "
                                           "(srcsize=%i dstsize=%i)",
                                           static_cast<int>(fromSize), static_cast<int>(toSize)),
                              source);
        // Levels the data does not hold are not copied on the CPU side.
        if (fromOffset + fromSize <= from.availableBytes && toOffset + toSize <= to.availableBytes)
            std::memmove(to.data + toOffset, from.data + fromOffset, static_cast<size_t>(fromSize));
    }
    // Runs even if the CPU copy was skipped. The source size serves for both textures, as the two
    // were found equal above.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(), destinationElement, destinationMip,
                                  sourceSize.width, sourceSize.height);
    return true;
}

namespace
{
// A view of one mip of one element's readable data; empty when the data does
// not hold the whole level.
ImageReference MakeCopyMipView(const Texture& texture, const TextureElementData& element, int32_t mip)
{
    const TextureFormat format = static_cast<TextureFormat>(element.format);
    const int32_t width = std::max(1, texture.GetDataWidth() >> mip);
    const int32_t height = std::max(1, texture.GetDataHeight() >> mip);
    // Held in 64 bits so that the range test below sees the real value before it is narrowed to
    // int.
    const int64_t rowBytes = GetRowBytesForFormat(width, format);
    const uint64_t offset = ComputeMipChainSize(texture.GetDataWidth(), texture.GetDataHeight(), format, mip);
    // The whole level has to lie inside the element's bytes. For mip 1 of a 4x4 image with 4 bytes
    // per pixel, the offset is 64 and two rows of 8 bytes follow, so at least 80 bytes are needed.
    if (rowBytes <= 0 || rowBytes > INT32_MAX || offset + static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > element.availableBytes)
        return ImageReference();
    return ImageReference(width, height, static_cast<int>(rowBytes), format, element.data + offset);
}

// Handles only the CPU side of a region copy. It returns nothing: a compressed format on either
// side brings a warning and leaves the CPU data alone, and the caller still performs the device
// copy.
void CopyReadableRegion(Texture& source, const TextureElementData& from, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                        int32_t height, Texture& destination, const TextureElementData& to, int32_t destinationMip, int32_t destinationX,
                        int32_t destinationY)
{
    // Compressed formats store blocks of pixels, so a rectangle of single pixels cannot be
    // addressed by row and column. The source is tested first, which limits a call to one warning.
    if (IsCompressedTextureFormat(static_cast<TextureFormat>(from.format)))
    {
        WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source "
                                         "texture format %i)",
                                         from.format),
                            source.GetInstanceID());
        return;
    }
    if (IsCompressedTextureFormat(static_cast<TextureFormat>(to.format)))
    {
        WarningStringObject(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats "
                                         "(destination texture format %i)",
                                         to.format),
                            destination.GetInstanceID());
        return;
    }
    // Both views are clipped to the same width and height, so the blit without scaling puts each
    // source pixel at the matching place in the destination.
    const ImageReference sourceView = MakeCopyMipView(source, from, sourceMip).ClipImage(sourceX, sourceY, width, height);
    ImageReference destinationView = MakeCopyMipView(destination, to, destinationMip).ClipImage(destinationX, destinationY, width, height);
    destinationView.BlitImage(sourceView, BlitMode::NoScale);
}
} // namespace

// Checks run from the general to the specific: arguments, negative values, source bounds,
// destination bounds, then the depth rule. Nothing is copied until all of them have passed.
bool CopyTexture(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                 int32_t sourceHeight, Texture* destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                 int32_t destinationY)
{
    if (!CheckCopyTextureElementArguments(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    // The bounds tests below look only at the far edge, so negative values have to be ruled out
    // here.
    if (sourceX < 0 || sourceY < 0 || sourceWidth < 0 || sourceHeight < 0 || destinationX < 0 || destinationY < 0)
        return RefuseCopy(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth %i, srcHeight "
                                       "%i, dstX %i, dstY %i)",
                                       sourceX, sourceY, sourceWidth, sourceHeight, destinationX, destinationY),
                          source);
    // Sums in 64 bits: coordinates near the int32 limit must not wrap into range.
    const CopyMipSize sourceSize = GPUMipSize(*source, sourceMip);
    // A region may end exactly at the edge: in a level 64 wide, x 48 with width 16 is accepted and
    // width 17 is refused. An empty region passes.
    if (int64_t{sourceX} + sourceWidth > sourceSize.width || int64_t{sourceY} + sourceHeight > sourceSize.height)
        return RefuseCopy(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth %i, "
                                       "srcHeight %i, srcMip %i)",
                                       sourceX, sourceY, sourceWidth, sourceHeight, sourceMip),
                          source);
    // The destination is tested with the source width and height, because a region is copied
    // without scaling.
    const CopyMipSize destinationSize = GPUMipSize(*destination, destinationMip);
    if (int64_t{destinationX} + sourceWidth > destinationSize.width || int64_t{destinationY} + sourceHeight > destinationSize.height)
        return RefuseCopy(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, srcWidth %i, "
                                       "srcHeight %i, dstMip %i)",
                                       destinationX, destinationY, sourceWidth, sourceHeight, destinationMip),
                          source);
    const bool depthSource = source->IsDepthTexture();
    // A depth source must be copied as a whole level to the destination's origin. sourceX and
    // sourceY need no test of their own: with the full width and height, the bounds check above
    // already forces them to 0.
    if (depthSource && (sourceWidth != sourceSize.width || sourceHeight != sourceSize.height || destinationX != 0 || destinationY != 0))
        return RefuseCopy("Graphics.CopyTexture called with depth resource with region not fitting whole subresource", source);

    // Fetched ahead of the device check because the CPU copy needs no device. The formats found
    // here are also passed to the device call below.
    const TextureElementData from = GetTextureElementImageData(*source, sourceElement);
    const TextureElementData to = GetTextureElementImageData(*destination, destinationElement);
    if (from.data != nullptr && to.data != nullptr)
        CopyReadableRegion(*source, from, sourceMip, sourceX, sourceY, sourceWidth, sourceHeight, *destination, to, destinationMip, destinationX,
                           destinationY);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return true;
    // The region call used for depth takes a size but no offsets, which is why depth regions were
    // limited to whole levels above.
    if (!depthSource)
        device->CopyTextureRect(source->GetTextureID(), sourceElement, sourceMip, sourceX, sourceY, sourceWidth, sourceHeight,
                                destination->GetTextureID(), destinationElement, destinationMip, destinationX, destinationY, DeviceCopyFormat(from),
                                DeviceCopyFormat(to));
    else
        device->CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(), destinationElement, destinationMip,
                                  sourceSize.width, sourceSize.height);
    return true;
}
