#pragma once
#include <cstdint>

#include "Runtime/Graphics/Textures/Texture.h"

// A texture without pixel data of its own that stands for the screen's
// lower-resolution image: the screen manager makes one on first request and
// hands out that object afterwards. Everything that would upload, apply or
// read pixels does nothing. Not serialized. Main thread.
class LowerResBlitTexture : public Texture
{
    KESTU_DECLARE_NATIVE_CLASS(LowerResBlitTexture, Texture)

public:
    explicit LowerResBlitTexture(MemoryLabel label) : Texture(label) {}
    ~LowerResBlitTexture() override;
    void MainThreadCleanup() override;

    void ApplySettings() override {}
    int32_t GetDataWidth() const override { return m_DataWidth; }
    int32_t GetDataHeight() const override { return m_DataHeight; }
    int32_t GetDimension() const override { return kTexDim2D; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageReference&, BlitMode, bool, int32_t) const override { return false; }

    // The owner's size of the image the texture stands for, and the texel
    // size that follows (its height negative for a texture origin at the top).
    void SetDataSize(int32_t width, int32_t height, bool originAtTop = false)
    {
        m_DataWidth = width;
        m_DataHeight = height;
        SetTexelSizeFromSize(width, height);
        if (originAtTop)
            m_TexelSizeY = -m_TexelSizeY;
    }

private:
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
};
