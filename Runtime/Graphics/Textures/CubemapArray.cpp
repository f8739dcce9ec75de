/*
 * Implements an array of cubemaps held in one pixel buffer, face after face, each face with its
 * own mip chain. The size of one such face, m_FaceSize, ties the code together: InitTexture
 * computes it, Transfer derives it again when reading, and the upload methods use it to step
 * through the buffer. Sizes that come from stored data pass through CheckStoredSizes, which
 * empties the texture if the pixels don't cover them.
 */
#include "Runtime/Graphics/Textures/CubemapArray.h"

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

const TypeRecord* CubemapArray::GetCubemapArrayTypeRecord()
{
    // It takes the texture base's index with a range of one: it counts as a
    // texture, and no registered class counts as a cube array. Made once the
    // registry has given the base its index, before the first object exists.
    static const TypeRecord record = [] {
        TypeRecord made = kUnregisteredTypeRecord;
        made.base = &NativeType::Texture;
        made.className = "CubemapArray";
        made.classNamespace = "";
        made.size = static_cast<int32_t>(sizeof(CubemapArray));
        made.runtimeTypeIndex = NativeType::Texture.runtimeTypeIndex;
        // The record is filled once, on the first call. Were that call to come before the base has
        // its index, the empty range of 0 would stay for the rest of the process.
        made.descendantCount = NativeType::Texture.runtimeTypeIndex == kRuntimeTypeIndexUnassigned ? 0 : 1;
        return made;
    }();
    return &record;
}

CubemapArray::CubemapArray(MemoryLabel label) : BufferTexture(label) {}

// The object gets its instance ID right after it is made, so that later messages can name it, and
// is reset before it is awakened.
CubemapArray* CubemapArray::CreateObjectFromCode(int awakeMode, MemoryLabel label)
{
    CubemapArray* texture = static_cast<CubemapArray*>(ProduceNativeObject<CubemapArray>(label, kCreateObjectDefault));
    Object::RegisterWithNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(awakeMode);
    return texture;
}

bool CubemapArray::InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    core::string refusal = RefuseArraySizes("TextureCubeArray", caps.hasCubemapArrayTexture, format, width, height);
    // Each cubemap takes six slices of the device's limit: with 2048 slices, 341 cubemaps fit
    // (2046) and 342 do not (2052). The product is taken in 64 bits so that a huge count can't
    // overflow and slip past the check.
    if (refusal.empty() && (cubemapCount < 1 || static_cast<int64_t>(cubemapCount) * kCubemapFaceCount > caps.maxTextureArraySlices))
        refusal = FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount,
                               caps.maxTextureArraySlices / kCubemapFaceCount);
    if (!refusal.empty())
    {
        ErrorStringObject(refusal, GetInstanceID());
        return false;
    }
    m_CubemapCount = cubemapCount;
    const int32_t mipCount = mipChain ? CalculateMipMapCount3D(width, width, 1) : 1;
    // A 4 x 4 RGBA32 face with full mips takes 64 + 16 + 4 = 84 bytes, so two cubemaps take 84 *
    // 12 = 1008. From here on the width is used for both sides.
    const uint64_t faceSize = ComputeMipChainSize(width, width, format, mipCount);
    const uint64_t total = faceSize * static_cast<uint64_t>(cubemapCount) * kCubemapFaceCount;
    if (!TakeSizes(width, width, format, mipCount, total, 0, 0xFF, "TextureCubeArray is too large; only support up to 2GB sizes"))
        return false;
    // Narrowed only after TakeSizes has accepted the total, which is at least as large as one
    // face.
    m_FaceSize = static_cast<uint32_t>(faceSize);
    return true;
}

bool CubemapArray::DeviceHasKind(const GraphicsCaps& caps) const { return caps.hasCubemapArrayTexture; }

void CubemapArray::SendToDevice(GfxDevice& device, bool)
{
    const GraphicsFormat format = GetGraphicsFormat(GetTextureFormat(), GetActiveTextureColorSpace());
    device.UploadTextureCubeArray(m_TexID, m_Buffer.GetData(), m_FaceSize, m_Width, m_CubemapCount, format, m_MipCount, 0);
}

// Copies the top mip level of the very first face, as the source image starts at the beginning of
// the buffer. It returns false, leaving the destination alone, when there is no buffer or it is
// smaller than that one image.
bool CubemapArray::ExtractImage(ImageReference& destination, BlitMode mode, bool, int32_t) const
{
    const TextureFormat format = GetTextureFormat();
    const uint64_t faceBytes = static_cast<uint64_t>(std::max(m_Width, 0)) * static_cast<uint64_t>(std::max(m_Width, 0)) *
                               static_cast<uint64_t>(GetBytesPerPixel(format));
    if (!m_Buffer.Exists() || faceBytes > m_Buffer.GetSize())
        return false;
    const ImageReference source(m_Width, m_Width, m_Width * GetBytesPerPixel(format), format, m_Buffer.GetData());
    destination.BlitImage(source, mode);
    return true;
}

void CubemapArray::FillUploadDescription(AsyncUploadCommand& command, int32_t) { FillImagesUploadDescription(command, m_FaceSize); }

// The checks build on each other: width and count are limited first, then the format and mip
// count, since the size calculation at the end uses them all. An entirely empty texture is
// accepted. Any failure drops the pixels and zeroes the face size and count.
void CubemapArray::CheckStoredSizes(bool streamed)
{
    const TextureFormat format = GetTextureFormat();
    const char* reason = nullptr;
    if (m_Width < 0 || m_Width > kMaxTextureInitSize || m_CubemapCount < 0 || m_CubemapCount > INT32_MAX / kCubemapFaceCount)
        reason = "TextureCubeArray has out of range width or cubemap count";
    else if (m_Width == 0 && m_CubemapCount == 0 && m_DataSize == 0)
        return;
    else if (!IsValidTextureFormat(format))
        reason = "TextureCubeArray has an invalid texture format";
    else if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount3D(m_Width, m_Width, 1))
        reason = "TextureCubeArray has an invalid mip count";
    else if (m_CubemapCount > 0)
    {
        // Pixels still to come from the resource file must fit its stored slice.
        const bool fromFile = streamed && m_DataSize == 0;
        // A 32-bit face size times at most INT32_MAX faces stays below 2 to the power 63, so this
        // product can't wrap and look small enough.
        const uint64_t faces = static_cast<uint64_t>(m_FaceSize) * static_cast<uint64_t>(m_CubemapCount) * kCubemapFaceCount;
        if (m_FaceSize < ComputeMipChainSize(m_Width, m_Width, format, m_MipCount) || faces > (fromFile ? m_StreamData.size : m_DataSize) ||
            (!fromFile && !BufferCoversImages()))
            reason = "TextureCubeArray's image data does not cover its width, format, mips and cubemaps";
    }
    if (reason == nullptr)
        return;
    DropStoredPixels(reason);
    m_FaceSize = 0;
    m_CubemapCount = 0;
}

template <class TransferFunction>
void CubemapArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagRecorded0x10);
    transfer.Transfer(m_CubemapCount, "m_CubemapCount", kMetaFlagRecorded0x10);
    uint32_t storedDataSize = 0;
    TransferArrayPixels(transfer, storedDataSize, kMetaFlagHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // The face size is not stored but worked out from the data size: 1008 bytes over two
        // cubemaps give 1008 / 12 = 84. A count or size of zero gives 0, which avoids dividing by
        // zero.
        const uint64_t faces = static_cast<uint64_t>(static_cast<uint32_t>(m_CubemapCount)) * kCubemapFaceCount;
        m_FaceSize = storedDataSize != 0 && faces != 0 ? static_cast<uint32_t>(storedDataSize / faces) : 0;
        SetTexelSizeFromSize(m_Width, m_Width);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
    // Comes after the stream data is read, because the check needs to know whether the pixels are
    // streamed and how large that stored slice is.
    if constexpr (TransferFunction::IsReading())
        CheckStoredSizes(!m_StreamData.path.empty());
}

KESTU_IMPLEMENT_TRANSFER(CubemapArray)
