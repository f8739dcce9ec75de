#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Serialize/SerializeTraits.h"

class ProceduralMaterial;
struct ColorRGBA32;

// What a device texture holds: size, mip count and TextureFormat.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 64;

    DECLARE_SERIALIZE(TextureParameters)

    bool operator==(const TextureParameters& o) const
    {
        return width == o.width && height == o.height && mipLevels == o.mipLevels && textureFormat == o.textureFormat;
    }
};

// One output of a procedural material: a 2D texture whose pixels come from
// baked data in the asset or from images the procedural-texture system
// generates. Once uploaded it keeps no CPU pixels, except for readable
// materials the last generated RGBA32 image. Main thread.
class ProceduralTexture : public Texture
{
    KESTU_DECLARE_NATIVE_CLASS(ProceduralTexture, Texture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ProceduralTexture(MemoryLabel label);
    ~ProceduralTexture() override;

    // ---- Object operations
    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    bool ClassQuerySlot12() const override { return false; }

    // ---- Texture operations
    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int32_t GetMipmapCount() const override { return m_TextureParameters.mipLevels; }
    int32_t GetDataWidth() const override { return m_TextureParameters.width; }
    int32_t GetDataHeight() const override { return m_TextureParameters.height; }
    int32_t GetDimension() const override { return kTexDim2D; }
    bool IsReloadable() const override { return true; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;
    bool ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const override;

    // ---- procedural operations
    static ProceduralTexture* CreateCopy(const ProceduralTexture& source, ProceduralMaterial* material);
    void UploadGenerated(const SubstanceGeneratedImage& image);
    void UploadBaked();
    void UploadPlaceholder();
    void Unload();
    void RebindToMaterial();
    void PrepareOutputFormat();
    bool ReadPixels32(ColorRGBA32* destination) const;

    SubstanceOutputDesc& GetOutputDesc() { return m_OutputDesc; }
    const SubstanceOutputDesc& GetOutputDesc() const { return m_OutputDesc; }
    bool HasGeneratedContent() const { return m_HasGeneratedContent; }
    void SetHasGeneratedContent(bool value) { m_HasGeneratedContent = value; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    // For writers: the baked pixels and their description.
    void SetBakedData(const std::vector<uint8_t>& data, const TextureParameters& parameters);
    ProceduralMaterial* GetOwnerMaterial() const;
    void SetOwnerMaterial(InstanceID material) { m_OwnerMaterial = material; }

    PPtr<ProceduralMaterial> m_SubstanceMaterial;

private:
    void UploadPixels(const uint8_t* data, uint64_t size, const TextureParameters& parameters);

    InstanceID m_OwnerMaterial = kInstanceIDNone;
    TextureParameters m_TextureParameters;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_ReplacedTextureID = 0;
    SubstanceOutputDesc m_OutputDesc;
    bool m_HasGeneratedContent = false;
};
