#pragma once
// RenderTexture's stored form; included by RenderTexture.h. The stored order
// differs from the order of the fields in memory: the depth format comes
// before the colour format, and the three flag bits are stored as booleans.

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    bool mipMap = (m_Flags & kRTFlagMipMap) != 0;
    bool generateMips = (m_Flags & kRTFlagGenerateMips) != 0;
    bool sRGB = (m_Flags & kRTFlagSRGB) != 0;
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Transfer(generateMips, "m_GenerateMips");
    transfer.Transfer(sRGB, "m_SRGB");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        const uint32_t stored = (mipMap ? kRTFlagMipMap : 0u) | (generateMips ? kRTFlagGenerateMips : 0u) | (sRGB ? kRTFlagSRGB : 0u);
        m_Flags = (m_Flags & ~(kRTFlagMipMap | kRTFlagGenerateMips | kRTFlagSRGB)) | stored;
    }
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Dimension, "m_Dimension");
    transfer.Transfer(m_VolumeDepth, "m_VolumeDepth");
}
