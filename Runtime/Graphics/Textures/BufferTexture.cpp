/*
 * Keeps one CPU pixel buffer and one device texture in step for textures whose images lie back to
 * back in memory. New sizes go through TakeSizes to ReplaceBuffer, which drops the device texture;
 * UploadTexture then sends the buffer through the kind's SendToDevice. Streamed textures instead
 * fill an upload command that reads their pixels from file. Two flags, m_Uploaded and
 * m_SettingsOnDevice, record that the device may hold something under m_TexID, and
 * UnloadFromDevice relies on them to decide whether to delete.
 */
#include "Runtime/Graphics/Textures/BufferTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

BufferTexture::~BufferTexture()
{
    m_Buffer.Free();
    // Does nothing if MainThreadCleanup has already cleared both flags.
    UnloadFromDevice();
}

void BufferTexture::MainThreadCleanup()
{
    UnloadFromDevice();
    Texture::MainThreadCleanup();
}

void BufferTexture::AwakeAfterLoad(int mode)
{
    Texture::AwakeAfterLoad(mode);
    // Returns just when no bit other than kCreatedFromCodeAwakeMode is set and there is no buffer.
    // Any other mode goes on without a buffer, since its pixels may be streamed.
    if ((mode & ~kCreatedFromCodeAwakeMode) == 0 && !m_Buffer.Exists())
        return;
    if (!UploadStreamedData())
        UploadTexture();
}

void BufferTexture::AwakeAfterLoadThreaded()
{
    Texture::AwakeAfterLoadThreaded();
    BeginStreamedUpload(0, m_MipCount);
}

void BufferTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

void BufferTexture::UnloadFromGfxDevice(bool force)
{
    if (m_DeviceRetained && !force)
        return;
    UnloadFromDevice();
}

void BufferTexture::UploadToGfxDevice()
{
    if (m_DeviceRetained)
        return;
    if (!ReloadFromDiskKeepingSettings(nullptr, m_IsReadable || m_Buffer.Exists()))
        UploadTexture();
}

bool BufferTexture::BufferCoversImages() const
{
    // The sign test comes before the cast: a count of -1 would turn into a huge unsigned number
    // and make the product meaningless. Two images of 100 bytes need a buffer of at least 200.
    const ImageLayout layout = GetImageLayout();
    return m_Buffer.Exists() && layout.imageCount >= 0 && m_DataSize <= m_Buffer.GetSize() &&
           layout.imageBytes * static_cast<uint64_t>(layout.imageCount) <= m_Buffer.GetSize();
}

void BufferTexture::RebuildMipMap()
{
    // This test precedes the format check, so a compressed texture with a single mip returns
    // without an error.
    if (m_MipCount == 1 || !BufferCoversImages())
        return;
    const TextureFormat format = GetTextureFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject(CompressedMipMapRefusal(), GetInstanceID());
        return;
    }
    const ImageLayout layout = GetImageLayout();
    for (int32_t image = 0; image < layout.imageCount; ++image)
        CreateMipMap(m_Buffer.GetData() + layout.imageBytes * static_cast<uint64_t>(image), m_Width, layout.height, layout.depth, format, m_MipCount);
}

void BufferTexture::UploadTexture()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !DeviceHasKind(GetGraphicsCaps()))
        return;
    // An image size of zero is a texture whose stored sizes were dropped.
    const bool withPixels = BufferCoversImages() && GetImageLayout().imageBytes != 0;
    if (!withPixels && !UploadsWithoutPixels())
        return;
    if (withPixels)
        CheckDeviceTakesTextureFormat(GetName(), GetInstanceID(), GetTextureFormat());
    SendToDevice(*device, withPixels);
    FinishUpload();
    m_Uploaded = true;
    // Runs last because a kind may release its buffer here, which SendToDevice still had to read.
    AfterUpload();
}

core::string BufferTexture::RefuseArraySizes(const char* kindName, bool supported, TextureFormat format, int32_t width, int32_t height) const
{
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    if (!supported)
        return FormatString("%s is not supported on this platform/GPU", kindName);
    if (!IsValidTextureFormat(format))
        return FormatString("Invalid texture format (%i) for %s", static_cast<int>(format), kindName);
    // The maximum itself is accepted: with a limit of 4096, 4096 passes and 4097 is refused. An
    // empty string at the end means no objection.
    if (width < 1 || width > maxSize)
        return FormatString("%s has out of range width (got %i max supported %i)", kindName, width, maxSize);
    if (height < 1 || height > maxSize)
        return FormatString("%s has out of range height (got %i max supported %i)", kindName, height, maxSize);
    return core::string();
}

bool BufferTexture::TakeSizes(int32_t width, int32_t texelHeight, TextureFormat format, int32_t mipCount, uint64_t dataSize, uint64_t extraBytes,
                              uint8_t fill, const char* tooLarge)
{
    m_Width = width;
    m_Format = static_cast<int32_t>(format);
    m_MipCount = mipCount;
    if (!ReplaceBuffer(dataSize, extraBytes, fill, tooLarge))
        return false;
    SetTexelSizeFromSize(width, texelHeight);
    return true;
}

void BufferTexture::Apply(bool updateMipmaps)
{
    // Mips are rebuilt in the CPU buffer first, because the upload sends the buffer as it stands.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}

void BufferTexture::ApplySettings()
{
    Texture::ApplySettings();
    if (GetGfxDevicePtr() != nullptr)
        m_SettingsOnDevice = true;
}

void BufferTexture::UnloadFromDevice()
{
    if (!m_Uploaded && !m_SettingsOnDevice)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DeleteTexture(m_TexID);
    // Cleared even when there is no device, so a second call returns at once.
    m_Uploaded = false;
    m_SettingsOnDevice = false;
}

void BufferTexture::FinishUpload()
{
    InsertIntoTextureIDMap(m_TexID, this);
    ApplySettings();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetTextureName(m_TexID, GetName());
}

void BufferTexture::FillImagesUploadDescription(AsyncUploadCommand& command, uint64_t bytesPerImage)
{
    const TextureFormat format = GetTextureFormat();
    command.format = format;
    command.bytesPerImage = bytesPerImage;
    command.imageCount = GetImageCount();
    // The caller must have set the command's width, height and packed mip count already. Crunch
    // data takes its length from the stream record, as its size doesn't follow from the
    // dimensions. Otherwise a 1000-byte mip chain with 6 images reads 6000 bytes, and a negative
    // image count reads none.
    const uint64_t readSize = format == kTexFormatDXT1Crunch || format == kTexFormatDXT5Crunch
                                  ? m_StreamData.size
                                  : ComputeMipChainSize(command.width, command.height, format, command.GetMipCount()) *
                                        static_cast<uint64_t>(std::max(command.imageCount, 0));
    FillStreamedReadRange(command, m_StreamData.offset, readSize);
    if (HasMipMap())
        command.flags |= kAsyncUploadHasMips;
    // Set while the command is being filled, before the pixels arrive, so a later unload will
    // issue the delete.
    m_Uploaded = true;
}

void BufferTexture::DropStoredPixels(const char* reason)
{
    ErrorStringObject(FormatString("%s; the texture is left without pixels", reason), GetInstanceID());
    // Without a buffer BufferCoversImages fails, so later uploads carry no pixels.
    m_Buffer.Free();
    m_DataSize = 0;
    m_Width = 0;
    m_MipCount = 1;
    m_StreamData = StreamingInfo();
}

bool BufferTexture::ReplaceBuffer(uint64_t dataSize, uint64_t extraBytes, uint8_t fill, const char* tooLarge)
{
    if (dataSize >= kTextureBufferSizeLimit)
    {
        ErrorStringObject(tooLarge, GetInstanceID());
        return false;
    }
    // Allocated before the old buffer and device texture are released, so a failure leaves both
    // intact; the two buffers exist together for a moment.
    uint8_t* buffer = TextureBuffer::AllocateFilled(dataSize + extraBytes, fill);
    if (buffer == nullptr)
        return false;
    UnloadFromDevice();
    m_Buffer.Adopt(buffer, dataSize + extraBytes);
    // Leaves out the extra bytes: 1000 bytes of data with 16 extra give a 1016-byte buffer and a
    // data size of 1000.
    m_DataSize = dataSize;
    return true;
}
