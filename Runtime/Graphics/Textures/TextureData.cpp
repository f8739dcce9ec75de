/*
 * Builds, copies, frees and looks into the records that hold texture pixels. Create puts the
 * record and its pixel bytes in two separate allocations under one label, Clone duplicates both,
 * and Release frees both once the last reference goes. GetImageReference turns an image and mip
 * index into a view that points into those bytes.
 */
#include "Runtime/Graphics/Textures/TextureData.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

TextureData* TextureData::Create(MemoryLabel ownerLabel, int32_t width, int32_t height, TextureFormat format, uint64_t imageSize,
                                 int32_t imageCount, int32_t mipCount, bool allocate, bool fill)
{
    const MemoryLabel label = ownerLabel == kMemTextureCache ? kMemTextureCache : kMemTexture;
    void* memory = AllocateWithLabel(sizeof(TextureData), alignof(TextureData), label, kAllocateOptionNone, __FILE__, __LINE__);
    TextureData* data = new (memory) TextureData(label);
    data->m_Width = width;
    data->m_Height = height;
    data->m_Format = format;
    data->m_ImageSize = imageSize;
    data->m_ImageCount = imageCount;
    data->m_MipCount = mipCount;
    if (!allocate || imageCount < 0)
        return data;
    // The sum is worked out in 128 bits so a huge image size cannot wrap into a small allocation.
    // Six 64-byte images of a 4-byte format take 6 * 64 + 4 = 388 bytes.
    const unsigned __int128 total = static_cast<unsigned __int128>(imageSize) * static_cast<uint64_t>(imageCount) +
                                    static_cast<uint64_t>(GetUncompressedBytesPerPixel(format));
    if (total == 0 || total > static_cast<unsigned __int128>(INT64_MAX))
        return data;
    data->m_DataSize = static_cast<size_t>(total);
    data->m_Data = static_cast<uint8_t*>(
        AllocateWithLabel(data->m_DataSize, kTextureAllocationAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
    if (fill)
        std::memset(data->m_Data, 0xCD, data->m_DataSize);
    return data;
}

TextureData* TextureData::Clone() const
{
    TextureData* copy = Create(GetLabel(), m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount, false, false);
    if (m_Data != nullptr)
    {
        copy->m_DataSize = m_DataSize;
        copy->m_Data = static_cast<uint8_t*>(
            AllocateWithLabel(m_DataSize, kTextureAllocationAlignment, GetLabel(), kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(copy->m_Data, m_Data, m_DataSize);
    }
    return copy;
}

void TextureData::Release()
{
    if (!DropReference())
        return;
    // The label lives in the record, so it is read before the destructor runs.
    const MemoryLabel label = GetLabel();
    FreeWithLabel(m_Data, label);
    this->~TextureData();
    FreeWithLabel(this, label);
}

bool TextureData::GetImageReference(ImageReference& reference, int32_t image, int32_t mip) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_Format) || image < 0 || image >= m_ImageCount || mip < 0 || mip >= m_MipCount)
        return false;
    const int32_t width = std::max(m_Width >> mip, 1);
    const int32_t height = std::max(m_Height >> mip, 1);
    // The chain size up to this mip is its offset: in an 8 x 4 image at 4 bytes per pixel, mip 2
    // starts at 128 + 32 = 160.
    const uint64_t offset = m_ImageSize * static_cast<uint64_t>(image) + ComputeMipChainSize(m_Width, m_Height, m_Format, mip);
    // The image size came from Create's caller, so the range is checked against the bytes really
    // allocated.
    if (offset + ComputeImageSize(width, height, m_Format) > m_DataSize)
        return false;
    reference = ImageReference(width, height, static_cast<int32_t>(GetRowBytesForFormat(width, m_Format)), m_Format, m_Data + offset);
    return true;
}
