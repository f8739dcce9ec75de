#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureBuffer.h"

// A volume texture: its mips one after another in one CPU buffer, each mip
// x fastest, then y, then z; never a compressed format. The buffer is one
// pixel longer than the data. Main thread, except reading and the after-load
// preparation.
class Texture3D : public Texture
{
    KESTU_DECLARE_NATIVE_CLASS(Texture3D, Texture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Texture3D(MemoryLabel label);
    ~Texture3D() override;

    // ---- Object operations
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    size_t GetDataMemorySize() const override { return static_cast<size_t>(m_DataSize); }

    // ---- Texture operations
    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return kTexDim3D; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t extra) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- Texture3D operations
    // Refusals are logged against the texture, which keeps what it had.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);
    void RebuildMipMap();
    void Apply(bool updateMipmaps);
    void UploadTexture();
    void UnloadFromDevice();

    uint8_t* GetImageData() const { return m_Buffer.GetData(); }
    uint64_t GetDataSize() const { return m_DataSize; }
    // Bytes of the allocation: the data plus one pixel.
    uint64_t GetAllocatedSize() const { return m_Buffer.GetSize(); }
    TextureFormat GetTextureFormat() const { return static_cast<TextureFormat>(m_Format); }
    int32_t GetDepth() const { return m_Depth; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

private:
    // The bytes read must cover the stored sizes; otherwise the pixels are
    // dropped with an error.
    void CheckStoredSizes(bool streamed);
    bool BufferCoversVolume() const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    TextureBuffer m_Buffer;
    uint64_t m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_DeviceRetained = false;
};

// Bytes of the first mipCount mips of a volume, in 64 bits; 0 below one mip.
uint64_t ComputeTexture3DSize(int32_t mipCount, int32_t width, int32_t height, int32_t depth, TextureFormat format);
