#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureData.h"

class GfxDevice;
struct ColorRGBAf;
struct ColorRGBA32;

// Bits of InitTexture's flags.
enum Texture2DInitFlags : int32_t
{
    kTextureInitMipmap = 1 << 0,
    kTextureInitNoFill = 1 << 2,
    kTextureInitKeepDeviceTexture = 1 << 3,
    kTextureInitNativeTexture = 1 << 4,
};

// Bits of the device upload flags.
enum TextureUploadFlags : uint32_t
{
    kUploadTextureDefault = 1,
    kUploadTextureReadable = 2,
};

// The 2D texture: images of one size with their mip chains, held as a CPU
// copy in a shared TextureData record and uploaded to the device, scaled and
// padded where the device needs power-of-two sizes. Main thread, except the
// after-load preparation.
class Texture2D : public Texture
{
    KESTU_DECLARE_NATIVE_CLASS(Texture2D, Texture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;

    // ---- Object operations
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    size_t GetDataMemorySize() const override { return kTexture2DMemorySize; }

    // ---- Texture operations
    void ApplySettings() override;
    TextureID GetTextureID() const override { return m_PaddedUploaded ? m_PaddedTexID : m_TexID; }
    int32_t GetGPUWidth() const override { return m_GPUWidth; }
    int32_t GetGPUHeight() const override { return m_GPUHeight; }
    float GetTexelSizeX() const override;
    float GetTexelSizeY() const override;
    bool CanUseNonPowerOfTwo() const override;
    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return m_TextureDimension; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t skip) override;
    bool UploadStreamedData() override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- Texture2D operations
    virtual void UploadTexture(bool unused);
    virtual int32_t GetTextureFormat() const { return m_TextureFormat; }
    // Mip count -1: as many as the flags ask for. Refuses sizes above 16384
    // (and negative ones), invalid or unsupported formats and sizes whose
    // bytes overflow.
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount, int32_t mipCount,
                             void* nativeTexture = nullptr);
    virtual void Apply();
    virtual void UploadWithoutMipRebuild();
    // Levels 1 onward from level 0, up to the texture's own mip count.
    virtual void RebuildMipMap();

    void ApplyChanges(bool updateMipmaps, bool makeNoLongerReadable);
    bool GetImageReference(ImageReference& reference, int32_t image, int32_t mip);
    void UnshareTextureData();
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // The pixels now lie in a resource file: the record keeps its sizes and
    // drops its bytes, so the stored form holds no image bytes. For writers.
    void SetStreamedPixels(const StreamingInfo& info);
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    TextureID GetMainTextureID() const { return m_TexID; }
    TextureID GetPaddedTextureID() const { return m_PaddedTexID; }
    int32_t GetInitFlags() const { return m_InitFlags; }
    int32_t GetCompleteImageSize() const { return m_CompleteImageSize; }
    int32_t GetTextureImageCount() const { return m_ImageCount; }
    // The format of the pixel data, else the texture's, -1 counting as ARGB32.
    TextureFormat GetEffectiveFormat() const;
    // Point filtering stored for float and half formats the device cannot filter.
    static void FixFilterForFormat(GLTextureSettings& settings, TextureFormat format);
    // Uploads one image (with mips) after skipping top levels for the master
    // limit and the device's maximum size; a texel FF 80 80 FF when nothing fits.
    static void UploadImageToDevice(TextureID texture, const uint8_t* data, uint64_t size, int32_t width, int32_t height, int32_t mipCount,
                                    TextureFormat format, uint32_t uploadFlags, int32_t lightmapFormat, int32_t colorSpace, int32_t masterLimit,
                                    GfxDevice& device);
    // Skips top levels: at most skip, never below 8 pixels, then more while
    // the size exceeds the device maximum; false when it still does.
    static bool SkipMipLevels(int32_t skip, TextureFormat format, int32_t& mipCount, uint64_t& offset, int32_t& width, int32_t& height,
                              int32_t& skipped);
    bool KeepsNoCPUData(int32_t transferFlags) const;

    // ---- CPU pixel access (Texture2DPixels.cpp); none of these uploads:
    // callers apply the texture afterwards. Refusals are logged errors.
    // Pixel data present with a non-zero size; otherwise logs once why not.
    bool CheckPixelAccess() const;
    // Level 0 of the image at (u, v) with the wrap modes; white when refused.
    ColorRGBAf GetPixelBilinear(int32_t image, float u, float v) const;
    // A width or height of 0 reads nothing and answers true.
    bool GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* colors, int32_t image) const;
    bool GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* colors, int32_t image) const;
    void SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colorCount, const ColorRGBAf* colors, int32_t mip,
                   int32_t image);
    // The whole level from width x height colours, converted to the format.
    void SetPixels32(int32_t mip, const ColorRGBA32* colors, int32_t colorCount);
    // Copies a rectangle of the active render target into image 0's top
    // level at (destX, destY); flags bit 0 flips the copied rows, bit 8
    // rebuilds the mips.
    void ReadPixels(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t destX, int32_t destY,
                    int32_t flags);

protected:
    void InitTextureInternal(int32_t width, int32_t height, TextureFormat format, uint64_t imageSize, int32_t flags, int32_t imageCount,
                             int32_t mipCount);
    void UnloadFromDevice();
    void PrepareUploadImages(TextureData*& main, TextureData*& padded);
    TextureData* CreateUploadImage(TextureFormat format) const;
    void UpdateDataIsPowerOfTwo();
    // The stored sizes must describe the bytes read; otherwise the pixel
    // data is dropped with an error so that no path reads past it.
    bool CheckStoredSizes(int32_t byteCount);
    // Logs the reason against the texture and leaves it without pixels.
    void RefuseStoredPixels(const char* reason);

    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = -1;
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_GPUWidth = 0;
    int32_t m_GPUHeight = 0;
    int32_t m_InitFlags = 0;
    bool m_DataIsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_DataDiscarded = false;
    TextureID m_PaddedTexID = 0;
};

// A texture made from code: created, registered, reset and awakened with the
// mode. Main thread only: the instance-ID map takes new objects there.
Texture2D* CreateTexture2DObject(MemoryLabel label, int awakeMode);

// Whether ReadPixels can fill a texture of the format on the renderer.
bool IsReadPixelsFormatSupported(TextureFormat format, int32_t renderer);

// Bits of ReadPixels's flags.
enum ReadPixelsFlags : int32_t
{
    kReadPixelsFlipY = 1 << 0,
    kReadPixelsRebuildMips = 1 << 8,
};

// Calls the callback with every texel of the first image's top level, row by
// row: (texture, texel, x, y, width, height) over the GPU size. The pixel data
// is made the texture's own first. Fills freshly created textures.
using TexelCallback = void (*)(Texture2D& texture, uint8_t* texel, int32_t x, int32_t y, int32_t width, int32_t height);
void ForEachTexel(Texture2D& texture, TexelCallback callback);
// The same for formats of 16-bit elements: the pointer advances by the bytes
// per pixel rounded down to even.
void ForEachTexel16(Texture2D& texture, TexelCallback callback);

// Meta flags of the stored fields.
constexpr TransferMetaFlags kTexture2DSizeMetaFlags = kMetaFlagRecorded0x10;

#include "Runtime/Graphics/Textures/Texture2DTransfer.h"
