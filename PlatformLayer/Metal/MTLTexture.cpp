/*
 * Keeps texture contents in CPU memory and copies regions in and out. A texture points to a shared
 * storage block that holds one byte image for each slice and level, or the address of memory owned
 * elsewhere. Views share that block and add their own first level, first slice and counts, so
 * level and slice arguments are relative to the view and LevelData turns them into an address.
 * replaceRegion and getBytes both go through CopyRegion, which clips to the level and copies row
 * by row. Memoryless textures have sizes but no bytes, so copies on them do nothing.
 */
#include "PlatformLayer/Metal/MTLTexture.h"

#include <algorithm>
#include <cstring>

MTLRef<MTLTextureDescriptor> MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormat format, uint32_t width, uint32_t height, bool mipmapped)
{
    MTLRef<MTLTextureDescriptor> descriptor = MTLMake<MTLTextureDescriptor>();
    descriptor->pixelFormat = format;
    descriptor->width = width;
    descriptor->height = height;
    if (mipmapped)
    {
        // Counts halvings of the longer side down to 1: 640 x 480 goes 640, 320, 160, 80, 40, 20,
        // 10, 5, 2, 1 and gets 10 levels.
        uint32_t levels = 1;
        for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
        descriptor->mipmapLevelCount = levels;
    }
    return descriptor;
}

// Leaves the label out. A new descriptor field must be added here, or WrapMemory, which works on a
// copy, loses it.
MTLRef<MTLTextureDescriptor> MTLTextureDescriptor::copy() const
{
    MTLRef<MTLTextureDescriptor> copied = MTLMake<MTLTextureDescriptor>();
    copied->textureType = textureType;
    copied->pixelFormat = pixelFormat;
    copied->width = width;
    copied->height = height;
    copied->depth = depth;
    copied->mipmapLevelCount = mipmapLevelCount;
    copied->sampleCount = sampleCount;
    copied->arrayLength = arrayLength;
    copied->usage = usage;
    copied->storageMode = storageMode;
    return copied;
}

namespace
{
// Cube faces count as slices: a cube array of length 2 has 12. Types without an array ignore
// arrayLength, and a length of 0 counts as 1.
uint32_t SlicesOf(MTLTextureType type, uint32_t arrayLength)
{
    switch (type)
    {
        case MTLTextureTypeCube: return 6;
        case MTLTextureTypeCubeArray: return 6 * std::max(arrayLength, 1u);
        case MTLTextureType1DArray:
        case MTLTextureType2DArray: return std::max(arrayLength, 1u);
        default: return 1;
    }
}
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor)
    : m_Storage(std::make_shared<Storage>()), m_Type(descriptor.textureType), m_Format(descriptor.pixelFormat), m_Usage(descriptor.usage),
      m_ArrayLength(std::max(descriptor.arrayLength, 1u))
{
    Storage& storage = *m_Storage;
    storage.width = std::max(descriptor.width, 1u);
    storage.height = std::max(descriptor.height, 1u);
    // Depth counts for 3D textures alone; it would otherwise multiply the size of every image.
    storage.depth = descriptor.textureType == MTLTextureType3D ? std::max(descriptor.depth, 1u) : 1;
    uint32_t maxLevels = 1;
    for (uint32_t size = std::max({storage.width, storage.height, storage.depth}); size > 1; size >>= 1)
        ++maxLevels;
    // Asking for more levels than the size allows is cut, not refused: 16 x 4 has 5 levels (16, 8,
    // 4, 2, 1) even if 10 are asked for.
    storage.levels = std::clamp(descriptor.mipmapLevelCount, 1u, maxLevels);
    storage.slices = SlicesOf(descriptor.textureType, descriptor.arrayLength);
    storage.samples = std::max(descriptor.sampleCount, 1u);
    storage.storageMode = descriptor.storageMode;
    m_LevelCount = storage.levels;
    m_SliceCount = storage.slices;
    // Sizes and counts must be set before this return, since a memoryless texture still answers
    // them; WrapMemory relies on it too.
    if (storage.storageMode == MTLStorageModeMemoryless)
        return;
    storage.images.resize(static_cast<size_t>(storage.slices) * storage.levels);
    // Images lie slice by slice with the levels of a slice together, the order LevelData indexes.
    // The samples of a level follow one another in one image, all zeroed.
    for (uint32_t slice = 0; slice < storage.slices; ++slice)
        for (uint32_t level = 0; level < storage.levels; ++level)
            storage.images[slice * storage.levels + level].assign(LevelSampleBytes(level) * storage.samples, 0);
}

// Makes a texture over the caller's memory without copying it. The owner is kept in the storage,
// which views share, so the memory lasts until the last of them is gone. Gives nil for a shape
// that one plain 2D image cannot hold.
MTLRef<MTLTexture> MTLTexture::WrapMemory(const MTLTextureDescriptor& descriptor, uint8_t* bytes, size_t bytesPerRow, std::shared_ptr<void> owner)
{
    if (bytes == nullptr || descriptor.textureType != MTLTextureType2D || descriptor.mipmapLevelCount > 1 || descriptor.sampleCount > 1 ||
        descriptor.arrayLength > 1 || descriptor.storageMode == MTLStorageModeMemoryless || descriptor.width == 0 || descriptor.height == 0)
        return {};
    // Rows may be padded (pixel buffers align theirs), never shorter than the
    // texels or split inside one.
    const size_t bytesPerBlock = GetMTLPixelFormatInfo(descriptor.pixelFormat).bytesPerBlock;
    // For 4-byte texels at width 100 a row needs at least 400 bytes: a pitch of 416 is accepted,
    // 402 is refused because it splits a texel.
    if (bytesPerBlock == 0 || bytesPerRow < MTLRowBytes(descriptor.pixelFormat, descriptor.width) || bytesPerRow % bytesPerBlock != 0)
        return {};
    // The memoryless mode makes the constructor return before it allocates images. It is set on a
    // copy because the caller's descriptor is const, and the real mode is put back in the storage
    // afterwards.
    MTLRef<MTLTextureDescriptor> empty = descriptor.copy();
    empty->storageMode = MTLStorageModeMemoryless; // no storage of its own
    MTLRef<MTLTexture> texture = MTLRef<MTLTexture>::Adopt(new MTLTexture(*empty));
    texture->m_Storage->storageMode = descriptor.storageMode;
    texture->m_Storage->external = bytes;
    texture->m_Storage->externalRowBytes = bytesPerRow;
    texture->m_Storage->externalOwner = std::move(owner);
    return texture;
}

// Ranges are relative to the parent, so offsets add up: a view from level 1 of a view that starts
// at level 2 starts at storage level 3. A cube array's length counts cubes, so 12 slices give 2.
MTLTexture::MTLTexture(MTLTexture& parent, MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices)
    : m_Storage(parent.m_Storage), m_Parent(&parent), m_Type(type), m_Format(format), m_Usage(parent.m_Usage),
      m_FirstLevel(parent.m_FirstLevel + levels.location), m_LevelCount(levels.length), m_FirstSlice(parent.m_FirstSlice + slices.location),
      m_SliceCount(slices.length), m_ArrayLength(type == MTLTextureTypeCubeArray ? slices.length / 6 : slices.length), m_UsageChecked(parent.m_UsageChecked)
{
}

MTLRef<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format)
{
    return newTextureViewWithPixelFormat(format, m_Type, {0, m_LevelCount}, {0, m_SliceCount});
}

MTLRef<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices)
{
    // An empty range or one that runs past the parent's levels or slices gives nil.
    const bool inRange = levels.length > 0 && slices.length > 0 && levels.location + levels.length <= m_LevelCount &&
                         slices.location + slices.length <= m_SliceCount;
    // The view reads the same bytes under another format, so a block must have the same size in
    // both or the texel addresses would not match.
    if (!inRange || GetMTLPixelFormatInfo(format).bytesPerBlock != GetMTLPixelFormatInfo(m_Format).bytesPerBlock)
        return {};
    return MTLRef<MTLTexture>::Adopt(new MTLTexture(*this, format, type, levels, slices));
}

// Sizes shift from the storage's base level, not the view's, and stop at 1: width 5 gives 5, 2, 1,
// 1.
uint32_t MTLTexture::LevelWidth(uint32_t level) const { return std::max(m_Storage->width >> (m_FirstLevel + level), 1u); }
uint32_t MTLTexture::LevelHeight(uint32_t level) const { return std::max(m_Storage->height >> (m_FirstLevel + level), 1u); }
uint32_t MTLTexture::LevelDepth(uint32_t level) const { return std::max(m_Storage->depth >> (m_FirstLevel + level), 1u); }
// Wrapped memory is one 2D level of one uncompressed format, in its owner's row pitch.
size_t MTLTexture::LevelRowBytes(uint32_t level) const
{
    return m_Storage->external != nullptr ? m_Storage->externalRowBytes : MTLRowBytes(m_Format, LevelWidth(level));
}
// The bytes of one sample of the level with all its depth planes, which is also the distance
// between samples in an image.
size_t MTLTexture::LevelSampleBytes(uint32_t level) const
{
    if (m_Storage->external != nullptr)
        return m_Storage->externalRowBytes * LevelHeight(level);
    return MTLImageBytes(m_Format, LevelWidth(level), LevelHeight(level), LevelDepth(level));
}

// Null for an index outside the view and for memoryless storage, so callers must test the result.
uint8_t* MTLTexture::LevelData(uint32_t level, uint32_t slice, uint32_t sample) const
{
    if (level >= m_LevelCount || slice >= m_SliceCount || sample >= m_Storage->samples)
        return nullptr;
    // Wrapped memory has one level, slice and sample, so the checks above have left index 0 for
    // each.
    if (m_Storage->external != nullptr)
        return m_Storage->external;
    if (m_Storage->images.empty())
        return nullptr;
    // With 3 levels in the storage and a view starting at slice 1 and level 1, the view's slice 0
    // and level 0 are image 1 x 3 + 1 = 4.
    std::vector<uint8_t>& image = m_Storage->images[(m_FirstSlice + slice) * m_Storage->levels + m_FirstLevel + level];
    return image.data() + sample * LevelSampleBytes(level);
}

// Copies to the texture when write is set, else from it. It can be const while writing because the
// bytes belong to the shared storage; a null pointer or an origin outside the level copies
// nothing.
void MTLTexture::CopyRegion(const MTLRegion& region, uint32_t level, uint32_t slice, uint8_t* bytes, size_t bytesPerRow, size_t bytesPerImage,
                            bool write) const
{
    uint8_t* texels = LevelData(level, slice);
    if (texels == nullptr || bytes == nullptr)
        return;
    const MTLPixelFormatInfo info = GetMTLPixelFormatInfo(m_Format);
    const uint32_t width = LevelWidth(level), height = LevelHeight(level), depth = LevelDepth(level);
    if (region.origin.x >= width || region.origin.y >= height || region.origin.z >= depth)
        return;
    // Regions are clipped to the level; block formats address whole blocks.
    const uint32_t regionWidth = std::min(region.size.width, width - region.origin.x);
    // The origin was checked against the level first, so these subtractions cannot wrap below
    // zero.
    const uint32_t regionHeight = std::min(region.size.height, height - region.origin.y);
    const uint32_t regionDepth = std::min(region.size.depth, depth - region.origin.z);
    const size_t copyRow = MTLRowBytes(m_Format, regionWidth);
    const size_t rows = std::max<size_t>((regionHeight + info.blockHeight - 1) / info.blockHeight, info.minBlocks);
    // A pitch of 0 means tightly packed rows or images, measured on the region after clipping.
    const size_t callerRow = bytesPerRow != 0 ? bytesPerRow : copyRow;
    const size_t callerImage = bytesPerImage != 0 ? bytesPerImage : callerRow * rows;
    const size_t levelRow = LevelRowBytes(level);
    const size_t levelRows = std::max<size_t>((height + info.blockHeight - 1) / info.blockHeight, info.minBlocks);
    // The origin rounds down to its block: x = 6 with blocks 4 wide and 8 bytes long gives block
    // 1, byte 8.
    const size_t firstColumn = region.origin.x / info.blockWidth * info.bytesPerBlock;
    const size_t firstRow = region.origin.y / info.blockHeight;
    for (uint32_t z = 0; z < regionDepth; ++z)
    {
        // The minimum block count can make the region taller than what is left below its first
        // row, so the level's rows bound the loop too.
        for (size_t row = 0; row < rows && firstRow + row < levelRows; ++row)
        {
            // A depth plane takes levelRows rows of levelRow bytes; planes, rows and columns are
            // stepped here in the level's own pitch, and on the next line in the caller's.
            uint8_t* texelRow = texels + ((region.origin.z + z) * levelRows + firstRow + row) * levelRow + firstColumn;
            uint8_t* callerBytes = bytes + z * callerImage + row * callerRow;
            // Cut at the end of the level's row, so that a region widened to the minimum block
            // count does not run into the next one.
            const size_t count = std::min(copyRow, levelRow - firstColumn);
            if (write)
                std::memcpy(texelRow, callerBytes, count);
            else
                std::memcpy(callerBytes, texelRow, count);
        }
    }
}

void MTLTexture::replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, size_t bytesPerRow)
{
    // Casting const away is sound because CopyRegion just reads the caller's bytes when write is
    // true. This short form works on slice 0 with packed images.
    CopyRegion(region, level, 0, static_cast<uint8_t*>(const_cast<void*>(bytes)), bytesPerRow, 0, true);
}

void MTLTexture::replaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage)
{
    CopyRegion(region, level, slice, static_cast<uint8_t*>(const_cast<void*>(bytes)), bytesPerRow, bytesPerImage, true);
}

void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, uint32_t level) const
{
    // The same copy in the other direction, from slice 0; the caller's buffer must have room for
    // the clipped region at the given pitch.
    CopyRegion(region, level, 0, static_cast<uint8_t*>(bytes), bytesPerRow, 0, false);
}

void MTLTexture::getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, uint32_t level, uint32_t slice) const
{
    CopyRegion(region, level, slice, static_cast<uint8_t*>(bytes), bytesPerRow, bytesPerImage, false);
}
