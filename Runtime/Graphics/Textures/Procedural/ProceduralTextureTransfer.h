/*
 * Lists the stored fields of a procedural texture once, in templates that serve every kind of
 * transfer. The base class goes first, then the output description, the settings and the baked
 * bytes with their parameters; each TextureParameters passes through its own Transfer. Order, name
 * strings and alignment steps together make up the stored form, so changing one affects data
 * already written.
 */
#pragma once
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Serialize/SerializeTraitsStdVector.h"

template <class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_OutputDesc.substanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_OutputDesc.type, "Type");
    transfer.Transfer(m_OutputDesc.alphaSource, "AlphaSource");
    transfer.Transfer(m_OutputDesc.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_OutputDesc.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_OutputDesc.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_OutputDesc.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_OutputDesc.format, "Format");
    // Formats are 0 to 3; anything else stored reads as 0.
    if (m_OutputDesc.format > 3 || m_OutputDesc.format < 0)
        m_OutputDesc.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    // The baked bytes can have any length, so the stream is aligned again before the 32-bit
    // parameters.
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
