/*
 * Passes the device's texture calls on to m_Textures, which handles uploads, copies and deletion.
 * Textures are known by TextureID, and their GlesTexture record is looked up here only where the
 * GL name, the last GPU write or mere existence matters. Unnamed parameters belong to the shared
 * device interface and have no effect in this backend.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

void GfxDeviceGLES::SetTextures(ShaderType, int32_t count, const GfxTextureParam* textures)
{
    // A texture the GPU wrote since the last fetch barrier needs one before it is sampled.
    for (int32_t i = 0; i < count; ++i)
    {
        // An identifier without a record is passed over here but still goes to SetTextures below.
        // The barriers come before the binding, ahead of any draw that samples the textures.
        if (const GlesTexture* record = GlesDeviceTextures::Find(textures[i].textureID))
            m_Barriers.RaiseIfNeeded(record->lastGpuWrite, GL_TEXTURE_FETCH_BARRIER_BIT);
    }
    m_Textures->SetTextures(count, textures);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    m_Textures->SetTextureParams(texture, params);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension)
{
    // The pointer is not an address but carries the GL texture name as its value: 7 means texture
    // 7. GetNativeTexturePointer does the reverse.
    m_Textures->RegisterNativeTexture(texture, static_cast<GLuint>(reinterpret_cast<uintptr_t>(nativeTexture)), dimension);
}

bool GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    // Looked up first, because unregistering may remove the record that the answer depends on.
    const bool known = GlesDeviceTextures::Find(texture) != nullptr;
    m_Textures->UnregisterNativeTexture(texture);
    return known;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height,
                                    uint32_t format, int32_t mipCount, uint32_t, uint32_t)
{
    // The number is cast as it is, here and in the other uploads, so callers must pass a
    // GraphicsFormat and not a render texture format.
    m_Textures->UploadTexture2D(texture, dimension, data, dataSize, width, height, static_cast<GraphicsFormat>(format), mipCount);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
                                           int32_t width, int32_t height, uint32_t format)
{
    m_Textures->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, static_cast<GraphicsFormat>(format));
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t, uint32_t faceDataSize, int32_t size, uint32_t format,
                                      int32_t mipCount, uint32_t)
{
    // Only the size of one face is passed on; the total goes unused.
    m_Textures->UploadTextureCube(texture, data, faceDataSize, size, static_cast<GraphicsFormat>(format), mipCount);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth,
                                    uint32_t format, int32_t mipCount, uint32_t)
{
    m_Textures->UploadTexture3D(texture, data, dataSize, width, height, depth, static_cast<GraphicsFormat>(format), mipCount);
}

void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceDataSize, int32_t width, int32_t height,
                                         int32_t sliceCount, uint32_t format, int32_t mipCount, uint32_t)
{
    // The size is that of one slice, not of the whole array. The cube array likewise takes the
    // size of one face.
    m_Textures->UploadTexture2DArray(texture, data, sliceDataSize, width, height, sliceCount, static_cast<GraphicsFormat>(format), mipCount);
}

void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceDataSize, int32_t size, int32_t cubeCount,
                                           uint32_t format, int32_t mipCount, uint32_t)
{
    m_Textures->UploadTextureCubeArray(texture, data, faceDataSize, size, cubeCount, static_cast<GraphicsFormat>(format), mipCount);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    // ReleaseSurfaceObjects ends here too, but only for the last holder of a shared texture.
    m_Textures->DeleteTexture(texture);
}

void GfxDeviceGLES::GenerateMips(RenderSurfaceBase* surface)
{
    // Calls GenerateMips at once, unlike QueueMipmapGeneration, whose surfaces wait for
    // GeneratePendingMipmaps. A null surface is ignored.
    if (surface != nullptr)
        m_Textures->GenerateMips(surface->textureID);
}

void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    m_Textures->CopyTexture(source, destination);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                                      int32_t destinationMip, int32_t, int32_t)
{
    m_Textures->CopyTextureRegion(source, sourceElement, sourceMip, destination, destinationElement, destinationMip);
}

void GfxDeviceGLES::CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                                    int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                                    int32_t destinationY, int32_t, int32_t)
{
    m_Textures->CopyTextureRect(source, sourceElement, sourceMip, sourceX, sourceY, width, height, destination, destinationElement, destinationMip,
                                destinationX, destinationY);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    const GlesTexture* record = GlesDeviceTextures::Find(texture);
    // Null stands both for an unknown identifier and for a record whose GL name is still 0.
    return record != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(record->name)) : nullptr;
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabels || name == nullptr)
        return;
    // A length of -1 follows the GL convention for a string that ends at its null character.
    // Without a record nothing is labelled, so the texture must be known before it is named.
    if (const GlesTexture* record = GlesDeviceTextures::Find(texture))
        m_Layer.ObjectLabel(kGlesLabelTexture, record->name, -1, name);
}
