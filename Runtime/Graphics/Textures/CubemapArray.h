#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureBuffer.h"

// An array of cubemaps of one size, format and mip count in one CPU block:
// cubemap after cubemap, faces 0 to 5 within each, every face its mip chain.
// It has no class ID: objects are made at run time only (CreateObjectFromCode),
// yet it counts as a texture for the queries over all textures. Main thread,
// except reading.
class CubemapArray : public Texture
{
    KESTU_DECLARE_OBJECT_CLASS(CubemapArray, Texture, GetCubemapArrayTypeRecord())
    KESTU_DECLARE_TRANSFER()

public:
    explicit CubemapArray(MemoryLabel label);
    ~CubemapArray() override;

    // A new cube array: registered under a new instance ID, reset and awakened.
    static CubemapArray* CreateObjectFromCode(int awakeMode, MemoryLabel label);

    // ---- Object operations
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    size_t GetDataMemorySize() const override { return static_cast<size_t>(m_DataSize); }

    // ---- Texture operations
    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * kCubemapFaceCount; }
    int32_t GetDimension() const override { return kTexDimCubeArray; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t extra) override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- CubemapArray operations
    virtual int32_t GetCubemapCount() const { return m_CubemapCount; }
    // Faces are width by width: the height is checked, not kept.
    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    void UploadTexture();
    void UnloadFromDevice();

    uint8_t* GetImageData() const { return m_Buffer.GetData(); }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetFaceSize() const { return m_FaceSize; }
    TextureFormat GetTextureFormat() const { return static_cast<TextureFormat>(m_Format); }
    bool IsUploaded() const { return m_Uploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

private:
    static const TypeRecord* GetCubemapArrayTypeRecord();
    // The bytes read must cover every face the sizes describe; otherwise the
    // pixels are dropped with an error.
    void CheckStoredSizes(bool streamed);
    bool BufferCoversFaces() const;

    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    int32_t m_Format = 5;
    TextureBuffer m_Buffer;
    uint32_t m_DataSize = 0;
    uint32_t m_FaceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    bool m_Unreloadable = false;
};
