/*
 * Implements a texture of six square faces on top of Texture2D, whose pixel record holds the faces
 * one after another. InitTexture checks the shape and has the base class set up six images,
 * RebuildMipMap fills the lower mip levels in CPU memory, and UploadTexture sends the whole record
 * to the device. FillUploadDescription serves streamed loading instead, describing the bytes for
 * the upload manager to read. Both upload paths force clamped wrapping, whatever the settings held
 * before.
 */
#include "Runtime/Graphics/Textures/Cubemap.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"

// The source list starts with six empty references, one per face.
Cubemap::Cubemap(MemoryLabel label) : Texture2D(label), m_SourceTextures(kMemTexture)
{
    m_SourceTextures.resize_initialized(kCubemapFaceCount, PPtr<Texture2D>());
}

Cubemap::~Cubemap() = default;

Cubemap* Cubemap::CreateObjectFromCode(int awakeMode, MemoryLabel label)
{
    return static_cast<Cubemap*>(CreateTextureObjectFromCode(&NativeType::Cubemap, label, awakeMode));
}

// The size checks come before the base call, so a refused request has not touched the texture.
// With restricted non-power-of-two support, a 100 x 100 face passes with a mip count of 1 or -1
// but fails with 7.
bool Cubemap::InitTexture(int32_t width, int32_t height, TextureFormat format, int32_t flags, int32_t, int32_t mipCount, void* nativeTexture)
{
    const int32_t npot = GetGraphicsCaps().npotTextures;
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
    if (!powerOfTwo && !(npot == kNPOTFull || (npot == kNPOTRestricted && mipCount <= 1)))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kCubemapFaceCount, mipCount, nativeTexture))
        return false;
    // Set after the base call so that the cube dimension is the value that stands.
    m_TextureDimension = kTexDimCube;
    return true;
}

// Changes the stored settings only; each caller must still pass them on, through ApplySettings or
// the packed bits of an upload command.
void Cubemap::ForceClampWrap()
{
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
}

void Cubemap::UploadTexture(bool)
{
    // Faces of another shape or count would make the device read past the
    // record: the upload stops after the message.
    if (GetGPUWidth() != GetGPUHeight() || m_TexData == nullptr || m_TexData->GetImageCount() != kCubemapFaceCount)
    {
        ErrorStringObject("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6", 0);
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_TexData->GetData() == nullptr || m_TexData->GetWidth() != m_TexData->GetHeight())
        return;
    UnshareTextureData();
    // This extra reference belongs to the upload and is handed over in ReleaseSharedArrayData
    // below. The object's own reference is separate and is given up at the end if the texture is
    // not readable.
    m_TexData->AddRef();
    const GraphicsFormat format = GetGraphicsFormat(m_TexData->GetFormat(), GetActiveTextureColorSpace());
    // The faces as the record holds them: a size the device rounded up would
    // read past each face.
    const int32_t faceWidth = m_TexData->GetWidth();
    // Limited to the levels a face of this width can have: a 64-pixel face has 7, from 64 down to
    // 1.
    const int32_t mipCount = std::min(m_MipCount, CalculateMipMapCount3D(faceWidth, faceWidth, 1));
    const uint64_t imageSize = m_TexData->GetImageSize();
    CheckDeviceTakesTextureFormat(GetName(), GetInstanceID(), m_TexData->GetFormat());
    device->UploadTextureCube(m_TexID, m_TexData->GetData(), static_cast<uint32_t>(imageSize * kCubemapFaceCount), static_cast<uint32_t>(imageSize),
                              faceWidth, format, mipCount, kUploadTextureDefault);
    device->ReleaseSharedArrayData(m_TexData);
    InsertIntoTextureIDMap(m_TexID, this);
    ForceClampWrap();
    ApplySettings();
    m_Uploaded = true;
    device->SetTextureName(m_TexID, GetName());
    // Must stay after the upload, which reads from this record. Once released, the pixels can no
    // longer be rebuilt or uploaded again from here.
    if (!m_IsReadable)
        ReleaseTextureData(m_TexData);
}

// Works on the CPU copy alone, making each face's lower levels from its top level; the device sees
// nothing until the next upload. A texture without mips is left as it is, without a message.
void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    const TextureFormat format = GetEffectiveFormat();
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kCubemapFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    if (m_TexData->GetData() == nullptr)
        return;
    UnshareTextureData();
    const int32_t width = m_TexData->GetWidth();
    // The smaller of the two counts keeps CreateMipMap inside the record when the object claims
    // more levels than the record holds.
    const int32_t mipCount = std::min(m_MipCount, m_TexData->GetMipCount());
    for (int32_t face = 0; face < kCubemapFaceCount; ++face)
        CreateMipMap(m_TexData->GetImageData(face), width, width, 1, m_TexData->GetFormat(), mipCount);
}

void Cubemap::FillUploadDescription(AsyncUploadCommand& command, int32_t)
{
    const TextureFormat format = GetEffectiveFormat();
    // Going through the unsigned 32-bit type first keeps a size with its top bit set from being
    // widened as a negative number: 0x80000000 becomes 2147483648.
    const uint64_t imageSize = static_cast<uint64_t>(static_cast<uint32_t>(m_CompleteImageSize));
    const int32_t imageCount = std::max(m_ImageCount, 0);
    command.format = format;
    command.width = m_Width;
    command.height = m_Height;
    command.bytesPerImage = imageSize;
    // The upload manager reads and uploads image count times bytes per
    // image: all six faces.
    command.imageCount = imageCount;
    FillStreamedReadRange(command, m_StreamData.offset, imageSize * static_cast<uint64_t>(imageCount));
    if (HasMipMap())
        command.flags |= kAsyncUploadHasMips;
    ForceClampWrap();
    // The command carries its own packed copy of the settings, which the member change above does
    // not reach. The mask, 0x7E000000, covers three two-bit wrap fields at bits 25, 27 and 29; the
    // other bits keep their values.
    constexpr uint32_t kWrapBits = (0x3u << 25) | (0x3u << 27) | (0x3u << 29);
    command.packedSettings = (command.packedSettings & ~kWrapBits) | (static_cast<uint32_t>(kTexWrapClamp) << 25) |
                             (static_cast<uint32_t>(kTexWrapClamp) << 27) | (static_cast<uint32_t>(kTexWrapClamp) << 29);
    m_Uploaded = true;
}

// The order of these calls is the order of the stored data: base class fields first, then the
// source textures, then the alignment. Changing it would break reading of data already stored.
template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

KESTU_IMPLEMENT_TRANSFER(Cubemap)
KESTU_REGISTER_NATIVE_CLASS(Cubemap);
