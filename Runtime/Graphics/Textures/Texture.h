#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Serialize/StreamingInfo.h"

class ImageReference;
class TextureData;
struct AsyncUploadCommand;
enum class BlitMode : int32_t;

// Anisotropic filtering modes of the quality settings.
enum AnisotropicFilteringMode : int32_t
{
    kAnisoDisabled = 0,
    kAnisoPerTexture = 1,
    kAnisoForced = 2,
};

// The abstract base of every texture: the sampling settings, the identifier
// the device knows the texture by, the stored colour space and usage mode,
// the texel size, the mip count, where streamed pixels lie and the pending
// asynchronous upload. It also keeps the process-wide anisotropy limits, the
// master texture limit and the map from identifiers to textures.
//
// Main thread, except BeginStreamedUpload (called from the after-load
// preparation wherever the loader runs it).
class Texture : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Texture, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Texture(MemoryLabel label);
    ~Texture() override;

    // ---- Object operations
    // Out of the identifier map, the identifier returned to the device.
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    void SetName(const char* name) override;
    bool ClassQuerySlot12() const override { return true; }

    // ---- the texture interface
    virtual void ApplySettings();
    virtual TextureID GetTextureID() const { return m_TexID; }
    // The identifier the texture itself holds, whatever GetTextureID answers.
    TextureID GetStoredTextureID() const { return m_TexID; }
    virtual int32_t GetGPUWidth() const { return GetDataWidth(); }
    virtual int32_t GetGPUHeight() const { return GetDataHeight(); }
    virtual float GetTexelSizeX() const { return m_TexelSizeX; }
    virtual float GetTexelSizeY() const { return m_TexelSizeY; }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int32_t GetMipmapCount() const { return m_MipCount; }
    virtual int32_t GetShadowSamplingMode() const { return kShadowSamplingLeave; }
    virtual bool IsDepthTexture() const { return false; }
    virtual bool CanUseNonPowerOfTwo() const { return false; }
    virtual bool IsReloadable() const { return true; }
    virtual bool IsUnusableInShaders() const { return false; }
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetImageCount() const { return 1; }
    virtual int32_t GetDimension() const = 0;
    virtual int32_t GetExtraPropertyValue() const { return 0; }
    virtual void FillUploadDescription(AsyncUploadCommand& command, int32_t extra);
    // Whether the streamed upload took care of the texture.
    virtual bool UploadStreamedData();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool force) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const = 0;

    // ---- settings; each applies only when the value changed
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    void SetFilterMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetWrapMode(int32_t mode);
    void SetLightmapFormat(int32_t format);
    int32_t GetLightmapFormat() const { return m_LightmapFormat; }
    void SetStoredColorSpace(int32_t colorSpace);
    void SetStoredColorSpaceNoApply(int32_t colorSpace) { m_ColorSpace = colorSpace; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    // m_ColorSpace in linear projects, else 0.
    int32_t GetActiveTextureColorSpace() const;
    // Negative y for targets stored upside down; nothing on top-origin devices.
    void SetUVVerticalFlip(bool flip);

    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    StreamingInfo& GetStreamData() { return m_StreamData; }
    AsyncUploadCommand* GetPendingUploadCommand() const { return m_UploadCommand; }
    uint32_t GetPendingUploadFence() const { return m_UploadFence; }
    TextureData* GetTextureData() const { return m_TexData; }

    // Queues the read of the streamed pixels with the upload manager when
    // there is a stream path. Any thread.
    void BeginStreamedUpload(int32_t depth, int32_t extra);
    bool HasDiskData() const;
    // The stream path, offset and read size of an upload command: the path is
    // resolved only when it stays inside the data folder and names a resource
    // file, and the read never passes the stored slice of that file.
    void FillStreamedReadRange(AsyncUploadCommand& command, uint64_t offset, uint64_t readSize) const;
    // Reads a non-readable texture without CPU copy again from its file,
    // keeping the settings changed since.
    bool ReloadFromDiskKeepingSettings(const TextureData* data, bool readable);

    // ---- process-wide state
    static void SetAnisotropicFiltering(int32_t mode) { SetAnisotropicFilteringForced(mode, false); }
    static void SetAnisotropicFilteringForced(int32_t mode, bool force);
    static int32_t GetAnisotropicFilteringMode();
    // Logs a limit outside 1..16 and clamps it.
    static void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);
    static int32_t GetUserMinAniso();
    static int32_t GetUserMaxAniso();
    static void SetMasterTextureLimit(int32_t limit, bool reload);
    static int32_t GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool load, bool force);
    static Texture* FindTextureByID(TextureID id);
    // Keeps an existing entry.
    static void InsertIntoTextureIDMap(TextureID id, Texture* texture);
    static void RemoveFromTextureIDMap(TextureID id);
    // The start-up and clean-up hooks: the identifier map and the defaults.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // A new identifier from the real device (the process counter without one).
    static TextureID TakeTextureID();
    // 1/width and 1/height; a side of 0 gives 1.
    void SetTexelSizeFromSize(int32_t width, int32_t height)
    {
        m_TexelSizeX = width != 0 ? 1.0f / static_cast<float>(width) : 1.0f;
        m_TexelSizeY = height != 0 ? 1.0f / static_cast<float>(height) : 1.0f;
    }
    static void ReturnTextureID(TextureID id);

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    TextureData* m_TexData = nullptr;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    AsyncUploadCommand* m_UploadCommand = nullptr;
    uint32_t m_UploadFence = 0;
};

// The reload of procedural textures, which the texture-wide reloads call
// after their own (the procedural textures' library installs it). Main thread.
using ProceduralTextureReload = void (*)(bool unload, bool load);
void SetProceduralTextureReload(ProceduralTextureReload reload);

// Whether the active device can take a texture of the texture format: it
// samples the format, or the engine decodes it for the device. When neither,
// one error names the texture and the format; the device then uploads
// cleared levels. A device that reported no per-format support (the
// recording ones) takes every format.
bool CheckDeviceTakesTextureFormat(const char* textureName, int32_t instanceID, uint32_t textureFormat);

// A texture of a registered class made from code: created under the label,
// registered with a new instance ID, reset and awakened with the mode; null
// for a class without factory. Main thread only: the instance-ID map takes
// new objects there.
Texture* CreateTextureObjectFromCode(const TypeRecord* type, MemoryLabel label, int awakeMode);

template <class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
