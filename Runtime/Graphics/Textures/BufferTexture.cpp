#include "Runtime/Graphics/Textures/BufferTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

BufferTexture::~BufferTexture()
{
    m_Buffer.Free();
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

void BufferTexture::Apply(bool updateMipmaps)
{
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
    const uint64_t readSize = format == kTexFormatDXT1Crunch || format == kTexFormatDXT5Crunch
                                  ? m_StreamData.size
                                  : ComputeMipChainSize(command.width, command.height, format, command.GetMipCount()) *
                                        static_cast<uint64_t>(std::max(command.imageCount, 0));
    FillStreamedReadRange(command, m_StreamData.offset, readSize);
    if (HasMipMap())
        command.flags |= kAsyncUploadHasMips;
    m_Uploaded = true;
}

void BufferTexture::DropStoredPixels(const char* reason)
{
    ErrorStringObject(FormatString("%s; the texture is left without pixels", reason), GetInstanceID());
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
    uint8_t* buffer = TextureBuffer::AllocateFilled(dataSize + extraBytes, fill);
    if (buffer == nullptr)
        return false;
    UnloadFromDevice();
    m_Buffer.Adopt(buffer, dataSize + extraBytes);
    m_DataSize = dataSize;
    return true;
}
