#pragma once
#include <algorithm>
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureBuffer.h"
#include "Runtime/Serialize/TransferFlags.h"

struct GraphicsCaps;
class GfxDevice;

// The base of the textures whose pixels lie in one owned CPU buffer (2D
// arrays, volumes, cube arrays) and are uploaded in one call: the buffer, the
// format, the readable and uploaded flags and the life cycle they share
// (making the buffer, rebuilding mips, uploading, releasing, storing). Each
// kind says only how its images lie in the buffer, whether the device makes
// it and which upload call takes it. An object made from code uploads only
// once it has a buffer; a loaded one uploads its buffer or queues the read
// of its streamed pixels. Cleaning up deletes the device texture. Main
// thread, except reading and the after-load preparation.
class BufferTexture : public Texture
{
public:
    explicit BufferTexture(MemoryLabel label) : Texture(label) {}
    ~BufferTexture() override;

    // ---- Object operations
    size_t GetDataMemorySize() const override { return static_cast<size_t>(m_DataSize); }
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;

    // ---- Texture operations
    int32_t GetDataWidth() const override { return m_Width; }
    bool IsReloadable() const override { return m_Buffer.Exists() || HasDiskData(); }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void ApplySettings() override;
    // A texture without its pixels (not readable, buffer freed) reads them
    // from its file again; otherwise the buffer is uploaded.
    void UploadToGfxDevice() override;

    // ---- the buffer textures' operations
    // The mips of every image from its level 0; an error for a compressed
    // format, nothing for one mip or a buffer short of the sizes.
    void RebuildMipMap();
    // The buffer to the device; nothing without a device, the device's
    // support for the kind, or (unless the kind uploads without pixels) a
    // buffer that covers the sizes.
    void UploadTexture();
    void Apply(bool updateMipmaps);
    // Deletes the device texture when one was uploaded or made for the
    // settings; the identifier stays.
    void UnloadFromDevice();

    uint8_t* GetImageData() const { return m_Buffer.GetData(); }
    uint64_t GetDataSize() const { return m_DataSize; }
    // Bytes of the allocation, which may pass the data.
    uint64_t GetAllocatedSize() const { return m_Buffer.GetSize(); }
    TextureFormat GetTextureFormat() const { return static_cast<TextureFormat>(m_Format); }
    bool IsUploaded() const { return m_Uploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    // How a kind's pixels lie in the buffer: imageCount images of imageBytes
    // each, one after another, each m_Width by height by depth pixels with
    // its mip chain.
    struct ImageLayout
    {
        int32_t height;
        int32_t depth;
        int32_t imageCount;
        uint64_t imageBytes;
    };
    virtual ImageLayout GetImageLayout() const = 0;
    virtual bool DeviceHasKind(const GraphicsCaps& caps) const = 0;
    // The kind's upload call: the buffer, or no pixels when withPixels is
    // false (only for a kind that uploads without them).
    virtual void SendToDevice(GfxDevice& device, bool withPixels) = 0;
    virtual const char* CompressedMipMapRefusal() const = 0;
    // A volume still makes its device texture, empty, when its buffer falls
    // short of its sizes, and lets a buffer no script may read go once it is
    // uploaded; the arrays do neither.
    virtual bool UploadsWithoutPixels() const { return false; }
    virtual void AfterUpload() {}

    // Whether the buffer holds every image the layout describes.
    bool BufferCoversImages() const;
    // The refusal of a new array's sizes that the array kinds share (the
    // device's support, the format, the width and height), or empty.
    core::string RefuseArraySizes(const char* kindName, bool supported, TextureFormat format, int32_t width, int32_t height) const;
    // Sizes the kind has accepted: the width, format and mips, then a new
    // buffer (ReplaceBuffer) and, once it is had, the texel size.
    bool TakeSizes(int32_t width, int32_t texelHeight, TextureFormat format, int32_t mipCount, uint64_t dataSize, uint64_t extraBytes, uint8_t fill,
                   const char* tooLarge);
    // After a device upload: the identifier enters the texture map, the
    // settings are applied and the device texture is named.
    void FinishUpload();
    // The upload command of a texture streamed as equal images (slices,
    // faces), each bytesPerImage long: their mip chains are read in one.
    void FillImagesUploadDescription(AsyncUploadCommand& command, uint64_t bytesPerImage);
    // A new buffer of dataSize bytes and extraBytes more, every byte fill,
    // in place of the old one (the device texture goes). False with the
    // error tooLarge when the data would reach the buffer limit, or without
    // one when the memory cannot be had; the old buffer then stays.
    bool ReplaceBuffer(uint64_t dataSize, uint64_t extraBytes, uint8_t fill, const char* tooLarge);
    // Stored sizes that failed their check: the error with the reason, and
    // the pixels, data size, width and mips go; the caller clears the sizes
    // of its own.
    void DropStoredPixels(const char* reason);
    // The pixel bytes of the stored form, "image data": written from the
    // buffer; read into a new buffer of the stored count and extraBytes more,
    // made even for no bytes when the texture is readable or a built-in
    // resource (a streamed one reads its pixels later). The device texture
    // goes first.
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer, uint64_t extraBytes, TransferMetaFlags metaFlags = kMetaFlagNone);
    // What the array kinds store after their sizes: the format, the mip
    // count, the data size (read into storedDataSize, which the caller checks
    // its sizes against), the sampling settings, the colour space, the
    // readable flag, then the image data.
    template <class TransferFunction>
    void TransferArrayPixels(TransferFunction& transfer, uint32_t& storedDataSize, TransferMetaFlags imageFlags);

    TextureBuffer m_Buffer;
    uint64_t m_DataSize = 0; // bytes of pixel data in the buffer
    int32_t m_Width = 0;
    int32_t m_Format = 5;
    bool m_Uploaded = false;
    // Settings applied before any upload: the device holds a texture for the
    // identifier all the same.
    bool m_SettingsOnDevice = false;
    bool m_IsReadable = true;
    // A texture whose device texture survives device reloads.
    bool m_DeviceRetained = false;
};

template <class TransferFunction>
void BufferTexture::TransferArrayPixels(TransferFunction& transfer, uint32_t& storedDataSize, TransferMetaFlags imageFlags)
{
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kMetaFlagRecorded0x10);
    storedDataSize = static_cast<uint32_t>(m_DataSize);
    transfer.Transfer(storedDataSize, "m_DataSize", kMetaFlagRecorded0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    TransferImageData(transfer, 0, imageFlags);
}

template <class TransferFunction>
void BufferTexture::TransferImageData(TransferFunction& transfer, uint64_t extraBytes, TransferMetaFlags metaFlags)
{
    if constexpr (!TransferFunction::IsReading())
    {
        int32_t byteCount = m_Buffer.Exists() && m_DataSize <= m_Buffer.GetSize() ? static_cast<int32_t>(m_DataSize) : 0;
        transfer.TransferTypeless(byteCount, "image data", metaFlags);
        transfer.TransferTypelessData(byteCount, m_Buffer.GetData());
    }
    else
    {
        const bool keepBuffer = IsReadable() || (transfer.GetFlags() & kTransferBuiltinResourcesFile) != 0;
        int32_t byteCount = 0;
        transfer.TransferTypeless(byteCount, "image data", metaFlags);
        m_Buffer.Free();
        UnloadFromDevice();
        m_DataSize = static_cast<uint64_t>(std::max(byteCount, 0));
        if (byteCount > 0 || keepBuffer)
            m_Buffer.Adopt(TextureBuffer::Allocate(m_DataSize + extraBytes), m_DataSize + extraBytes);
        transfer.TransferTypelessData(byteCount, m_Buffer.GetData());
    }
}
