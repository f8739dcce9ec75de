/*
 * Keeps a texture's sampling settings in range and turns them into the record the device takes.
 * MakeSamplingParams adapts a copy to the device's limits, and Apply hands that copy over, so the
 * stored values survive unchanged. FixFilterForRenderTextureFormat differs: it overwrites the
 * stored filter.
 */
#include "Runtime/Graphics/Textures/GLTextureSettings.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture.h"

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapU = std::clamp(m_WrapU, 0, 3);
    m_WrapV = std::clamp(m_WrapV, 0, 3);
    m_WrapW = std::clamp(m_WrapW, 0, 3);
}

GfxTextureSamplingParams GLTextureSettings::MakeSamplingParams(int32_t dimension, bool hasMips, int32_t colorSpace, int32_t shadowSamplingMode,
                                                               bool nonPowerOfTwo) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxTextureSamplingParams params = {};
    params.dimension = dimension;
    params.filter = (m_FilterMode == kTexFilterTrilinear && !hasMips) ? kTexFilterBilinear : m_FilterMode;
    // Clamped again on local copies, since this const method cannot rely on CheckConsistency
    // having run.
    int32_t wraps[3] = {std::clamp(m_WrapU, 0, 3), std::clamp(m_WrapV, 0, 3), std::clamp(m_WrapW, 0, 3)};
    for (int32_t& wrap : wraps)
    {
        // Limited support for non-power-of-two sizes forces clamping, for 2D textures only; it
        // overrides the stored mode on all three axes.
        if (nonPowerOfTwo && caps.npotTextures < 2 && dimension == kTexDim2D)
            wrap = kTexWrapClamp;
        if (!caps.hasMirrorOnce && wrap == kTexWrapMirrorOnce)
            wrap = kTexWrapMirror;
    }
    params.wrapU = wraps[0];
    params.wrapV = wraps[1];
    params.wrapW = wraps[2];
    // With user limits 4 and 8, a stored level of 2 becomes 4, 6 stays and 16 becomes 8. Level 0
    // and point filtering opt out of the user minimum and get 1.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterPoint)
        params.anisoLevel = 1;
    else if (m_Aniso < Texture::GetUserMinAniso())
        params.anisoLevel = Texture::GetUserMinAniso();
    else
        params.anisoLevel = std::min(m_Aniso, Texture::GetUserMaxAniso());
    params.mipBias = m_MipBias;
    params.hasMips = hasMips;
    params.colorSpace = colorSpace;
    params.shadowSamplingMode = shadowSamplingMode;
    return params;
}

void GLTextureSettings::Apply(GfxDevice& device, TextureID texture, int32_t dimension, bool hasMips, int32_t colorSpace,
                              int32_t shadowSamplingMode, bool nonPowerOfTwo) const
{
    device.SetTextureParams(texture, MakeSamplingParams(dimension, hasMips, colorSpace, shadowSamplingMode, nonPowerOfTwo));
}

// The previous filter is not remembered, so a later change to a filterable format does not bring
// it back.
void GLTextureSettings::FixFilterForRenderTextureFormat(int32_t renderTextureFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool half = renderTextureFormat == 2 || renderTextureFormat == 13 || renderTextureFormat == 15;
    const bool full = renderTextureFormat == 11 || renderTextureFormat == 12 || renderTextureFormat == 14;
    if ((half && !caps.hasHalfFloatFilter) || (full && !caps.hasFloatFilter) || (renderTextureFormat == 1 && !caps.hasDepthFilter))
        m_FilterMode = kTexFilterPoint;
}
