/*
 * Holds the pixels of a two-dimensional texture and brings them to the graphics device, either
 * from memory or through the streamed upload. InitTexture checks a request and InitTextureInternal
 * sets up sizes and CPU data; stored textures pass CheckStoredSizes instead. UploadTexture has
 * PrepareUploadImages choose between the data as it stands and converted copies, then sends them
 * under up to two identifiers, the main one and a padded one. FillUploadDescription makes the same
 * choice for streamed pixels, but only describes the work in a command. The flags m_Uploaded and
 * m_PaddedUploaded record which identifiers UnloadFromDevice has to delete. Unless the texture is
 * readable, its CPU data goes after the upload.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"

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

namespace
{
TextureSizeCaps GetSizeCaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return TextureSizeCaps{caps.npotTextures, caps.compressedTexturesNeedPowerOfTwo};
}

// A mask for testing both sides at once: with 4x4 blocks, 6x8 gives (6 | 8) & 3 = 2, so some side
// is no multiple of 4. Other formats give 0, and the test then passes for every size.
int32_t BlockMask(TextureFormat format) { return GetTextureFormatBlockDimension(format) == 4 ? 3 : 0; }

// Desktop OpenGL counts here too, despite the name; UploadTexture uses this to decide how many mip
// levels to send.
bool IsGLESRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// The texel a texture gets when no level fits the device.
const uint8_t kOversizeTexel[4] = {0xFF, 0x80, 0x80, 0xFF};
} // namespace

// The base class holds the main identifier; this second one is reserved at once, though it is used
// only when a padded image is uploaded beside the main one.
Texture2D::Texture2D(MemoryLabel label) : Texture(label), m_PaddedTexID(TakeTextureID()) {}

Texture2D::~Texture2D()
{
    ReleaseTextureData(m_TexData);
    UnloadFromDevice();
}

// The device textures go first, while both identifiers are still held. The padded identifier is
// then unmapped and returned here, since the base class knows nothing of it.
void Texture2D::MainThreadCleanup()
{
    UnloadFromDevice();
    RemoveFromTextureIDMap(m_PaddedTexID);
    ReturnTextureID(m_PaddedTexID);
    m_PaddedTexID = 0;
    Super::MainThreadCleanup();
}

// Streamed pixels come before pixels in memory. The order inside the condition matters:
// UploadStreamedData releases m_TexData when there is a stream path, so the pointer may be tested
// only after that call.
void Texture2D::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & 32) != 0)
        return;
    if (!UploadStreamedData() && m_TexData != nullptr)
        UploadTexture(false);
}

void Texture2D::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    BeginStreamedUpload(1, 0);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// The format of the data in memory wins over the stored field. Without data, a stored -1, as
// RefuseStoredPixels leaves it, reads as ARGB32, so callers get a usable format.
TextureFormat Texture2D::GetEffectiveFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_TextureFormat == -1 ? kTexFormatARGB32 : static_cast<TextureFormat>(m_TextureFormat);
}

// Half and 32-bit float formats have separate filter capabilities, so a device may filter one and
// not the other. The settings passed in are changed themselves: after ApplySettings, GetSettings
// reports point filtering too.
void Texture2D::FixFilterForFormat(GLTextureSettings& settings, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfTextureFormat(format) && !caps.hasHalfFloatFilter) || (IsFloat32TextureFormat(format) && !caps.hasFloatFilter))
        settings.m_FilterMode = kTexFilterPoint;
}

// The filter is corrected even without a device. The padded identifier gets the same settings, but
// only once something was uploaded under it; otherwise the two images would sample differently.
void Texture2D::ApplySettings()
{
    FixFilterForFormat(m_TextureSettings, GetEffectiveFormat());
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const int32_t colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), HasMipMap(), colorSpace, GetShadowSamplingMode(), !m_DataIsPowerOfTwo);
    if (m_PaddedUploaded)
        m_TextureSettings.Apply(*device, m_PaddedTexID, GetDimension(), HasMipMap(), colorSpace, GetShadowSamplingMode(), !m_DataIsPowerOfTwo);
}

// With a padded image on the device, the texel size follows the data and not the enlarged image: a
// width of 100 held in 128 gives 1/100, while m_TexelSizeX may hold 1/128. A width of 0 falls back
// to the member, which avoids the division.
float Texture2D::GetTexelSizeX() const
{
    return m_PaddedUploaded && m_Width != 0 ? 1.0f / static_cast<float>(m_Width) : m_TexelSizeX;
}

float Texture2D::GetTexelSizeY() const
{
    return m_PaddedUploaded && m_Height != 0 ? 1.0f / static_cast<float>(m_Height) : m_TexelSizeY;
}

// The answer depends on the format and on whether there are mips, not on the texture's actual
// size. PrepareUploadImages and FillUploadDescription therefore ask it only after
// m_DataIsPowerOfTwo proved false.
bool Texture2D::CanUseNonPowerOfTwo() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotTextures == kNPOTNone)
        return false;
    if (caps.npotTextures == kNPOTRestricted && caps.compressedTexturesNeedPowerOfTwo && IsCompressedTextureFormat(GetEffectiveFormat()))
        return false;
    return HasNonPowerOfTwoSupport(HasMipMap(), GetSizeCaps());
}

// Discarded data rules out a reload even if a file exists, because the pixels may have been
// changed from code since they were loaded.
bool Texture2D::IsReloadable() const
{
    if (m_DataDiscarded)
        return false;
    if (m_TexData != nullptr || m_IsReadable)
        return true;
    return HasDiskData();
}

// Once the CPU data was discarded, UploadToGfxDevice does nothing, so the device holds the pixels
// that a plain unload would lose. Only a forced unload removes them.
void Texture2D::UnloadFromGfxDevice(bool force)
{
    if (m_DataDiscarded && !force)
        return;
    UnloadFromDevice();
}

// Reading from disk is tried first; the upload from memory is the fallback, and it logs an error
// when there is no data.
void Texture2D::UploadToGfxDevice()
{
    if (m_DataDiscarded)
        return;
    if (!ReloadFromDiskKeepingSettings(m_TexData, m_IsReadable))
        UploadTexture(false);
}

bool Texture2D::ExtractImage(ImageReference& destination, BlitMode mode, bool matchMip, int32_t image) const
{
    if (m_TexData == nullptr || m_TexData->GetData() == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return ExtractMipImage(MakeMipImageSource(*m_TexData), destination, mode, matchMip, image);
}

// ---- initialisation

bool Texture2D::InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t imageCount, int32_t mipCount,
                            void* nativeTexture)
{
    // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and is refused
    // like any size above the maximum.
    if (static_cast<uint32_t>(width) > static_cast<uint32_t>(kMaxTextureInitSize) ||
        static_cast<uint32_t>(height) > static_cast<uint32_t>(kMaxTextureInitSize))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (format >= kTexFormatRHalf && format <= 22 && !GetGraphicsCaps().supportsTextureFormat[format])
    {
        ErrorStringObject(FormatString("TextureFormat %d is not supported on this platform", static_cast<int>(format)), GetInstanceID());
        return false;
    }
    if (imageCount < 0)
        return false;
    uint64_t imageSize = 0;
    if ((flags & kTextureInitMipmap) != 0)
    {
        if (mipCount == -1)
        {
            const TextureSizeCaps caps = GetSizeCaps();
            // A count of -1 asks for the full chain, counted from the size the device will use,
            // which can be larger than the requested one.
            mipCount = CalculateMipMapCount3D(GetGPUTextureSize(width, true, format, caps), GetGPUTextureSize(height, true, format, caps), 1);
        }
        // Levels past 31 would shift sizes by more than their width.
        mipCount = std::clamp(mipCount, 1, 32);
        imageSize = ComputeMipChainSize(width, height, format, mipCount);
    }
    else
    {
        imageSize = ComputeImageSize(width, height, format);
        if (mipCount == -1)
            mipCount = 1;
    }
    // Computed in 64 bits so that a product beyond 32 bits is seen and not wrapped. The second
    // test also keeps room for one more uncompressed pixel below the 32-bit limit. Both cases fail
    // without a log message.
    const uint64_t total = imageSize * static_cast<uint64_t>(imageCount);
    if (total > UINT32_MAX || total + static_cast<uint64_t>(GetUncompressedBytesPerPixel(format)) > UINT32_MAX)
        return false;
    // The native object is bound to the main identifier. The added flag makes InitTextureInternal
    // create no CPU data and makes UnloadFromDevice unregister the object later.
    if (nativeTexture != nullptr)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
        flags |= kTextureInitNativeTexture;
    }
    InitTextureInternal(width, height, format, imageSize, flags, imageCount, mipCount);
    return true;
}

// Sets the fields without checking them, so the caller must have validated size, format and image
// size. The device sizes have to be known before the mip count, and the mip count before the data
// is created, since each step uses the one before.
void Texture2D::InitTextureInternal(int32_t width, int32_t height, TextureFormat format, uint64_t imageSize, int32_t flags, int32_t imageCount,
                                    int32_t mipCount)
{
    ReleaseTextureData(m_TexData);
    if ((flags & kTextureInitKeepDeviceTexture) == 0)
        UnloadFromDevice();
    m_InitFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = static_cast<int32_t>(format);
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_ImageCount = imageCount;
    const TextureSizeCaps caps = GetSizeCaps();
    const bool hasMips = (flags & kTextureInitMipmap) != 0;
    m_GPUWidth = GetGPUTextureSize(width, hasMips, format, caps);
    m_GPUHeight = GetGPUTextureSize(height, hasMips, format, caps);
    // A count beyond the full chain is not clamped to it but falls back to a single level: where
    // the full chain has 7 levels, a request for 8 gives 1.
    m_MipCount = (mipCount >= 1 && mipCount <= CalculateMipMapCount3D(m_GPUWidth, m_GPUHeight, 1)) ? mipCount : 1;
    if ((flags & kTextureInitNativeTexture) == 0)
        m_TexData = TextureData::Create(GetMemoryLabel(), width, height, format, imageSize, imageCount, m_MipCount, true,
                                        (flags & kTextureInitNoFill) == 0);
    m_TexelSizeX = m_GPUWidth != 0 ? 1.0f / static_cast<float>(m_GPUWidth) : 1.0f;
    m_TexelSizeY = m_GPUHeight != 0 ? 1.0f / static_cast<float>(m_GPUHeight) : 1.0f;
    UpdateDataIsPowerOfTwo();
}

void Texture2D::UpdateDataIsPowerOfTwo() { m_DataIsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height); }

// Copy on write: data that others also reference is cloned before this texture changes it. Methods
// that write pixels or hand out a writable view call this first, otherwise the change would show
// up in the other holders.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetReferenceCount() == 1)
        return;
    TextureData* copy = m_TexData->Clone();
    m_TexData->Release();
    m_TexData = copy;
}

// The reference points into this texture's own data, made unshared first. It must not be used
// after the data is released or replaced, for instance by an upload of a non-readable texture.
bool Texture2D::GetImageReference(ImageReference& reference, int32_t image, int32_t mip)
{
    if (m_TexData == nullptr)
        return false;
    UnshareTextureData();
    return m_TexData->GetImageReference(reference, image, mip);
}

void Texture2D::SetStreamedPixels(const StreamingInfo& info)
{
    m_StreamData = info;
    if (m_TexData == nullptr)
        return;
    // The replacement keeps the dimensions, format and counts but holds no pixels, as those now
    // come from the stream. It is built before the old data is released because its sizes are read
    // from there.
    TextureData* sizesOnly = TextureData::Create(GetMemoryLabel(), m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
                                                 m_TexData->GetImageSize(), m_TexData->GetImageCount(), m_TexData->GetMipCount(), false, false);
    m_TexData->Release();
    m_TexData = sizesOnly;
}

bool Texture2D::KeepsNoCPUData(int32_t) const { return !m_IsReadable; }

// Checks the fields read from storage before pixels are accepted. The order matters: the size
// computation further down relies on sides, image count, format and mip count that already passed.
// Any failure resets the fields through RefuseStoredPixels.
bool Texture2D::CheckStoredSizes(int32_t byteCount)
{
    // An entirely empty texture is valid as long as it brings no bytes.
    if (m_Width == 0 && m_Height == 0 && m_ImageCount == 0)
    {
        if (byteCount == 0)
            return true;
        RefuseStoredPixels("Texture stores image bytes without a size");
        return false;
    }
    if (m_Width < 0 || m_Height < 0 || m_Width > kMaxTextureInitSize || m_Height > kMaxTextureInitSize || m_ImageCount < 0)
    {
        RefuseStoredPixels("Texture has out of range width / height");
        return false;
    }
    // The pixels are held for image count images; a size with none would
    // have the upload read a whole image from an empty buffer.
    if (m_ImageCount == 0)
    {
        RefuseStoredPixels("Texture has a size but no image");
        return false;
    }
    if (m_TextureFormat < 0 || !IsValidTextureFormat(static_cast<TextureFormat>(m_TextureFormat)))
    {
        RefuseStoredPixels("TextureFormat is invalid!");
        return false;
    }
    // One level more than the full chain of the stored size is still accepted; two more are
    // refused.
    if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount3D(m_Width, m_Height, 1) + 1)
    {
        RefuseStoredPixels("Texture has an invalid mip count");
        return false;
    }
    const TextureFormat format = static_cast<TextureFormat>(m_TextureFormat);
    // A 4x4 RGBA32 texture with 3 levels needs 64 + 16 + 4 = 84 bytes. The stored image size may
    // be larger but not smaller, and two such images make a total of 168.
    const uint64_t needed = ComputeMipChainSize(m_Width, m_Height, format, m_MipCount);
    const uint64_t total = static_cast<uint64_t>(static_cast<uint32_t>(m_CompleteImageSize)) * static_cast<uint64_t>(m_ImageCount);
    if (m_CompleteImageSize < 0 || static_cast<uint64_t>(m_CompleteImageSize) < needed || total > static_cast<uint64_t>(INT32_MAX))
    {
        RefuseStoredPixels("Texture's image size does not cover its width, height, format and mips");
        return false;
    }
    // A byte count of 0 passes although the texture has a size; the pixels may then come from a
    // stream. Any other count must match the total exactly.
    if (byteCount != 0 && static_cast<uint64_t>(byteCount) != total)
    {
        RefuseStoredPixels("Texture data does not match its stored size");
        return false;
    }
    return true;
}

// Leaves the state that CheckStoredSizes accepts as empty: both sides and the image count 0. The
// remaining fields are reset with them so that no later size computation works from the refused
// values.
void Texture2D::RefuseStoredPixels(const char* reason)
{
    ErrorStringObject(FormatString("%s; the texture is left without pixels", reason), GetInstanceID());
    ReleaseTextureData(m_TexData);
    m_Width = m_Height = 0;
    m_GPUWidth = m_GPUHeight = 0;
    m_ImageCount = 0;
    m_CompleteImageSize = 0;
    m_MipCount = 1;
    m_TextureFormat = -1;
    m_TexelSizeX = m_TexelSizeY = 1.0f;
    UpdateDataIsPowerOfTwo();
}

// ---- changes and mips

void Texture2D::Apply()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UploadWithoutMipRebuild() { UploadTexture(false); }

// The flags are set before the upload because UploadTexture reads m_IsReadable, both for the
// upload flags and to decide whether to release the CPU data. Compressed data skips the mip
// rebuild even when one is asked for, since RebuildMipMap would only log an error.
void Texture2D::ApplyChanges(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_DataDiscarded = true;
    }
    if (IsCompressedTextureFormat(GetEffectiveFormat()))
        UploadWithoutMipRebuild();
    else if (updateMipmaps)
        Apply();
    else
        UploadWithoutMipRebuild();
}

// Builds the lower levels from the top one within the existing buffer, for each image. Does
// nothing when the texture has no mips or no bytes.
void Texture2D::RebuildMipMap()
{
    if (((m_InitFlags & kTextureInitMipmap) == 0 && !HasMipMap()) || m_TexData == nullptr || m_TexData->GetData() == nullptr)
        return;
    if (IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Limited to the levels the buffer was created with, so that CreateMipMap does not write past
    // its end.
    const int32_t mipCount = std::min(m_MipCount, m_TexData->GetMipCount());
    for (int32_t image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(m_TexData->GetImageData(image), m_TexData->GetWidth(), m_TexData->GetHeight(), 1, m_TexData->GetFormat(), mipCount);
}

// ---- uploads

TextureData* Texture2D::CreateUploadImage(TextureFormat format) const
{
    // Creates an empty target with the size the device wants. With mips it has the full chain of
    // that size, which may differ from m_MipCount, so copy loops must check the level count of
    // both sides.
    const TextureSizeCaps caps = GetSizeCaps();
    const bool hasMips = HasMipMap();
    // Sized by the data's own format: a decompressed copy of block data keeps whole blocks.
    const TextureFormat dataFormat = GetEffectiveFormat();
    const int32_t width = GetGPUTextureSize(m_Width, hasMips, dataFormat, caps);
    const int32_t height = GetGPUTextureSize(m_Height, hasMips, dataFormat, caps);
    const int32_t mipCount = hasMips ? CalculateMipMapCount3D(width, height, 1) : 1;
    const uint64_t size = hasMips ? ComputeFullMipChainSize(width, height, format) : ComputeImageSize(width, height, format);
    const int32_t imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    return TextureData::Create(GetMemoryLabel(), width, height, format, size, imageCount, mipCount, true, true);
}

// Returns two images and a reference to each, which the caller must give up separately. Main goes
// to the main identifier, padded to the second one. Expects m_TexData to hold pixels.
void Texture2D::PrepareUploadImages(TextureData*& main, TextureData*& padded)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    const TextureFormat format = m_TexData->GetFormat();
    const int32_t mask = BlockMask(format);
    // No conversion is needed when whole blocks are filled and the size suits the device. Both
    // results are then the same object, hence the two added references.
    if (((m_Width | m_Height) & mask) == 0 && (m_DataIsPowerOfTwo || CanUseNonPowerOfTwo()))
    {
        m_TexData->AddRef();
        m_TexData->AddRef();
        main = padded = m_TexData;
        m_TexelSizeX = m_Width != 0 ? 1.0f / static_cast<float>(m_Width) : 1.0f;
        m_TexelSizeY = m_Height != 0 ? 1.0f / static_cast<float>(m_Height) : 1.0f;
        return;
    }
    const bool padOnly = m_LightmapFormat == kLightmapFormatPadOnly;
    // The main copy is scaled to the device size, with block data decompressed to RGBA32 for it.
    // The padded copy keeps the original format and places the pixels unscaled in the larger
    // image.
    main = padOnly ? nullptr : CreateUploadImage(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    padded = CreateUploadImage(format);
    const MipImageSource source = MakeMipImageSource(*m_TexData);
    for (int32_t image = 0; image < m_TexData->GetImageCount(); ++image)
    {
        for (int32_t mip = 0; mip < m_MipCount; ++mip)
        {
            if (main != nullptr && mip < main->GetMipCount())
                CopyImageMip(source, MakeMipImageSource(*main), image, mip, false, true);
            if (mip < padded->GetMipCount())
                CopyImageMip(source, MakeMipImageSource(*padded), image, mip, true, false);
        }
    }
    // In this mode there is no scaled copy: the padded image takes the main place, and the source
    // data fills the second with a reference of its own, so the caller can release both as usual.
    if (padOnly)
    {
        main = padded;
        m_TexData->AddRef();
        padded = m_TexData;
    }
}

// Uploads the main image, then the padded one if the device size differs from the data size. Needs
// a device and pixels in memory; afterwards a non-readable texture has no CPU data, and another
// upload first has to get it again.
void Texture2D::UploadTexture(bool)
{
    // An empty texture has nothing to upload; sizes without bytes are an error.
    if (m_TexData != nullptr && (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0))
        return;
    if (m_TexData == nullptr || m_TexData->GetData() == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    GfxDevice* devicePointer = GetGfxDevicePtr();
    if (devicePointer == nullptr)
        return;
    GfxDevice& device = *devicePointer;
    TextureData* main = nullptr;
    TextureData* padded = nullptr;
    PrepareUploadImages(main, padded);

    int32_t mipCount = m_MipCount;
    // These devices are given the level count of the full chain for the device size, not the
    // texture's own count.
    if (IsGLESRenderer(device.GetRenderer()) && !GetGraphicsCaps().gles.hasTextureStorage)
        mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GPUWidth, m_GPUHeight, 1) : 1;
    // Never more levels than the image holds.
    mipCount = std::min(mipCount, main->GetMipCount());
    // The device size is taken from the padded image that became main, and the texel size with it,
    // because shaders then sample that enlarged image under the main identifier.
    if (m_LightmapFormat == kLightmapFormatPadOnly)
    {
        m_GPUWidth = main->GetWidth();
        m_GPUHeight = main->GetHeight();
        m_TexelSizeX = 1.0f / static_cast<float>(m_GPUWidth);
        m_TexelSizeY = 1.0f / static_cast<float>(m_GPUHeight);
    }
    const int32_t colorSpace = GetActiveTextureColorSpace();
    const int32_t masterLimit = GetMasterTextureLimit();
    const uint32_t uploadFlags = m_IsReadable ? (kUploadTextureDefault | kUploadTextureReadable) : kUploadTextureDefault;
    CheckDeviceTakesTextureFormat(GetName(), GetInstanceID(), main->GetFormat());
    // Only the bytes really held are offered to the device, whatever the sizes say.
    UploadImageToDevice(m_TexID, main->GetData(), std::min<uint64_t>(main->GetImageSize(), main->GetDataSize()), main->GetWidth(), main->GetHeight(), mipCount, main->GetFormat(),
                        uploadFlags, m_LightmapFormat, colorSpace, masterLimit, device);
    InsertIntoTextureIDMap(m_TexID, this);
    m_TextureSettings.Apply(device, m_TexID, GetDimension(), main->GetMipCount() > 1, colorSpace, GetShadowSamplingMode(),
                            !IsPowerOfTwo(main->GetWidth()) || !IsPowerOfTwo(main->GetHeight()));
    m_Uploaded = true;
    // Gives up the reference from PrepareUploadImages through the device. Main is not touched
    // after this; padded still holds its own reference, even if both are the same object.
    device.ReleaseSharedArrayData(main);

    // With data of 100x100 and a device size of 128x128, the padded image is uploaded under the
    // second identifier. With equal sizes, or when the main image is already the padded one, it is
    // just released.
    if ((m_TexData->GetWidth() == m_GPUWidth && m_TexData->GetHeight() == m_GPUHeight) || m_LightmapFormat == kLightmapFormatPadOnly)
    {
        padded->Release();
    }
    else
    {
        m_PaddedUploaded = true;
        UploadImageToDevice(m_PaddedTexID, padded->GetData(), std::min<uint64_t>(padded->GetImageSize(), padded->GetDataSize()), padded->GetWidth(), padded->GetHeight(),
                            std::min(mipCount, padded->GetMipCount()), padded->GetFormat(), kUploadTextureDefault, m_LightmapFormat, colorSpace,
                            masterLimit, device);
        InsertIntoTextureIDMap(m_PaddedTexID, this);
        m_TextureSettings.Apply(device, m_PaddedTexID, GetDimension(), padded->GetMipCount() > 1, colorSpace, GetShadowSamplingMode(),
                                !IsPowerOfTwo(padded->GetWidth()) || !IsPowerOfTwo(padded->GetHeight()));
        device.ReleaseSharedArrayData(padded);
    }
    device.SetTextureName(m_TexID, GetName());
    // Must stay last: the size comparison above still reads m_TexData.
    if (!m_IsReadable)
        ReleaseTextureData(m_TexData);
}

// Moves the start of an upload to a smaller level, changing the arguments in place. The offset is
// added to, not reset, so it can begin at 0 for memory or at the position in a stream file.
// Returns false if even the last level is too large for the device.
bool Texture2D::SkipMipLevels(int32_t skip, TextureFormat format, int32_t& mipCount, uint64_t& offset, int32_t& width, int32_t& height,
                              int32_t& skipped)
{
    // Lowers the wish until both sides keep the minimum size. Supposing a minimum of 32, a 256x64
    // texture with a skip of 2 would end at 64x16, so the skip becomes 1 and the result 128x32.
    while (skip >= 1 && ((width >> skip) < kUploadSkipMinimumSize || (height >> skip) < kUploadSkipMinimumSize))
        --skip;
    // At least one level has to remain, whatever was asked for.
    skip = std::max(0, std::min(skip, mipCount - 1));
    skipped = 0;
    auto skipOne = [&] {
        offset += ComputeImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++skipped;
    };
    while (skipped < skip)
        skipOne();
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    // Size limits of the device override the minimum above. With a limit of 2048, a 4096x4096
    // RGBA32 texture with mips drops one level: the offset grows by 67108864 bytes and 2048x2048
    // is left.
    while (skipped < mipCount - 1 && (width > maxSize || height > maxSize))
        skipOne();
    mipCount -= skipped;
    return width <= maxSize && height <= maxSize;
}

void Texture2D::UploadImageToDevice(TextureID texture, const uint8_t* data, uint64_t size, int32_t width, int32_t height, int32_t mipCount,
                                    TextureFormat format, uint32_t uploadFlags, int32_t lightmapFormat, int32_t colorSpace, int32_t masterLimit,
                                    GfxDevice& device)
{
    // The size check below depends on its order: offset is compared with size before the
    // subtraction, as size - offset would wrap to a huge unsigned value if the offset were larger,
    // and the missing bytes would go unnoticed.
    uint64_t offset = 0;
    int32_t skipped = 0;
    const int32_t skip = std::min(masterLimit, mipCount - 1);
    // Too large for the device, or levels the bytes do not cover: the
    // placeholder texel instead of a read past the data.
    if (!SkipMipLevels(skip, format, mipCount, offset, width, height, skipped) || offset > size ||
        ComputeMipChainSize(width, height, format, mipCount) > size - offset)
    {
        device.UploadTexture2D(texture, kTexDim2D, kOversizeTexel, sizeof(kOversizeTexel), 1, 1, GetGraphicsFormat(kTexFormatARGB32, colorSpace),
                               1, uploadFlags, static_cast<uint32_t>(lightmapFormat));
        return;
    }
    device.UploadTexture2D(texture, kTexDim2D, data + offset, static_cast<uint32_t>(std::min<uint64_t>(size - offset, UINT32_MAX)), width, height,
                           GetGraphicsFormat(format, colorSpace), mipCount, uploadFlags, static_cast<uint32_t>(lightmapFormat));
}

// Can be called repeatedly: each flag is cleared with its deletion, so the destructor does not
// delete again what MainThreadCleanup already removed. Without a device the flags stay as they
// are.
void Texture2D::UnloadFromDevice()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if ((m_InitFlags & kTextureInitNativeTexture) != 0 && m_TexID != 0)
        device->UnregisterNativeTexture(m_TexID);
    if (m_Uploaded)
    {
        device->DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_PaddedUploaded)
    {
        device->DeleteTexture(m_PaddedTexID);
        m_PaddedUploaded = false;
    }
}

// ---- streamed uploads

void Texture2D::FillUploadDescription(AsyncUploadCommand& command, int32_t skip)
{
    // Starts from the stored size and stream offset, then leaves out the skipped levels. Besides
    // filling the command it also updates this texture's texel sizes and upload flags.
    const TextureFormat format = GetEffectiveFormat();
    int32_t width = m_Width;
    int32_t height = m_Height;
    int32_t mipCount = m_MipCount;
    uint64_t offset = m_StreamData.offset;
    int32_t skipped = 0;
    if (skip > 0 && GetDimension() != kTexDimCube)
        SkipMipLevels(skip, format, mipCount, offset, width, height, skipped);
    // Judged by the stored chain, so it stays true even if skipping leaves a single level.
    const bool hasMips = m_MipCount > 1;
    command.format = format;
    command.width = width;
    command.height = height;
    command.extra = skip;
    FillStreamedReadRange(command, offset, ComputeMipChainSize(width, height, format, mipCount));
    // Read back from the command because FillStreamedReadRange may have shortened the read to what
    // the file slice holds.
    const uint64_t readSize = command.readSize;
    command.bytesPerImage = readSize;
    command.imageCount = std::max(m_ImageCount, 1);
    // The level count goes into the low 8 bits and the rest is kept: 0x1200 with 7 levels becomes
    // 0x1207.
    command.packedSettings = (command.packedSettings & ~0xFFu) | (static_cast<uint32_t>(mipCount) & 0xFFu);
    if (hasMips)
        command.flags |= kAsyncUploadHasMips;

    const TextureSizeCaps caps = GetSizeCaps();
    const int32_t gpuWidth = GetGPUTextureSize(width, hasMips, format, caps);
    const int32_t gpuHeight = GetGPUTextureSize(height, hasMips, format, caps);
    const int32_t mask = BlockMask(format);
    // The same test as in PrepareUploadImages, but on the size after skipping. Block data of 24x24
    // passes the block test, yet two levels down it is 6x6 and needs converted copies.
    const bool convert = ((width | height) & mask) != 0 || !(m_DataIsPowerOfTwo || CanUseNonPowerOfTwo());
    if (!convert)
    {
        m_TexelSizeX = 1.0f / static_cast<float>(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / static_cast<float>(std::max(m_Height, 1));
    }
    else
    {
        command.flags |= kAsyncUploadNeedsPreparedCopies;
        const int32_t gpuMips = hasMips ? CalculateMipMapCount3D(gpuWidth, gpuHeight, 1) : 1;
        // Describes a single image with the full chain of the device size; the images themselves
        // are not created here.
        auto describe = [&](AsyncUploadImage& image, TextureFormat imageFormat) {
            image.width = gpuWidth;
            image.height = gpuHeight;
            image.format = imageFormat;
            image.mipCount = gpuMips;
            image.imageCount = 1;
            image.bytesPerImage = hasMips ? ComputeFullMipChainSize(gpuWidth, gpuHeight, imageFormat) : ComputeImageSize(gpuWidth, gpuHeight, imageFormat);
        };
        describe(command.scaledImage, IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
        describe(command.paddedImage, format);
        if (m_LightmapFormat == kLightmapFormatPadOnly)
        {
            m_GPUWidth = gpuWidth;
            m_GPUHeight = gpuHeight;
        }
    }
    // The flag is set when the upload is described, not when it finishes, so UnloadFromDevice also
    // deletes the second identifier, and the texel size getters already answer with the data size.
    if ((gpuWidth != width || gpuHeight != height) && m_LightmapFormat != kLightmapFormatPadOnly)
    {
        m_PaddedUploaded = true;
        command.secondTextureID = m_PaddedTexID;
        command.flags |= kAsyncUploadPaddedToSecondID;
    }
    if (m_LightmapFormat == kLightmapFormatPadOnly)
    {
        m_TexelSizeX = 1.0f / static_cast<float>(std::max(m_GPUWidth, 1));
        m_TexelSizeY = 1.0f / static_cast<float>(std::max(m_GPUHeight, 1));
    }
    m_Uploaded = true;
}

// Returns false without a stream path, which sends AwakeAfterLoad on to the pixels in memory. With
// a path the CPU data is released whatever the base class answers, and the size comparison has to
// come before that.
bool Texture2D::UploadStreamedData()
{
    if (m_StreamData.path.empty())
        return false;
    if (m_TexData != nullptr && (m_TexData->GetWidth() != m_GPUWidth || m_TexData->GetHeight() != m_GPUHeight) &&
        m_LightmapFormat != kLightmapFormatPadOnly)
        InsertIntoTextureIDMap(GetTextureID(), this);
    const bool handled = Texture::UploadStreamedData();
    ReleaseTextureData(m_TexData);
    return handled;
}

Texture2D* CreateTexture2DObject(MemoryLabel label, int awakeMode)
{
    // The cast holds because the type record passed in is that of Texture2D; a null result stays
    // null.
    return static_cast<Texture2D*>(CreateTextureObjectFromCode(&NativeType::Texture2D, label, awakeMode));
}

KESTU_IMPLEMENT_TRANSFER(Texture2D)
KESTU_REGISTER_NATIVE_CLASS(Texture2D);
