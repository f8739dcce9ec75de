#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesLimits.h"
#include "Runtime/GfxDevice/opengles/GlesTextureName.h"

class GlesLayer;

// The record the texture identifier map holds for an OpenGL ES texture. A
// record made on demand is a 1 x 1 RGBA8 2D texture of one mip without a GL
// name yet.
struct GlesTexture : GlesTextureName
{
    uint64_t lastGpuWrite = 0;
    GraphicsFormat format = 8;
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1; // 6 for cube maps, the slices of arrays
    int32_t mipCount = 1;
    GLenum internalFormat = 0;
};

// Sampler keys: bits 0-1 filter, 2-3, 4-5 and 6-7 the U, V and W wraps.
// A key of kGlesSamplerKeyCount or more (-1 too) binds no sampler object.
constexpr int32_t kGlesSamplerKeyCount = 512;
constexpr int32_t kGlesNoSamplerKey = -1;
// A unit whose sampler binding is not known: any request reaches GL.
constexpr int32_t kGlesUnknownSamplerKey = -2;
inline int32_t MakeGlesSamplerKey(int32_t filter, int32_t wrapU, int32_t wrapV, int32_t wrapW)
{
    return (filter & 3) | (wrapU & 3) << 2 | (wrapV & 3) << 4 | (wrapW & 3) << 6;
}

// The OpenGL ES device's texture operations by texture identifier: unit
// bindings with sampler objects, uploads of every dimension (converting
// formats the device cannot sample), mipmaps, copies, native textures,
// deletion and sparse textures. Records are found through the texture
// identifier map. Only bindings that change reach the layer. On the thread
// that owns the device; the map's lock is taken for each lookup.
class GlesDeviceTextures
{
public:
    explicit GlesDeviceTextures(GlesLayer& layer);
    ~GlesDeviceTextures();
    GlesDeviceTextures(const GlesDeviceTextures&) = delete;
    GlesDeviceTextures& operator=(const GlesDeviceTextures&) = delete;

    void BindTextureToUnit(GLuint texture, GLenum target, int32_t unit, int32_t samplerKey);
    // Unknown identifiers bind texture 0 to GL_TEXTURE_2D.
    void SetTextures(int32_t count, const GfxTextureParam* textures);
    // Dimensions 2 to 6 only.
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& sampling);
    void RegisterNativeTexture(TextureID texture, GLuint name, int32_t dimension);
    void UnregisterNativeTexture(TextureID texture);

    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height,
                         GraphicsFormat format, int32_t mipCount);
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint64_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
                                int32_t width, int32_t height, GraphicsFormat format);
    void UploadTextureCube(TextureID texture, const uint8_t* data, uint64_t faceSize, int32_t size, GraphicsFormat format, int32_t mipCount);
    void UploadTexture3D(TextureID texture, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height, int32_t depth,
                         GraphicsFormat format, int32_t mipCount);
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceSize, int32_t width, int32_t height, int32_t slices,
                              GraphicsFormat format, int32_t mipCount);
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceSize, int32_t size, int32_t cubes,
                                GraphicsFormat format, int32_t mipCount);
    void DeleteTexture(TextureID texture);
    void GenerateMips(TextureID texture);

    // Errors name the missing texture or the differing format groups and copy nothing.
    void CopyTexture(TextureID source, TextureID destination);
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                           int32_t destinationMip);
    void CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y, int32_t width, int32_t height,
                         TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY);

    // The tile size: width in the low 32 bits, height in the high; (1, 1)
    // when the device has no sparse textures or the size does not fit.
    uint64_t CreateSparseTexture(TextureID texture, int32_t width, int32_t height, GraphicsFormat format, int32_t mipCount);
    // Null data decommits the tile.
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data);

    // Forgets what the units hold, after GL's bindings were reset: the next
    // binding of every unit and sampler reaches GL.
    void InvalidateUnits();

    // The record of the identifier, null when it has none.
    static GlesTexture* Find(TextureID texture);
    GLuint GetUnitTexture(int32_t unit) const { return unit >= 0 && unit < kGlesMaxTextureUnits ? m_Units[unit].name : 0; }
    int32_t GetUnitsInUse() const { return m_UnitsInUse; }

private:
    struct Unit
    {
        GLuint name;
        int32_t samplerKey;
        GLenum target;
    };
    struct SparseRegistry;

    GlesTexture& GetOrCreate(TextureID texture, GLenum target);
    // dataSize bounds every read of data; sliceSize steps from one face or slice to the next.
    void UploadLevels(GlesTexture& record, GraphicsFormat format, const uint8_t* data, uint64_t dataSize, uint64_t sliceSize, int32_t width,
                      int32_t height, int32_t depth, int32_t mipCount);
    bool FindCopyPair(TextureID source, TextureID destination, GlesTexture*& sourceRecord, GlesTexture*& destinationRecord) const;

    GlesLayer& m_Layer;
    Unit m_Units[kGlesMaxTextureUnits];
    int32_t m_ActiveUnit;
    int32_t m_UnitsInUse;
    GLuint m_Samplers[kGlesSamplerKeyCount];
    SparseRegistry* m_Sparse;
};
