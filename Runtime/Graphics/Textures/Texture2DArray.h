#pragma once
#include <cstdint>

#include "Runtime/Graphics/Textures/BufferTexture.h"

// An array of equally sized 2D slices sampled as one texture. The pixels lie
// in one CPU buffer, slice after slice, each slice its mip chain from level
// 0; the whole buffer is uploaded in one call. Main thread, except reading
// and the after-load preparation.
class Texture2DArray : public BufferTexture
{
    KESTU_DECLARE_NATIVE_CLASS(Texture2DArray, BufferTexture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Texture2DArray(MemoryLabel label);

    // ---- Texture operations
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return kTexDim2DArray; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t extra) override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- Texture2DArray operations
    // Refusals are logged against the texture, which keeps what it had.
    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain);

    uint64_t GetSliceSize() const { return m_SliceSize; }
    int32_t GetDepth() const { return m_Depth; }

private:
    // ---- BufferTexture kind: each slice one image
    ImageLayout GetImageLayout() const override { return {m_Height, 1, m_Depth, m_SliceSize}; }
    bool DeviceHasKind(const GraphicsCaps& caps) const override;
    void SendToDevice(GfxDevice& device, bool withPixels) override;
    const char* CompressedMipMapRefusal() const override { return "Rebuilding mipmaps of compressed 2DArray textures is not supported"; }

    // The stored sizes must be covered by the bytes read; otherwise the
    // pixels are dropped with an error.
    void CheckStoredSizes(uint64_t storedDataSize, bool streamed);

    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    uint64_t m_SliceSize = 0;
};
