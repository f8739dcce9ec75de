#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

// The six-face texture: a 2D texture whose pixel record holds six square
// images, faces 0 to 5 with their mip chains, uploaded as one cube texture
// and always sampled clamped. The six source textures are only kept for
// the stored form. Main thread, except reading and the after-load
// preparation.
class Cubemap : public Texture2D
{
    KESTU_DECLARE_NATIVE_CLASS(Cubemap, Texture2D)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Cubemap(MemoryLabel label);
    ~Cubemap() override;

    static Cubemap* CreateObjectFromCode(int awakeMode, MemoryLabel label);

    // ---- Texture operations
    int32_t GetImageCount() const override { return 6; }
    int32_t GetDimension() const override { return kTexDimCube; }
    void FillUploadDescription(AsyncUploadCommand& command, int32_t skip) override;

    // ---- Texture2D operations
    void UploadTexture(bool unused) override;
    // Faces must be square and, below full non-power-of-two support, of a
    // power-of-two size unless no mip count above 1 is asked for. The image
    // count argument is ignored: a cubemap always has six.
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount, int32_t mipCount,
                     void* nativeTexture = nullptr) override;
    void RebuildMipMap() override;

    const dynamic_array<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }
    dynamic_array<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    void ForceClampWrap();

    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};
