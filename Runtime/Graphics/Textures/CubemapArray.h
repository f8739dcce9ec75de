#pragma once
#include <cstdint>

#include "Runtime/Graphics/Textures/BufferTexture.h"

// An array of cubemaps of one size, format and mip count in one CPU block:
// cubemap after cubemap, faces 0 to 5 within each, every face its mip chain.
// It has no class ID: objects are made at run time only (CreateObjectFromCode),
// yet it counts as a texture for the queries over all textures. Main thread,
// except reading.
class CubemapArray : public BufferTexture
{
    KESTU_DECLARE_OBJECT_CLASS(CubemapArray, BufferTexture, GetCubemapArrayTypeRecord())
    KESTU_DECLARE_TRANSFER()

public:
    explicit CubemapArray(MemoryLabel label);

    // A new cube array: registered under a new instance ID, reset and awakened.
    static CubemapArray* CreateObjectFromCode(int awakeMode, MemoryLabel label);

    // ---- Texture operations
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * kCubemapFaceCount; }
    int32_t GetDimension() const override { return kTexDimCubeArray; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t extra) override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- CubemapArray operations
    virtual int32_t GetCubemapCount() const { return m_CubemapCount; }
    // Faces are width by width: the height is checked, not kept.
    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain);

    uint32_t GetFaceSize() const { return m_FaceSize; }

private:
    // ---- BufferTexture kind: every face of every cubemap one image
    ImageLayout GetImageLayout() const override { return {m_Width, 1, GetImageCount(), m_FaceSize}; }
    bool DeviceHasKind(const GraphicsCaps& caps) const override;
    void SendToDevice(GfxDevice& device, bool withPixels) override;
    const char* CompressedMipMapRefusal() const override { return "Rebuilding mipmaps of compressed CubemapArray textures is not supported"; }

    static const TypeRecord* GetCubemapArrayTypeRecord();
    // The bytes read must cover every face the sizes describe; otherwise the
    // pixels are dropped with an error.
    void CheckStoredSizes(bool streamed);

    int32_t m_CubemapCount = 0;
    uint32_t m_FaceSize = 0;
};
