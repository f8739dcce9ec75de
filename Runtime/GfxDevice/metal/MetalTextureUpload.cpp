/*
 * Creates the Metal texture for an identifier, registers it and copies the caller's pixels in,
 * converting them where the upload format differs from the source's. UploadMetalTexture settles
 * the formats and the level count first, because the descriptor, the strides and the conversion
 * depend on them. It then walks faces, levels and depth slices in the order the source is packed,
 * and SliceInUploadFormat supplies the bytes of one slice at a time. UploadMetalTextureSubData2D
 * overwrites part of a registered texture and converts nothing.
 */
#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureDecompression.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalTextureFormats.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

namespace
{
// Picks the route in SliceInUploadFormat: formats in these ranges go through the texture decoder,
// other differing formats through an image blit.
bool IsDecompressedSource(TextureFormat format)
{
    return TextureFormatInRange(format, 10, 12) || TextureFormatInRange(format, 24, 36) || TextureFormatInRange(format, 41, 59);
}

bool IsPvrtc(TextureFormat format)
{
    return TextureFormatInRange(format, kTexFormatPVRTC2BPP_RGB, kTexFormatPVRTC4BPP_RGBA);
}

MTLTextureType TextureTypeOf(TextureDimension dimension)
{
    switch (dimension)
    {
        case kTexDim3D: return MTLTextureType3D;
        case kTexDimCube: return MTLTextureTypeCube;
        case kTexDim2DArray: return MTLTextureType2DArray;
        default: return MTLTextureType2D;
    }
}

// One depth slice of a level in the upload format: the source itself, or
// the slice decoded or converted into the scratch memory.
const void* SliceInUploadFormat(TextureFormat source, TextureFormat upload, const uint8_t* data, int width, int height, std::vector<uint8_t>& scratch)
{
    // With equal formats the caller's memory is handed on without a copy. Otherwise the result
    // sits in the scratch memory and lasts until the next converting call.
    if (source == upload)
        return data;
    const uint64_t bytes = ComputeImageSize(width, height, upload);
    // Grows but does not shrink, so the smaller levels reuse the allocation made for the first.
    if (scratch.size() < bytes)
        scratch.resize(bytes);
    if (IsDecompressedSource(source))
    {
        DecompressNativeTextureFormat(source, upload, width, height, data, width, height, scratch.data());
    }
    else
    {
        ImageReference from(width, height, static_cast<int>(GetRowBytesForFormat(width, source)), source, const_cast<uint8_t*>(data));
        ImageReference to(width, height, static_cast<int>(GetRowBytesForFormat(width, upload)), upload, scratch.data());
        to.BlitImage(from);
    }
    return scratch.data();
}
}

void UploadMetalTexture(MetalDeviceState& state, TextureID id, TextureDimension dimension, TextureFormat format, const void* data, size_t bytesPerFace,
                        int width, int height, int depth, int mipCount, int colorSpace)
{
    // Leaves before the registry is touched, so an earlier texture under this identifier stays
    // registered.
    if (width <= 0 || height <= 0)
        return;
    TextureFormat created = format;
    // The fallback changes only the created format. The source keeps its own, so the two differ
    // below and each slice is converted.
    if (IsCompressedFormatUnsupported(format, state.caps.sampleSupport))
    {
        WarnTextureFormatDecompressed(format);
        created = kTexFormatRGBA32;
    }
    const MetalTextureFormat metalFormat = TextureFormatToMetalPixelFormat(created, colorSpace == 1);
    const TextureFormat upload = metalFormat.uploadFormat;
    const bool cube = dimension == kTexDimCube || dimension == kTexDimCubeArray;
    // The minimum size sets how many tail levels are dropped. With 16, a 16 x 16 image has five
    // levels (16, 8, 4, 2, 1), so four go: nine levels of a 256 x 256 texture become five, ending
    // at 16 x 16.
    const int minimumSize = cube && (upload == kTexFormatPVRTC4BPP_RGB || upload == kTexFormatPVRTC4BPP_RGBA) ? 16 : GetMinimumTextureSize(upload);
    // Levels below the format's smallest size are not stored.
    mipCount = std::max(1, mipCount - (CalculateMipMapCount3D(minimumSize, minimumSize, 1) - 1));
    const bool array = dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
    const int slices = std::max(depth, 1);

    MTLRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>(GetMetalClasses().textureDescriptor);
    MTLRef<MTLTexture> texture;
    if (descriptor && state.metalDevice)
    {
        descriptor->setWidth(static_cast<uint32_t>(width));
        descriptor->setHeight(static_cast<uint32_t>(height));
        descriptor->setDepth(array ? 1 : static_cast<uint32_t>(slices));
        descriptor->setPixelFormat(metalFormat.pixelFormat);
        descriptor->setArrayLength(array ? static_cast<uint32_t>(slices) : 1);
        descriptor->setMipmapLevelCount(static_cast<uint32_t>(mipCount));
        if (state.caps.hasUsageFlags)
            descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView);
        if (dimension != kTexDimCubeArray)
            descriptor->setTextureType(TextureTypeOf(dimension));
        texture = state.metalDevice->newTextureWithDescriptor(descriptor.get());
    }
    // On failure the identifier is unregistered, so it does not go on naming an earlier texture.
    if (!texture)
    {
        UnregisterMetalTexture(id);
        return;
    }
    // Registered before the data check: null data still yields a usable texture whose contents can
    // be written later.
    RegisterMetalTexture(id, texture.get());
    if (data == nullptr)
        return;

    const int faces = dimension == kTexDimCube ? 6 : dimension == kTexDim2DArray ? slices : dimension == kTexDimCubeArray ? 6 * slices : 1;
    // Only a 3D texture's depth halves per level; array slices are counted as faces instead.
    const int volumeDepth = dimension == kTexDim3D ? slices : 1;
    const bool pvrtc = IsPvrtc(upload);
    std::vector<uint8_t> converted;
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts at its own multiple of bytesPerFace, so source levels dropped from
        // mipCount are skipped rather than read as the next face.
        const uint8_t* source = static_cast<const uint8_t*>(data) + static_cast<size_t>(face) * bytesPerFace;
        for (int level = 0; level < mipCount; ++level)
        {
            const int levelWidth = std::max(1, width >> level);
            const int levelHeight = std::max(1, height >> level);
            const int levelDepth = std::max(1, volumeDepth >> level);
            // The step through the source is measured in the source format, since a converted
            // slice can have another size.
            const uint64_t sourceSlice = ComputeImageSize(levelWidth, levelHeight, format);
            const size_t rowBytes = pvrtc || IsCompressedTextureFormat(upload) ? 0 : static_cast<size_t>(GetRowBytesForFormat(levelWidth, upload));
            const size_t imageBytes = pvrtc ? 0 : static_cast<size_t>(ComputeImageSize(levelWidth, levelHeight, upload));
            for (int z = 0; z < levelDepth; ++z)
            {
                const void* bytes = SliceInUploadFormat(format, upload, source, levelWidth, levelHeight, converted);
                // replaceRegion copies the bytes before it returns, so the next slice may
                // overwrite the scratch memory.
                texture->replaceRegion(MTLRegionMake3D(0, 0, static_cast<uint32_t>(z), static_cast<uint32_t>(levelWidth), static_cast<uint32_t>(levelHeight), 1),
                                       static_cast<uint32_t>(level), static_cast<uint32_t>(face), bytes, rowBytes, imageBytes);
                source += sourceSlice;
            }
        }
    }
}

void UploadMetalTextureSubData2D(TextureID id, int mipLevel, int x, int y, int width, int height, TextureFormat format, const void* data)
{
    MTLTexture* texture = GetMetalTexture(id);
    if (texture == nullptr || data == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    // The format serves only to compute the row stride, so the data must already have the
    // texture's own pixel layout, and the region must lie within the level.
    texture->replaceRegion(MTLRegionMake2D(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width), static_cast<uint32_t>(height)),
                           static_cast<uint32_t>(mipLevel), data, static_cast<size_t>(GetRowBytesForFormat(width, format)));
}
