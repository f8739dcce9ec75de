#pragma once
#include <cstdint>

#include "Runtime/Graphics/Textures/BufferTexture.h"

// A volume texture: its mips one after another in one CPU buffer, each mip
// x fastest, then y, then z; never a compressed format. The buffer is one
// pixel longer than the data. Main thread, except reading and the after-load
// preparation.
class Texture3D : public BufferTexture
{
    KESTU_DECLARE_NATIVE_CLASS(Texture3D, BufferTexture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Texture3D(MemoryLabel label);

    // ---- Texture operations
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return kTexDim3D; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t extra) override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- Texture3D operations
    // Refusals are logged against the texture, which keeps what it had.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);

    int32_t GetDepth() const { return m_Depth; }

private:
    // ---- BufferTexture kind: the whole volume one image
    ImageLayout GetImageLayout() const override;
    bool DeviceHasKind(const GraphicsCaps& caps) const override;
    void SendToDevice(GfxDevice& device, bool withPixels) override;
    const char* CompressedMipMapRefusal() const override { return "Rebuilding mipmaps of compressed textures is not supported"; }
    bool UploadsWithoutPixels() const override { return true; }
    void AfterUpload() override;

    // The bytes read must cover the stored sizes; otherwise the pixels are
    // dropped with an error.
    void CheckStoredSizes(bool streamed);

    int32_t m_Height = 0;
    int32_t m_Depth = 0;
};

// Bytes of the first mipCount mips of a volume, in 64 bits; 0 below one mip.
uint64_t ComputeTexture3DSize(int32_t mipCount, int32_t width, int32_t height, int32_t depth, TextureFormat format);
