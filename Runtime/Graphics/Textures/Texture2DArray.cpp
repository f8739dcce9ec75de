/*
 * Sizes, loads and uploads an array of equally sized 2D slices on top of the buffer handling of
 * its base class. The slice size is either worked out from format and mips by InitTexture, or
 * derived from the stored byte count when reading and then checked. Upload, image extraction and
 * the streamed upload description all pass through or test that value, so it must change together
 * with the height, the depth and the buffer.
 */
#include "Runtime/Graphics/Textures/Texture2DArray.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"

Texture2DArray::Texture2DArray(MemoryLabel label) : BufferTexture(label) {}

bool Texture2DArray::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    core::string refusal = RefuseArraySizes("Texture2DArray", caps.has2DArrayTexture, format, width, height);
    // Only runs when the shared checks found nothing, so the first reason is the one logged.
    if (refusal.empty() && (depth < 1 || depth > caps.maxTextureArraySlices))
        refusal = FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth, caps.maxTextureArraySlices);
    if (!refusal.empty())
    {
        ErrorStringObject(refusal, GetInstanceID());
        return false;
    }
    m_Height = height;
    m_Depth = depth;
    // Depth 1 is passed because slices do not shrink from level to level: only width and height
    // decide the mip count.
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(width, height, 1) : 1;
    // The total is multiplied in 64 bits. For example, 2048 x 2048 at 4 bytes without mips is
    // 16777216 bytes a slice, and 128 slices reach 2147483648, one more than a signed 32-bit value
    // holds.
    const uint64_t sliceSize = ComputeMipChainSize(width, height, format, mipCount);
    if (!TakeSizes(width, height, format, mipCount, sliceSize * static_cast<uint64_t>(depth), 0, 0xFF,
                   "Texture2DArray is too large; only support up to 2GB sizes"))
        return false;
    m_SliceSize = sliceSize;
    return true;
}

bool Texture2DArray::DeviceHasKind(const GraphicsCaps& caps) const { return caps.has2DArrayTexture; }

void Texture2DArray::SendToDevice(GfxDevice& device, bool)
{
    const GraphicsFormat format = GetGraphicsFormat(GetTextureFormat(), GetActiveTextureColorSpace());
    device.UploadTexture2DArray(m_TexID, m_Buffer.GetData(), m_SliceSize, m_Width, m_Height, m_Depth, format, m_MipCount, 0);
}

bool Texture2DArray::ExtractImage(ImageReference& destination, BlitMode mode, bool, int32_t) const
{
    // Gives level 0 of the first slice, which starts at the buffer's first byte; the mip and image
    // arguments are ignored.
    if (!m_Buffer.Exists() || m_Depth < 1 || !BufferCoversImages() || m_SliceSize == 0)
        return false;
    const TextureFormat format = GetTextureFormat();
    const ImageReference source(m_Width, m_Height, m_Width * GetBytesPerPixel(format), format, m_Buffer.GetData());
    destination.BlitImage(source, mode);
    return true;
}

void Texture2DArray::FillUploadDescription(AsyncUploadCommand& command, int32_t) { FillImagesUploadDescription(command, m_SliceSize); }

void Texture2DArray::CheckStoredSizes(uint64_t storedDataSize, bool streamed)
{
    const char* reason = nullptr;
    // The first failing test wins. An entirely empty texture returns before the format test, so it
    // is accepted without an error.
    if (m_Width < 0 || m_Height < 0 || m_Depth < 0 || m_Width > kMaxTextureInitSize || m_Height > kMaxTextureInitSize)
        reason = "Texture2DArray has out of range width, height or depth";
    else if (m_Width == 0 && m_Height == 0 && m_Depth == 0 && m_DataSize == 0)
        return;
    else if (!IsValidTextureFormat(GetTextureFormat()))
        reason = "Texture2DArray has an invalid texture format";
    else if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount3D(m_Width, m_Height, 1))
        reason = "Texture2DArray has an invalid mip count";
    else if (m_Depth > 0)
    {
        // Pixels still to come from the resource file must fit its stored slice.
        const bool fromFile = streamed && m_DataSize == 0;
        // With no bytes in the object itself, the size recorded for the resource file is the
        // limit: 4 slices of 1024 bytes need at least 4096 there.
        const uint64_t available = fromFile ? m_StreamData.size : m_DataSize;
        if (m_SliceSize < ComputeMipChainSize(m_Width, m_Height, GetTextureFormat(), m_MipCount) ||
            m_SliceSize * static_cast<uint64_t>(m_Depth) > available || (!fromFile && storedDataSize > m_DataSize))
            reason = "Texture2DArray's image data does not cover its width, height, format, mips and slices";
    }
    if (reason == nullptr)
        return;
    DropStoredPixels(reason);
    // These three fields belong to this class, so they are cleared here; a zero depth or slice
    // size makes ExtractImage answer false.
    m_SliceSize = 0;
    m_Height = m_Depth = 0;
}

template <class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Depth, "m_Depth", kMetaFlagRecorded0x10);
    uint32_t storedDataSize = 0;
    TransferArrayPixels(transfer, storedDataSize, kMetaFlagNone);
    if constexpr (TransferFunction::IsReading())
    {
        // Needs the depth and byte count read above: 4096 bytes over 4 slices give 1024. A zero in
        // either gives 0, which also avoids dividing by zero.
        m_SliceSize = storedDataSize != 0 && m_Depth != 0 ? storedDataSize / static_cast<uint32_t>(m_Depth) : 0;
        SetTexelSizeFromSize(m_Width, m_Height);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
    // Comes last because the check needs the slice size and the stream record.
    if constexpr (TransferFunction::IsReading())
        CheckStoredSizes(storedDataSize, !m_StreamData.path.empty());
}

KESTU_IMPLEMENT_TRANSFER(Texture2DArray)
KESTU_REGISTER_NATIVE_CLASS(Texture2DArray);
