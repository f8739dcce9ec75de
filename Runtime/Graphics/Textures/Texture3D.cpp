/*
 * Creates, loads, uploads and copies out volume textures on top of the buffer handling in
 * BufferTexture. ComputeTexture3DSize is the common measure: creation, the image layout, streamed
 * reads and the check after loading all use it, so they agree on the length of a mip chain.
 * InitTexture checks its arguments and hands the sizes to TakeSizes. Transfer runs
 * CheckStoredSizes as its last step, when both the inline size and the resource file slice are
 * known. After an upload, a texture that is not readable gives up its CPU pixels.
 */
#include "Runtime/Graphics/Textures/Texture3D.h"

#include <algorithm>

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

// Adds up the levels, halving each axis from one to the next. A 4x4x4 volume with 4 bytes per
// pixel and 3 mips takes 256 + 32 + 4 = 292 bytes.
uint64_t ComputeTexture3DSize(int32_t mipCount, int32_t width, int32_t height, int32_t depth, TextureFormat format)
{
    if (mipCount < 1)
        return 0;
    const uint64_t bytesPerPixel = static_cast<uint64_t>(GetBytesPerPixel(format));
    uint64_t size = 0;
    // The limit of 32 keeps the shifts of 32-bit sizes defined for an oversized mip count. Each
    // axis stops at 1 on its own: mip 2 of 8x2x1 is 2x1x1.
    for (int32_t mip = 0; mip < mipCount && mip < 32; ++mip)
        size += bytesPerPixel * static_cast<uint64_t>(std::max(1, width >> mip)) * static_cast<uint64_t>(std::max(1, height >> mip)) *
                static_cast<uint64_t>(std::max(1, depth >> mip));
    return size;
}

Texture3D::Texture3D(MemoryLabel label) : BufferTexture(label) {}

// The first check that fails supplies the message. The format is tested before GetBytesPerPixel is
// asked about it further down.
bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    core::string refusal;
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth);
    // Sizes that are not powers of two need full device support when there is a mip chain;
    // restricted support is enough for a single level. A 100x64x32 volume falls under this rule
    // because of its width alone.
    if (!powerOfTwo && (mipChain ? caps.npotTextures != kNPOTFull : caps.npotTextures < kNPOTRestricted))
        refusal = FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
    else if (!IsValidTextureFormat(format))
        refusal = FormatString("Invalid texture format (%d) for Texture3D", static_cast<int>(format));
    else if (IsCompressedTextureFormat(format))
        refusal = FormatString("Texture3D does not support compressed formats (format %d)", static_cast<int>(format));
    else if (static_cast<uint32_t>(width) > kTexture3DMaxSize || static_cast<uint32_t>(height) > kTexture3DMaxSize ||
             static_cast<uint32_t>(depth) > kTexture3DMaxSize)
        refusal = FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width, height, depth,
                               static_cast<int>(kTexture3DMaxSize));
    // The text doubles as the result of the checks: it is empty only when all of them passed.
    if (!refusal.empty())
    {
        ErrorStringObject(refusal, GetInstanceID());
        return false;
    }
    m_Height = height;
    m_Depth = depth;
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(width, height, depth) : 1;
    // Kept in 64 bits so that TakeSizes sees the true size. A single 1024x1024x1024 level at 4
    // bytes per pixel is 4294967296 bytes, which 32 bits would wrap to 0.
    const uint64_t dataSize = ComputeTexture3DSize(mipCount, width, height, depth, format);
    // Built up front because TakeSizes takes the message as an argument; the string has to live
    // until that call returns.
    const core::string tooLarge = FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth);
    return TakeSizes(width, height, format, mipCount, dataSize, static_cast<uint64_t>(GetBytesPerPixel(format)), 0xCD, tooLarge.c_str());
}

BufferTexture::ImageLayout Texture3D::GetImageLayout() const
{
    // The size is worked out from the dimensions and not taken from m_DataSize, which AfterUpload
    // sets to 0 once the pixels are gone.
    return {m_Height, m_Depth, 1, ComputeTexture3DSize(m_MipCount, m_Width, m_Height, m_Depth, GetTextureFormat())};
}

bool Texture3D::DeviceHasKind(const GraphicsCaps& caps) const { return caps.has3DTexture; }

void Texture3D::SendToDevice(GfxDevice& device, bool withPixels)
{
    // Without pixels the device gets a null pointer and a size of 0, but still the full
    // dimensions, format and mip count.
    device.UploadTexture3D(m_TexID, withPixels ? m_Buffer.GetData() : nullptr, withPixels ? static_cast<uint32_t>(m_DataSize) : 0, m_Width, m_Height,
                           m_Depth, GetGraphicsFormat(GetTextureFormat(), 0), m_MipCount, 0);
}

void Texture3D::AfterUpload()
{
    if (m_IsReadable)
        return;
    // The buffer and its size are cleared together, so nothing counts on bytes that are gone.
    // ExtractImage returns false from then on.
    m_Buffer.Free();
    m_DataSize = 0;
}

// Gives the first slice of the largest mip, which lies at the start of the buffer. The mip and
// image arguments are ignored.
bool Texture3D::ExtractImage(ImageReference& destination, BlitMode mode, bool, int32_t) const
{
    const TextureFormat format = GetTextureFormat();
    // One full slice must fit in the buffer. Negative sizes are raised to 0 first, since the cast
    // would turn them into huge factors.
    if (!m_Buffer.Exists() ||
        static_cast<uint64_t>(GetBytesPerPixel(format)) * static_cast<uint64_t>(std::max(m_Width, 0)) * static_cast<uint64_t>(std::max(m_Height, 0)) >
            m_Buffer.GetSize())
        return false;
    const ImageReference source(m_Width, m_Height, m_Width * GetBytesPerPixel(format), format, m_Buffer.GetData());
    destination.BlitImage(source, mode);
    return true;
}

void Texture3D::FillUploadDescription(AsyncUploadCommand& command, int32_t)
{
    const TextureFormat format = GetTextureFormat();
    command.format = format;
    command.imageCount = GetImageCount();
    // The size of crunched data does not follow from its dimensions, so the whole stored slice is
    // read. For other formats the size is computed from the command's width, height and mip count.
    const uint64_t readSize = format == kTexFormatDXT1Crunch || format == kTexFormatDXT5Crunch
                                  ? m_StreamData.size
                                  : ComputeTexture3DSize(command.GetMipCount(), command.width, command.height, m_Depth, format);
    // Must come before bytesPerImage, which is derived from command.readSize.
    FillStreamedReadRange(command, m_StreamData.offset, readSize);
    // The upload manager reads and uploads image count times bytes per image:
    // the depth slices share the read evenly.
    const uint64_t slices = static_cast<uint64_t>(std::max(m_Depth, 1));
    // Rounds up so that the slices together cover the read: over 4 slices, 292 bytes give 73 each
    // and 293 give 74.
    command.bytesPerImage = (command.readSize + slices - 1) / slices;
    if (HasMipMap())
        command.flags |= kAsyncUploadHasMips;
    // Set once the command is described, not when its upload has finished.
    m_Uploaded = true;
}

// The range test comes first, so the later size computations work on bounded dimensions. A
// completely empty texture passes without an error.
void Texture3D::CheckStoredSizes(bool streamed)
{
    const TextureFormat format = GetTextureFormat();
    const char* reason = nullptr;
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and fails like
    // any size that is too large.
    if (static_cast<uint32_t>(m_Width) > kTexture3DMaxSize || static_cast<uint32_t>(m_Height) > kTexture3DMaxSize ||
        static_cast<uint32_t>(m_Depth) > kTexture3DMaxSize)
        reason = "Texture3D has out of range width / height / depth";
    else if (m_Width == 0 && m_Height == 0 && m_Depth == 0 && m_DataSize == 0)
        return;
    else if (!IsValidTextureFormat(format) || IsCompressedTextureFormat(format))
        reason = "Texture3D has an invalid texture format";
    else if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount3D(m_Width, m_Height, m_Depth))
        reason = "Texture3D has an invalid mip count";
    else
    {
        // Pixels still to come from the resource file must fit its stored slice.
        const uint64_t available = streamed && m_DataSize == 0 ? m_StreamData.size : m_DataSize;
        // A 4x4x4 volume with 4 bytes per pixel and 3 mips needs 292 bytes, so 256 available bytes
        // are refused, while surplus bytes are accepted.
        if (ComputeTexture3DSize(m_MipCount, m_Width, m_Height, m_Depth, format) > available)
            reason = "Texture3D's image data does not cover its width, height, depth, format and mips";
    }
    if (reason == nullptr)
        return;
    DropStoredPixels(reason);
    // These two members belong to this class and not to the base, so they are cleared here.
    m_Height = m_Depth = 0;
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kTexture3DClassVersion);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Depth, "m_Depth", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Format, "m_Format");
    // Version 1 has a bool in place of the mip count. The count is rebuilt from the dimensions,
    // which therefore have to be read before this point.
    if (TransferFunction::IsReading() && transfer.StoredVersionAtMost(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
    }
    else
    {
        transfer.Transfer(m_MipCount, "m_MipCount", kMetaFlagRecorded0x10);
    }
    transfer.Align();
    uint32_t storedDataSize = static_cast<uint32_t>(m_DataSize);
    transfer.Transfer(storedDataSize, "m_DataSize", kMetaFlagRecorded0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    // The buffer is one pixel longer than the data.
    const TextureFormat format = GetTextureFormat();
    // An unknown format gives no extra pixel instead of a lookup with a bad value. The read
    // carries on to keep the stream in step, and CheckStoredSizes rejects the format at the end.
    TransferImageData(transfer, static_cast<uint64_t>(IsValidTextureFormat(format) ? GetBytesPerPixel(format) : 0));
    if constexpr (TransferFunction::IsReading())
        SetTexelSizeFromSize(m_Width, m_Height);
    transfer.Transfer(m_StreamData, "m_StreamData");
    // Has to stay last: a non-empty path is what marks the texture as streamed, and the path
    // arrives with m_StreamData.
    if constexpr (TransferFunction::IsReading())
        CheckStoredSizes(!m_StreamData.path.empty());
}

KESTU_IMPLEMENT_TRANSFER(Texture3D)
KESTU_REGISTER_NATIVE_CLASS(Texture3D);
