#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"

class ImageReference;

// A reference-counted data record the graphics device may hold on another
// thread until it has copied it (GfxDevice::ReleaseSharedArrayData drops the
// device's reference). The count starts at 1.
class SharedArrayData
{
public:
    explicit SharedArrayData(MemoryLabel label) : m_Label(label) {}
    MemoryLabel GetLabel() const { return m_Label; }
    int32_t GetReferenceCount() const { return m_RefCount.load(std::memory_order_acquire); }
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

protected:
    // True when this release dropped the last reference.
    bool DropReference() { return m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

// The CPU pixels of a 2D texture (and of cubemaps): images one after
// another, each its mip chain from level 0 down, plus one spare pixel for
// uncompressed formats. Shared between the texture and the upload copies.
// Any thread may release a reference.
class TextureData : public SharedArrayData
{
public:
    // With allocate the bytes are reserved (32-byte aligned, label Texture
    // or TextureCache), with fill they are set to 0xCD. A size whose total
    // does not fit the address space reserves nothing.
    static TextureData* Create(MemoryLabel ownerLabel, int32_t width, int32_t height, TextureFormat format, uint64_t imageSize,
                               int32_t imageCount, int32_t mipCount, bool allocate, bool fill);
    // A private copy of the record (count 1, same label, copied bytes).
    TextureData* Clone() const;
    // Drops one reference; the last frees the bytes and the record.
    void Release();

    uint8_t* GetData() const { return m_Data; }
    size_t GetDataSize() const { return m_DataSize; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    uint64_t GetImageSize() const { return m_ImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t GetMipCount() const { return m_MipCount; }
    // Bytes of all images, without the spare pixel.
    uint64_t GetImagesByteSize() const { return m_ImageSize * static_cast<uint64_t>(m_ImageCount); }
    uint8_t* GetImageData(int32_t image) const { return m_Data + m_ImageSize * static_cast<uint64_t>(image); }

    // A view of one mip of one image; false without bytes, for compressed
    // formats and for an image or mip outside the record.
    bool GetImageReference(ImageReference& reference, int32_t image, int32_t mip) const;

private:
    TextureData(MemoryLabel label) : SharedArrayData(label) {}
    ~TextureData() = default;

    uint8_t* m_Data = nullptr;
    size_t m_DataSize = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_Format = 0;
    uint64_t m_ImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_MipCount = 0;
};

// Releases and forgets a reference; null is ignored.
inline void ReleaseTextureData(TextureData*& data)
{
    if (data != nullptr)
        data->Release();
    data = nullptr;
}
