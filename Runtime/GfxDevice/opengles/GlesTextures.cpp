/*
 * Allocates, fills, copies and deletes textures and samplers through the GL entry points in m_Api.
 * Most work on a named texture is bracketed by BindForOperation and RestoreBinding, while the
 * sparse, sampling and swizzle methods act on the texture the caller has already bound to the
 * target. m_Textures mirrors the binding of each unit and must change together with GL's, because
 * binds are skipped by comparing with it. The flags of a format's row choose between immutable
 * storage and levels defined one by one, and allocation and upload must follow the same choice.
 */
#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

#ifndef GL_TEXTURE_LOD_BIAS
#define GL_TEXTURE_LOD_BIAS 0x8501
#endif
#ifndef GL_VIRTUAL_PAGE_SIZE_X_ARB
#define GL_VIRTUAL_PAGE_SIZE_X_ARB 0x9195
#define GL_VIRTUAL_PAGE_SIZE_Y_ARB 0x9196
#define GL_TEXTURE_SPARSE_ARB 0x91A6
#define GL_NUM_SPARSE_LEVELS_ARB 0x91AA
#endif

namespace
{
// These must match what GetTargetDimension returns; plain 2D is compared as the literal 2 below.
constexpr int32_t kTexDim3DValue = 3;
constexpr int32_t kTexDimCubeValue = 4;
constexpr int32_t kTexDim2DArrayValue = 5;
constexpr int32_t kTexDimCubeArrayValue = 6;

// Chooses the 3D entry points. Cube maps are left out because their faces are addressed through
// six 2D targets.
bool IsLayeredDimension(int32_t dimension)
{
    return dimension == kTexDim3DValue || dimension == kTexDim2DArrayValue || dimension == kTexDimCubeArrayValue;
}

// The largest block dimension; 1 for formats without blocks.
int32_t TextureBlockExtent(GraphicsFormat format)
{
    const FormatDesc& desc = GetDesc(format);
    if ((desc.flags & kFormatFlagCompressed) == 0)
        return 1;
    return std::max<int32_t>({1, desc.blockWidth, desc.blockHeight, desc.blockDepth});
}

// Counts the halvings down to 1: an extent of 4 gives 3 (4, 2, 1) and 12 gives 4 (12, 6, 3, 1).
// Zero or less gives 1.
int32_t MipCountOfExtent(int32_t extent)
{
    int32_t count = 1;
    while (extent > 1)
    {
        extent >>= 1;
        ++count;
    }
    return count;
}

// A tile of -1 accepts any size. A tile of 0, which is also what remains if the query wrote
// nothing, is refused before the modulo could divide by it.
bool TileFits(int32_t size, int32_t tile)
{
    if (tile == -1)
        return true;
    return tile != 0 && size % tile == 0;
}
} // namespace

// Returns the old binding by value, so the caller can hand it to RestoreBinding after the record
// has changed. The active unit must stay the same in between, because the restore goes to
// whichever unit is active then.
GlesLayer::TextureBinding GlesLayer::BindForOperation(GLuint texture, GLenum target)
{
    if (m_ActiveTextureUnit < 0)
        ActivateTextureUnit(0);
    const TextureBinding previous = m_Textures[m_ActiveTextureUnit];
    BindTextureOnActiveUnit(texture, target);
    return previous;
}

void GlesLayer::RestoreBinding(const TextureBinding& previous)
{
    BindTextureOnActiveUnit(previous.name, previous.target);
}

// With caching on, a bind is skipped when the unit's record already has this name. The record is
// updated even with caching off, since BindForOperation reads it for the later restore.
void GlesLayer::BindTextureOnActiveUnit(GLuint texture, GLenum target)
{
    if (m_ActiveTextureUnit < 0)
        ActivateTextureUnit(0);
    TextureBinding& binding = m_Textures[m_ActiveTextureUnit];
    if (m_Caching && binding.name == texture)
        return;
    m_Api.glBindTexture(target, texture);
    binding = TextureBinding{texture, target};
}

GLuint GlesLayer::GenTexture()
{
    GLuint name = 0;
    m_Api.glGenTextures(1, &name);
    return name;
}

GLuint GlesLayer::CreateTexture(GLenum target, GraphicsFormat format, int32_t mipCount, int32_t width, int32_t height, int32_t depth)
{
    const GLuint name = GenTexture();
    AllocateTextureStorage(name, target, format, mipCount, width, height, depth);
    return name;
}

// Returns the number of usable levels, which can be lower than mipCount for block formats. The
// texture's previous binding is put back on both ways out.
int32_t GlesLayer::AllocateTextureStorage(GLuint texture, GLenum target, GraphicsFormat format, int32_t mipCount, int32_t width,
                                          int32_t height, int32_t depth)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t dimension = GetTranslation().GetTargetDimension(target);
    const GlesTextureFormat& row = GetTextureFormat(format);

    int32_t levels = mipCount;
    if (mipCount >= 2)
    {
        // Levels smaller than a block are not counted. With 4x4 blocks blockMips is 3, so 9 levels
        // of a 256 texel texture become 9 - 3 + 1 = 7, ending at 4 texels. Formats without blocks
        // have blockMips 1 and keep all levels.
        const int32_t blockMips = MipCountOfExtent(TextureBlockExtent(format));
        levels = blockMips > mipCount ? 1 : mipCount - blockMips + 1;
    }
    // Where GL_TEXTURE_MAX_LEVEL exists the full chain is allocated and sampling is limited to the
    // usable levels below. Without it nothing could hide the extra levels, so they are not
    // allocated.
    const int32_t storageLevels = gles.hasTextureMaxLevel ? mipCount : levels;

    const TextureBinding previous = BindForOperation(texture, target);
    if (gles.hasTextureStorage)
    {
        GLint immutable = 0;
        // Immutable storage cannot be specified twice; GL would raise an error. Such a texture
        // keeps its storage and its parameters.
        m_Api.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable != 0)
        {
            RestoreBinding(previous);
            return levels;
        }
    }

    // GL's default minification filter uses mipmaps, which would leave a texture with a single
    // defined level incomplete.
    m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (gles.hasBaseMipLevel)
        m_Api.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    if (gles.hasTextureMaxLevel)
        m_Api.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    // The row's flag decides here, not the capability, because some rows go without immutable
    // storage on contexts that support it. glTexStorage2D on a cube target allocates all six faces
    // at once.
    if ((row.flags & kGlesTextureFormatImmutable) != 0)
    {
        if (IsLayeredDimension(dimension))
            m_Api.glTexStorage3D(target, storageLevels, row.internalFormat, width, height, depth);
        else
            m_Api.glTexStorage2D(target, storageLevels, row.internalFormat, width, height);
    }
    else
    {
        if (IsCompressedFormat(format))
        {
            if (dimension == kTexDimCubeValue)
                for (GLenum face = 0; face < 6; ++face)
                    m_Api.glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, row.internalFormat, width, height, 0, 0, nullptr);
            else if (dimension == 2)
                m_Api.glCompressedTexImage2D(target, 0, row.internalFormat, width, height, 0, 0, nullptr);
            else if (IsLayeredDimension(dimension))
                m_Api.glCompressedTexImage3D(target, 0, row.internalFormat, width, height, depth, 0, 0, nullptr);
        }
        else
        {
            // ES 2.0 requires the internal format to equal the upload format, so a sized GL_RGBA8
            // row is passed as GL_RGBA.
            const GLint internal = static_cast<GLint>(m_Level == kGfxLevelES2 ? row.format : row.internalFormat);
            if (dimension == kTexDimCubeValue)
                for (GLenum face = 0; face < 6; ++face)
                    m_Api.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internal, width, height, 0, row.format, row.type, nullptr);
            else if (dimension == 2)
                m_Api.glTexImage2D(target, 0, internal, width, height, 0, row.format, row.type, nullptr);
            else if (IsLayeredDimension(dimension))
                m_Api.glTexImage3D(target, 0, internal, width, height, depth, 0, row.format, row.type, nullptr);
        }
        // The calls above name level 0 only. For uncompressed textures this defines the rest of
        // the chain, so it has to follow them while the texture is still bound.
        if (mipCount >= 2)
            m_Api.glGenerateMipmap(target);
    }
    RestoreBinding(previous);
    return levels;
}

// The caller must have bound a new texture to target. On failure the tile sizes are still written,
// for the caller to inspect, but sparseLevels is left untouched and no storage is made.
bool GlesLayer::CreateSparseTexture(GLenum target, GraphicsFormat format, int32_t levels, int32_t width, int32_t height, int32_t& tileWidth,
                                    int32_t& tileHeight, int32_t& sparseLevels)
{
    const GLenum internal = GetTextureFormat(format).internalFormat;
    tileWidth = tileHeight = 0;
    m_Api.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &tileWidth);
    m_Api.glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &tileHeight);
    if (!TileFits(width, tileWidth) || !TileFits(height, tileHeight))
    {
        const core::string message = FormatString(
            "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to create texture of size %ix%i",
            tileWidth, tileHeight, width, height);
        LogMessageWithLocation(message, 0, "", 0, kLogModeError);
        return false;
    }
    // Must precede glTexStorage2D, which fixes whether the storage is sparse.
    m_Api.glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, 1);
    m_Api.glTexStorage2D(target, levels, internal, width, height);
    sparseLevels = 0;
    m_Api.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
    // Levels from sparseLevels on form the mip tail, which GL commits as one unit, so committing
    // its first level backs all of it. With width 4096 and sparseLevels 5 that level is 4096 >> 5
    // = 128 wide. Levels before the tail stay uncommitted.
    if (sparseLevels < levels)
        CommitTexturePages(target, sparseLevels, 0, 0, 0, std::max(1, width >> sparseLevels), std::max(1, height >> sparseLevels), 1, true);
    return true;
}

// Acts on the bound texture. Without the entry point it does nothing and reports nothing.
void GlesLayer::CommitTexturePages(GLenum target, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
                                   int32_t depth, bool commit)
{
    if (m_Api.glTexPageCommitmentARB != nullptr)
        m_Api.glTexPageCommitmentARB(target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

// Overwrites the caller's name with kGlesInvalidName, so a second call returns at once.
void GlesLayer::DeleteTexture(GLuint& texture)
{
    if (texture == 0 || texture == kGlesInvalidName)
        return;
    // Unbinding may switch units, so the active one is put back afterwards. The records have to be
    // cleared because GL can hand out the same name again, and a stale record would make the
    // cached bind skip the new texture.
    const int32_t active = m_ActiveTextureUnit;
    for (int32_t unit = 0; unit < kGlesMaxTextureUnits; ++unit)
        if (m_Textures[unit].name == texture)
            BindTexture(unit, 0, m_Textures[unit].target);
    if (active >= 0)
        ActivateTextureUnit(active);
    m_Api.glDeleteTextures(1, &texture);
    texture = kGlesInvalidName;
}

GLenum GlesLayer::GetTextureTarget(int32_t dimension, GLuint) const
{
    return GetGLTextureTarget(dimension);
}

void GlesLayer::SetTextureBuffer(GLuint texture, GraphicsFormat format, GLuint buffer)
{
    const TextureBinding previous = BindForOperation(texture, GL_TEXTURE_BUFFER);
    if (m_Api.glTexBufferEXT != nullptr)
        m_Api.glTexBufferEXT(GL_TEXTURE_BUFFER, GetTextureFormat(format).internalFormat, buffer);
    RestoreBinding(previous);
}

// Sets state on the texture bound to target. Parameters a capability rules out keep the value they
// had.
void GlesLayer::SetTextureSampling(GLenum target, const GfxTextureSamplingParams& sampling, int32_t sRGBDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_S, GetGLWrapMode(sampling.wrapU, caps.hasMirrorOnce));
    m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_T, GetGLWrapMode(sampling.wrapV, caps.hasMirrorOnce));
    if (caps.has3DTexture)
        m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_R, GetGLWrapMode(sampling.wrapW, caps.hasMirrorOnce));
    m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GetGLMagFilter(sampling.filter));
    m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GetGLMinFilter(sampling.filter, sampling.hasMips));
    // GL rejects an anisotropy below 1, so such levels are skipped. Larger ones are clamped: 16
    // with a maximum of 8 sets 8.
    if (sampling.anisoLevel >= 1 && caps.hasAnisoFilter)
        m_Api.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(sampling.anisoLevel, caps.maxAnisoLevel));
    if (caps.hasMipLevelBias)
        m_Api.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, sampling.mipBias);
    if (caps.hasNativeShadowMap)
    {
        // Mode 1 samples raw depth and mode 0 compares against the reference. Other values leave
        // the comparison state as it was.
        if (sampling.shadowSamplingMode == 1)
            m_Api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (sampling.shadowSamplingMode == 0)
        {
            m_Api.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_Api.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.gles.hasSRGBDecode)
        m_Api.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GetGLSRGBDecode(static_cast<uint32_t>(sRGBDecode)));
}

// Sets the channels one by one, because OpenGL ES has no combined swizzle parameter.
void GlesLayer::SetTextureSwizzle(GLenum target, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GetGLSwizzle(red));
    m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GetGLSwizzle(green));
    m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GetGLSwizzle(blue));
    m_Api.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GetGLSwizzle(alpha));
}

// Writes one whole level of a face, a layer or a volume. faceOrLayer picks the cube face or array
// layer and is ignored for 3D textures, which start at slice 0.
void GlesLayer::UploadTextureImage(GLuint texture, GLenum target, int32_t faceOrLayer, GraphicsFormat format, int32_t level, int32_t width,
                                   int32_t height, int32_t depth, uint32_t imageSize, const void* data)
{
    const int32_t dimension = GetTranslation().GetTargetDimension(target);
    const GlesTextureFormat& row = GetTextureFormat(format);
    const bool compressed = IsCompressedFormat(format);
    const TextureBinding previous = BindForOperation(texture, target);
    // Faces are consecutive enums from positive X, so faceOrLayer 3 addresses negative Y. It must
    // lie in 0 to 5 for cube maps.
    const GLenum imageTarget = dimension == kTexDimCubeValue ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(faceOrLayer) : target;
    const bool arrayLike = dimension == kTexDim2DArrayValue || dimension == kTexDimCubeArrayValue;
    const GLint z = dimension == kTexDim3DValue ? 0 : faceOrLayer;
    const auto subImage3D = [&] {
        m_Api.glTexSubImage3D(imageTarget, level, 0, 0, z, width, height, depth, row.format, row.type, data);
    };
    // Immutable levels can be written only with sub-image calls; GL refuses to define them again.
    if ((row.flags & kGlesTextureFormatImmutable) != 0)
    {
        if (compressed)
        {
            if (arrayLike)
                m_Api.glCompressedTexSubImage3D(imageTarget, level, 0, 0, faceOrLayer, width, height, depth, row.internalFormat,
                                                static_cast<GLsizei>(imageSize), data);
            else
                m_Api.glCompressedTexSubImage2D(imageTarget, level, 0, 0, width, height, row.internalFormat, static_cast<GLsizei>(imageSize),
                                                data);
        }
        else if (IsLayeredDimension(dimension))
            subImage3D();
        else
            m_Api.glTexSubImage2D(imageTarget, level, 0, 0, width, height, row.format, row.type, data);
    }
    else if (compressed)
    {
        if (dimension == 2 || dimension == kTexDimCubeValue)
            m_Api.glCompressedTexImage2D(imageTarget, level, row.internalFormat, width, height, 0, static_cast<GLsizei>(imageSize), data);
        else if (IsLayeredDimension(dimension))
        {
            // Contexts without immutable storage have no layered textures in
            // practice; define the level, then write the layer into it.
            if (faceOrLayer == 0)
                m_Api.glCompressedTexImage3D(imageTarget, level, row.internalFormat, width, height, depth, 0, 0, nullptr);
            // Layer 0 has to be uploaded first, since the definition above runs for it alone.
            // Uploading it again redefines the level and drops the layers already written.
            m_Api.glCompressedTexSubImage3D(imageTarget, level, 0, 0, z, width, height, 1, row.internalFormat, static_cast<GLsizei>(imageSize),
                                            data);
        }
    }
    else
    {
        const GLint internal = static_cast<GLint>(m_Level == kGfxLevelES2 ? row.format : row.internalFormat);
        // Array layers go into a level that must already exist from AllocateTextureStorage, as
        // defining it again would discard the other layers. The other shapes arrive as a whole
        // image, so their level can simply be redefined.
        if (arrayLike)
            subImage3D();
        else if (dimension == kTexDim3DValue)
            m_Api.glTexImage3D(imageTarget, level, internal, width, height, depth, 0, row.format, row.type, data);
        else
            m_Api.glTexImage2D(imageTarget, level, internal, width, height, 0, row.format, row.type, data);
    }
    RestoreBinding(previous);
}

// The level must already be defined. For compressed formats x and y have to lie on block
// boundaries. z and depth are used for uncompressed 3D textures only.
void GlesLayer::UploadTextureSubImage(GLuint texture, GLenum target, GraphicsFormat format, int32_t level, int32_t x, int32_t y, int32_t z,
                                      int32_t width, int32_t height, int32_t depth, uint32_t imageSize, const void* data)
{
    const GlesTextureFormat& row = GetTextureFormat(format);
    const TextureBinding previous = BindForOperation(texture, target);
    if (IsCompressedFormat(format))
        m_Api.glCompressedTexSubImage2D(target, level, x, y, width, height, row.internalFormat, static_cast<GLsizei>(imageSize), data);
    else if (GetTranslation().GetTargetDimension(target) == kTexDim3DValue)
        m_Api.glTexSubImage3D(target, level, x, y, z, width, height, depth, row.format, row.type, data);
    else
        m_Api.glTexSubImage2D(target, level, x, y, width, height, row.format, row.type, data);
    RestoreBinding(previous);
}

void GlesLayer::CopyTextureImage(GLuint source, GLenum sourceTarget, int32_t sourceLayer, int32_t sourceLevel, int32_t sourceX,
                                 int32_t sourceY, int32_t sourceZ, GLuint destination, GLenum destinationTarget, int32_t destinationLayer,
                                 int32_t destinationLevel, int32_t destinationX, int32_t destinationY, int32_t destinationZ, int32_t layerCount,
                                 int32_t levelCount, int32_t width, int32_t height, int32_t depth)
{
    // Returns without copying or logging where the context cannot copy images, so callers must
    // check support beforehand if they need the result.
    if (GetGraphicsCaps().copyTextureSupport == 0 || m_Api.glCopyImageSubData == nullptr)
        return;
    const bool source3D = sourceTarget == GL_TEXTURE_3D;
    const bool destination3D = destinationTarget == GL_TEXTURE_3D;
    for (int32_t layer = 0; layer < layerCount; ++layer)
        for (int32_t level = 0; level < levelCount; ++level)
        {
            // 3D textures are addressed by slice and others by layer. With depth 1, sourceLayer 2
            // and layerCount 3 the passes read layers 2, 3 and 4.
            const GLint sz = (source3D ? sourceZ : sourceLayer) + layer;
            const GLint dz = (destination3D ? destinationZ : destinationLayer) + layer;
            // Depth shrinks with the level only in a 3D destination; array layers do not. The
            // lower limit of 1 keeps small levels from becoming empty.
            const GLsizei d = destination3D ? std::max(1, depth >> level) : depth;
            m_Api.glCopyImageSubData(source, sourceTarget, sourceLevel + level, sourceX, sourceY, sz, destination, destinationTarget,
                                     destinationLevel + level, destinationX, destinationY, dz, std::max(1, width >> level),
                                     std::max(1, height >> level), d);
        }
}

// The new levels are computed from the base level, so that one must be uploaded first.
void GlesLayer::GenerateMipmaps(GLuint texture, GLenum target)
{
    const TextureBinding previous = BindForOperation(texture, target);
    m_Api.glGenerateMipmap(target);
    RestoreBinding(previous);
}

// While bound to a unit, a sampler overrides the texture's own sampling state. Mip bias, depth
// comparison and sRGB decoding are not set here and keep GL's defaults.
GLuint GlesLayer::CreateSampler(int32_t filter, int32_t wrapU, int32_t wrapV, int32_t wrapW, int32_t anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    m_Api.glGenSamplers(1, &sampler);
    m_Api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GetGLWrapMode(static_cast<uint32_t>(wrapU), caps.hasMirrorOnce));
    m_Api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GetGLWrapMode(static_cast<uint32_t>(wrapV), caps.hasMirrorOnce));
    if (caps.has3DTexture)
        m_Api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GetGLWrapMode(static_cast<uint32_t>(wrapW), caps.hasMirrorOnce));
    m_Api.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GetGLMagFilter(static_cast<uint32_t>(filter)));
    // Passing false asks for a filter without mipmaps, whatever texture the sampler is later used
    // with.
    m_Api.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GetGLMinFilter(static_cast<uint32_t>(filter), false));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        m_Api.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisoLevel));
    return sampler;
}

// Invalidates the caller's name as DeleteTexture does, but does not touch the texture binding
// records.
void GlesLayer::DeleteSampler(GLuint& sampler)
{
    if (sampler == 0 || sampler == kGlesInvalidName)
        return;
    m_Api.glDeleteSamplers(1, &sampler);
    sampler = kGlesInvalidName;
}
