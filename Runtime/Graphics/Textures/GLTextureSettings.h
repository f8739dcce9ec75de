#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GfxDevice;

enum TextureFilterMode : int32_t
{
    kTexFilterPoint = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
    kTexWrapMirror = 2,
    kTexWrapMirrorOnce = 3,
};

// Shadow sampling modes passed with the settings.
enum TextureShadowSamplingMode : int32_t
{
    kShadowSamplingCompare = 0,
    kShadowSamplingNone = 1,
    kShadowSamplingLeave = 2,
};

// The sampling settings every texture keeps and applies to the device.
struct GLTextureSettings
{
    DECLARE_SERIALIZE(GLTextureSettings)

    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = kTexWrapRepeat;
    int32_t m_WrapV = kTexWrapRepeat;
    int32_t m_WrapW = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }
    // Filter into 0..2, wraps into 0..3.
    void CheckConsistency();
    // The device record Apply passes; the stored settings stay as they are.
    GfxTextureSamplingParams MakeSamplingParams(int32_t dimension, bool hasMips, int32_t colorSpace, int32_t shadowSamplingMode,
                                                bool nonPowerOfTwo) const;
    void Apply(GfxDevice& device, TextureID texture, int32_t dimension, bool hasMips, int32_t colorSpace, int32_t shadowSamplingMode,
               bool nonPowerOfTwo) const;
    // Point filtering for the render-texture formats the device cannot filter.
    void FixFilterForRenderTextureFormat(int32_t renderTextureFormat);

    bool operator==(const GLTextureSettings&) const = default;
};
static_assert(sizeof(GLTextureSettings) == 24, "six 32-bit fields, stored as they lie");

// Version 1 stored one "m_WrapMode" for all three directions.
template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kGLTextureSettingsVersion);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        int32_t wrapMode = m_WrapU;
        transfer.Transfer(wrapMode, "m_WrapMode");
        m_WrapU = m_WrapV = m_WrapW = wrapMode;
        return;
    }
    int32_t wrap = m_WrapU;
    transfer.Transfer(wrap, "m_WrapU");
    m_WrapU = wrap;
    wrap = m_WrapV;
    transfer.Transfer(wrap, "m_WrapV");
    m_WrapV = wrap;
    wrap = m_WrapW;
    transfer.Transfer(wrap, "m_WrapW");
    m_WrapW = wrap;
}
