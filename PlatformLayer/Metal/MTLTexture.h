#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "PlatformLayer/Metal/MTLObject.h"
#include "PlatformLayer/Metal/MTLTypes.h"

class MTLTextureDescriptor : public MTLObject
{
public:
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    MTLTextureUsage usage = MTLTextureUsageShaderRead;
    MTLStorageMode storageMode = MTLStorageModeShared;

    static MTLRef<MTLTextureDescriptor> texture2DDescriptorWithPixelFormat(MTLPixelFormat format, uint32_t width, uint32_t height, bool mipmapped);
    MTLRef<MTLTextureDescriptor> copy() const;

    void setTextureType(MTLTextureType value) { textureType = value; }
    void setPixelFormat(MTLPixelFormat value) { pixelFormat = value; }
    void setWidth(uint32_t value) { width = value; }
    void setHeight(uint32_t value) { height = value; }
    void setDepth(uint32_t value) { depth = value; }
    void setMipmapLevelCount(uint32_t value) { mipmapLevelCount = value; }
    void setSampleCount(uint32_t value) { sampleCount = value; }
    void setArrayLength(uint32_t value) { arrayLength = value; }
    void setUsage(MTLTextureUsage value) { usage = value; }
    void setStorageMode(MTLStorageMode value) { storageMode = value; }
};

// A texture with its texels in CPU memory: every level of every slice (a
// cube's faces are slices, face-major within a cube array) holds all its
// samples one after the other. A view shares its parent's memory over a
// range of levels and slices and may read it as another pixel format of the
// same block size. Memoryless textures have no memory: copies to and from
// them do nothing.
class MTLTexture : public MTLObject
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    // A one-level, one-sample 2D texture over memory it does not own, whose
    // rows start bytesPerRow apart (padding allowed); the owner keeps that
    // memory alive for the texture. Null when the descriptor asks for more or
    // a row is shorter than its texels or ends inside one.
    static MTLRef<MTLTexture> WrapMemory(const MTLTextureDescriptor& descriptor, uint8_t* bytes, size_t bytesPerRow, std::shared_ptr<void> owner);

    MTLTextureType textureType() const { return m_Type; }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    uint32_t width() const { return m_Storage->width; }
    uint32_t height() const { return m_Storage->height; }
    uint32_t depth() const { return m_Storage->depth; }
    uint32_t mipmapLevelCount() const { return m_LevelCount; }
    uint32_t arrayLength() const { return m_ArrayLength; }
    uint32_t sampleCount() const { return m_Storage->samples; }
    MTLTextureUsage usage() const { return m_Usage; }
    // Whether API validation holds the texture to its usage: set by a device
    // of a system that has texture usage; views follow their parent.
    bool usageChecked() const { return m_UsageChecked; }
    void SetUsageChecked(bool checked) { m_UsageChecked = checked; }
    MTLStorageMode storageMode() const { return m_Storage->storageMode; }
    // The texture a view was made from; nil for a texture of its own.
    MTLTexture* parentTexture() const { return m_Parent.get(); }

    // Rows of the region are bytesPerRow apart in the caller's memory (0:
    // packed rows, as PVRTC uploads pass), depth slices bytesPerImage apart.
    void replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, size_t bytesPerRow);
    void replaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage);
    void getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, uint32_t level) const;
    void getBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, uint32_t level, uint32_t slice) const;

    MTLRef<MTLTexture> newTextureViewWithPixelFormat(MTLPixelFormat format);
    MTLRef<MTLTexture> newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices);

    // The simulation's access to the texels, for the GPU thread's work.
    // Null for memoryless textures and out-of-range levels or slices.
    uint32_t sliceCount() const { return m_SliceCount; }
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    uint32_t LevelDepth(uint32_t level) const;
    size_t LevelRowBytes(uint32_t level) const;
    size_t LevelSampleBytes(uint32_t level) const; // one sample of the whole level
    uint8_t* LevelData(uint32_t level, uint32_t slice, uint32_t sample = 0) const;

private:
    struct Storage
    {
        uint32_t width, height, depth, levels, slices, samples;
        MTLStorageMode storageMode;
        std::vector<std::vector<uint8_t>> images; // [slice * levels + level]
        uint8_t* external = nullptr;               // the single image of wrapped memory
        size_t externalRowBytes = 0;               // its rows' pitch, padding included
        std::shared_ptr<void> externalOwner;
    };

    MTLTexture(MTLTexture& parent, MTLPixelFormat format, MTLTextureType type, NSRange levels, NSRange slices);
    void CopyRegion(const MTLRegion& region, uint32_t level, uint32_t slice, uint8_t* bytes, size_t bytesPerRow, size_t bytesPerImage, bool write) const;

    std::shared_ptr<Storage> m_Storage;
    MTLRef<MTLTexture> m_Parent;
    MTLTextureType m_Type;
    MTLPixelFormat m_Format;
    MTLTextureUsage m_Usage;
    uint32_t m_FirstLevel = 0, m_LevelCount;
    uint32_t m_FirstSlice = 0, m_SliceCount;
    uint32_t m_ArrayLength;
    bool m_UsageChecked = false;
};
