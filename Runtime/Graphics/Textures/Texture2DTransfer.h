/*
 * Moves a Texture2D through a transfer back end in a fixed field order, with one branch for
 * writing and one for reading. The writing branch takes its sizes from the pixel record. The
 * reading branch loads the fields into locals, copies them to the members, checks them, and
 * creates a new record for the image bytes to land in. The order of the calls is the stored
 * layout, so both branches must keep the same sequence. The image bytes sit between their count
 * and m_StreamData, which is why the record has to be created in the middle of the read.
 */
#pragma once
// Texture2D's stored form (class version 2); included by Texture2D.h.
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UnshareTextureData();
    transfer.SetVersion(kTexture2DClassVersion);

    if constexpr (!TransferFunction::IsReading())
    {
        // Sizes come from the pixel record, not from the texture's own copies.
        int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
        // Without a record the defaults above are stored: zero sizes, a mip count of 1 and no
        // image bytes.
        if (m_TexData != nullptr)
        {
            width = m_TexData->GetWidth();
            height = m_TexData->GetHeight();
            imageSize = static_cast<int32_t>(m_TexData->GetImageSize());
            format = static_cast<int32_t>(m_TexData->GetFormat());
            mipCount = m_TexData->GetMipCount();
            imageCount = m_TexData->GetImageCount();
        }
        transfer.Transfer(width, "m_Width", kTexture2DSizeMetaFlags);
        transfer.Transfer(height, "m_Height", kTexture2DSizeMetaFlags);
        transfer.Transfer(imageSize, "m_CompleteImageSize", kTexture2DSizeMetaFlags);
        transfer.Transfer(format, "m_TextureFormat", kMetaFlagHidden);
        transfer.Transfer(mipCount, "m_MipCount", kTexture2DSizeMetaFlags);
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        // Pads after the bool; the reading branch has to align at the same point or every later
        // field is read from the wrong place.
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount", kTexture2DSizeMetaFlags);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaFlagHidden);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        int32_t byteCount = 0;
        // The stored count is a signed 32-bit value, so it stays 0 unless the pixels exist and
        // their size fits in it.
        if (m_TexData != nullptr && m_TexData->GetData() != nullptr && m_TexData->GetImagesByteSize() <= static_cast<uint64_t>(INT32_MAX))
            byteCount = static_cast<int32_t>(m_TexData->GetImagesByteSize());
        transfer.TransferTypeless(byteCount, "image data", kMetaFlagHidden);
        transfer.TransferTypelessData(byteCount, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
        transfer.Transfer(m_StreamData, "m_StreamData");
    }
    else
    {
        int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
        transfer.Transfer(width, "m_Width", kTexture2DSizeMetaFlags);
        transfer.Transfer(height, "m_Height", kTexture2DSizeMetaFlags);
        transfer.Transfer(imageSize, "m_CompleteImageSize", kTexture2DSizeMetaFlags);
        transfer.Transfer(format, "m_TextureFormat", kMetaFlagHidden);
        // Version 1 stored a bool where later versions store the mip count. No Align follows that
        // bool, so the one after m_IsReadable serves both.
        if (transfer.StoredVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            const TextureSizeCaps caps = {GetGraphicsCaps().npotTextures, GetGraphicsCaps().compressedTexturesNeedPowerOfTwo};
            const TextureFormat f = static_cast<TextureFormat>(format);
            // The levels are counted on the GPU size, which depends on the device's power-of-two
            // limits, and not on the stored width and height. A stored false gives one level.
            mipCount = mipMap ? CalculateMipMapCount3D(GetGPUTextureSize(width, true, f, caps), GetGPUTextureSize(height, true, f, caps), 1) : 1;
        }
        else
        {
            transfer.Transfer(mipCount, "m_MipCount", kTexture2DSizeMetaFlags);
        }
        transfer.Transfer(m_IsReadable, "m_IsReadable");
        transfer.Align();
        transfer.Transfer(imageCount, "m_ImageCount", kTexture2DSizeMetaFlags);
        transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaFlagHidden);
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        int32_t byteCount = 0;
        transfer.TransferTypeless(byteCount, "image data", kMetaFlagHidden);

        // CheckStoredSizes receives only the byte count, so the other stored values must be in the
        // members before it is called.
        m_Width = width;
        m_Height = height;
        m_TextureFormat = format;
        m_CompleteImageSize = imageSize;
        m_ImageCount = imageCount;
        m_MipCount = mipCount;
        ReleaseTextureData(m_TexData);
        UnloadFromDevice();
        // The result decides whether a record is created, which format the GPU size uses and
        // whether the stream information is kept.
        const bool sizesValid = CheckStoredSizes(byteCount);
        const TextureSizeCaps caps = {GetGraphicsCaps().npotTextures, GetGraphicsCaps().compressedTexturesNeedPowerOfTwo};
        // A rejected format value is not passed on; ARGB32 takes its place so that the GPU size
        // can still be computed.
        const TextureFormat f = sizesValid ? static_cast<TextureFormat>(format) : kTexFormatARGB32;
        m_GPUWidth = GetGPUTextureSize(m_Width, m_MipCount > 1, f, caps);
        m_GPUHeight = GetGPUTextureSize(m_Height, m_MipCount > 1, f, caps);
        if (sizesValid)
        {
            // False only for a texture that is not readable and has no inline bytes, such as one
            // whose pixels come from a resource file.
            const bool reserve = byteCount != 0 || m_IsReadable;
            m_TexData = TextureData::Create(GetMemoryLabel(), width, height, f, static_cast<uint32_t>(imageSize), imageCount, mipCount,
                                            reserve, false);
        }
        // One texel in texture coordinates: a GPU width of 256 gives 0.00390625. A width of 0
        // gives 1 instead of a division by zero.
        m_TexelSizeX = m_GPUWidth != 0 ? 1.0f / static_cast<float>(m_GPUWidth) : 1.0f;
        m_TexelSizeY = m_GPUHeight != 0 ? 1.0f / static_cast<float>(m_GPUHeight) : 1.0f;
        UpdateDataIsPowerOfTwo();
        uint8_t* destination = m_TexData != nullptr ? m_TexData->GetData() : nullptr;
        // Called even when the destination is null, because m_StreamData follows these bytes in
        // the stream.
        transfer.TransferTypelessData(byteCount, destination);
        if (transfer.ConvertEndianness() && destination != nullptr && byteCount > 0)
        {
            // Only the formats named here are swapped, in units of 2 or 4 bytes. A 4x4 RGB565
            // image of 32 bytes is swapped as 16 units. Pixels of other formats stay as they were
            // read.
            if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
            {
                uint16_t* units = reinterpret_cast<uint16_t*>(destination);
                for (int32_t i = 0; i < byteCount / 2; ++i)
                    SwapEndianBytes(units[i]);
            }
            else if (format == kTexFormatARGBFloat)
            {
                uint32_t* units = reinterpret_cast<uint32_t*>(destination);
                for (int32_t i = 0; i < byteCount / 4; ++i)
                    SwapEndianBytes(units[i]);
            }
        }
        transfer.Transfer(m_StreamData, "m_StreamData");
        // Rejected sizes also lose their stream information, so no resource file stays attached to
        // them. The second case can be judged only now that the path is known: a readable texture
        // that should have pixels but has neither inline bytes nor a file to take them from.
        if (!sizesValid)
            m_StreamData = StreamingInfo();
        else if (byteCount == 0 && m_StreamData.path.empty() && m_IsReadable && m_TexData != nullptr && m_TexData->GetImagesByteSize() != 0)
            RefuseStoredPixels("Texture data is missing: no image bytes and no resource file");
    }
}
