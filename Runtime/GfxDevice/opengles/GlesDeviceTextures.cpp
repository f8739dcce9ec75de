/*
 * Keeps the GL textures behind the engine's texture ids: it creates, fills, binds, copies and
 * deletes them. TextureIdMap leads from an id to a GlesTexture record with the GL name, target,
 * format and size, which uploads write and copies later read. Whole-texture uploads meet in
 * UploadLevels, which converts formats that cannot be sampled and fills missing levels with zeros.
 * Binding goes through BindTextureToUnit, which remembers the state of each unit to save GL calls;
 * after other code has changed bindings, InvalidateUnits must run before the next bind. Sparse
 * textures have a second registry with their tile sizes.
 */
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Tested against shaderCaps in BindTextureToUnit, which leaves sampler objects alone when the bit
// is missing.
constexpr uint32_t kComputeShaderCapsBit = 0x4000;

// What UploadSparseTextureTile needs to place a tile: the size of level 0, the tile size in
// texels, and committedLevels, the number of levels whose pages are committed tile by tile.
struct SparseTextureEntry
{
    int32_t width, height, tileWidth, tileHeight, committedLevels;
    GraphicsFormat format;
};

// Conversion space for one level, from the temporary allocator. It starts
// cleared and is cleared again when a conversion fails (a compressed format
// without a decoder, a format the image code does not handle), so such a
// level uploads as zeros, never as whatever the allocator held.
class TemporaryLevel
{
public:
    // A size of 0 is raised to 1, so there is a real block behind the pointer in that case too.
    explicit TemporaryLevel(uint64_t size)
        : m_Size(std::max<uint64_t>(size, 1)), m_Data(static_cast<uint8_t*>(KESTU_MALLOC(kMemTempAlloc, m_Size)))
    {
        Clear();
    }
    ~TemporaryLevel() { KESTU_FREE(kMemTempAlloc, m_Data); }
    // The destructor frees the block, so a copy would free it a second time.
    TemporaryLevel(const TemporaryLevel&) = delete;
    TemporaryLevel& operator=(const TemporaryLevel&) = delete;
    uint8_t* Get() const { return m_Data; }
    void Clear() { std::memset(m_Data, 0, static_cast<size_t>(m_Size)); }

private:
    // Must stay declared before m_Data: members are initialised in declaration order, and the
    // allocation of m_Data reads m_Size.
    uint64_t m_Size;
    uint8_t* m_Data;
};

void ReportCopyError(const char* message, int32_t line)
{
    LogMessageWithLocation(message, 0, "", line, kLogModeError);
}
} // namespace

// A std::map keeps references to its entries valid while others are added, and CreateSparseTexture
// holds such a reference while it works.
struct GlesDeviceTextures::SparseRegistry
{
    std::map<TextureID, SparseTextureEntry> entries;
};

// The unit cache starts from GL's defaults, with no texture and no sampler object bound. The
// active unit of -1 matches no real unit, so the first bind activates its unit explicitly.
GlesDeviceTextures::GlesDeviceTextures(GlesLayer& layer)
    : m_Layer(layer), m_Units(), m_ActiveUnit(-1), m_UnitsInUse(0), m_Samplers(), m_Sparse(KESTU_NEW(SparseRegistry, kMemGfxDevice)())
{
    for (Unit& unit : m_Units)
        unit = Unit{0, kGlesNoSamplerKey, GL_TEXTURE_2D};
}

// Frees the cached sampler objects and the sparse registry. Texture records belong to TextureIdMap
// and go through DeleteTexture or UnregisterNativeTexture.
GlesDeviceTextures::~GlesDeviceTextures()
{
    for (GLuint& sampler : m_Samplers)
        m_Layer.DeleteSampler(sampler);
    KESTU_DELETE(m_Sparse, kMemGfxDevice);
}

// Null means the id has no record. The map stores untyped pointers, so what is registered for
// these ids has to be a GlesTexture.
GlesTexture* GlesDeviceTextures::Find(TextureID texture)
{
    return static_cast<GlesTexture*>(TextureIdMap::QueryNativeTexture(texture));
}

// Fills in what is missing in two steps, first the record and then the GL name, since a record can
// exist with name 0.
GlesTexture& GlesDeviceTextures::GetOrCreate(TextureID texture, GLenum target)
{
    GlesTexture* record = Find(texture);
    if (record == nullptr)
    {
        record = KESTU_NEW(GlesTexture, kMemGfxDevice)();
        record->name = 0;
        record->target = GL_TEXTURE_2D;
        TextureIdMap::UpdateTexture(texture, record);
    }
    if (record->name == 0)
    {
        // The target is set together with a new name. A texture that already has a name keeps its
        // target and the argument is ignored, because GL ties a texture to the target it was first
        // bound to.
        record->name = m_Layer.GenTexture();
        record->target = target;
    }
    return *record;
}

// Forgets the cached state when GL's bindings may have changed elsewhere. The unknown sampler key
// differs from the no-sampler key, so a bind that asks for no sampler still reaches GL.
void GlesDeviceTextures::InvalidateUnits()
{
    for (Unit& unit : m_Units)
        unit = Unit{0, kGlesUnknownSamplerKey, GL_TEXTURE_2D};
    m_ActiveUnit = -1;
    // With the count at 0, the next bind goes to GL even if its name equals the one in the slot.
    m_UnitsInUse = 0;
}

// Binds a texture and, where supported, a sampler object to a unit, leaving out calls that would
// change nothing. Units out of range are ignored.
void GlesDeviceTextures::BindTextureToUnit(GLuint texture, GLenum target, int32_t unit, int32_t samplerKey)
{
    if (unit < 0 || unit >= kGlesMaxTextureUnits)
        return;
    // Done even if the bind itself turns out to be redundant, as callers go on to change the
    // texture through the active unit.
    if (unit != m_ActiveUnit)
    {
        m_Layer.ActivateTextureUnit(unit);
        m_ActiveUnit = unit;
    }
    Unit& slot = m_Units[unit];
    // A bound sampler object overrides the sampling state of the texture. A key outside the valid
    // range, such as the no-sampler key, binds sampler 0, and the texture's own state applies
    // again.
    if (samplerKey != slot.samplerKey && (GetGraphicsCaps().shaderCaps & kComputeShaderCapsBit) != 0)
    {
        GLuint sampler = 0;
        if (samplerKey >= 0 && samplerKey < kGlesSamplerKeyCount)
        {
            GLuint& cached = m_Samplers[samplerKey];
            // Samplers are made on first use and then shared by everything with the same key. The
            // key holds four 2-bit fields, lowest first: key 27 is binary 00 01 10 11 and passes
            // 3, 2, 1 and 0.
            if (cached == 0)
                cached = m_Layer.CreateSampler(samplerKey & 3, (samplerKey >> 2) & 3, (samplerKey >> 4) & 3, (samplerKey >> 6) & 3, 0);
            sampler = cached;
        }
        m_Layer.BindSampler(unit, sampler);
        slot.samplerKey = samplerKey;
    }
    // A unit used for the first time since a reset is bound without comparing names, because the
    // slot's 0 is an assumption then. Later binds of the same name return early.
    if (unit >= m_UnitsInUse)
        m_UnitsInUse = unit + 1;
    else if (slot.name == texture)
        return;
    m_Layer.BindTextureOnActiveUnit(texture, target);
    slot.name = texture;
    slot.target = target;
}

// An id without a record binds texture 0, so that the unit does not go on showing the texture
// bound before.
void GlesDeviceTextures::SetTextures(int32_t count, const GfxTextureParam* textures)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const GlesTexture* record = Find(textures[i].textureID);
        if (record != nullptr)
            BindTextureToUnit(record->name, record->target, textures[i].textureIndex, kGlesNoSamplerKey);
        else
            BindTextureToUnit(0, GL_TEXTURE_2D, textures[i].textureIndex, kGlesNoSamplerKey);
    }
}

void GlesDeviceTextures::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& sampling)
{
    if (sampling.dimension < kTexDim2D || sampling.dimension > kTexDimCubeArray)
        return;
    // Creates the GL texture if the id is new, which allows sampling to be set before the first
    // upload.
    GlesTexture& record = GetOrCreate(texture, m_Layer.GetTextureTarget(sampling.dimension, 0));
    // SetTextureSampling gets a target and no name, so the texture has to be bound on the active
    // unit first.
    BindTextureToUnit(record.name, record.target, 0, kGlesNoSamplerKey);
    m_Layer.SetTextureSampling(record.target, sampling, sampling.colorSpace == 1 ? 1 : 0);
}

// Puts a GL texture made elsewhere behind an id. If the id already has a record, the record is
// pointed at the new name and the former GL texture is not deleted.
void GlesDeviceTextures::RegisterNativeTexture(TextureID texture, GLuint name, int32_t dimension)
{
    GlesTexture* record = Find(texture);
    if (record == nullptr)
    {
        record = KESTU_NEW(GlesTexture, kMemGfxDevice)();
        TextureIdMap::UpdateTexture(texture, record);
    }
    record->name = name;
    record->target = m_Layer.GetTextureTarget(dimension, name);
}

// Drops the record but leaves the GL texture alive, as it belongs to whoever registered it.
// DeleteTexture is the one that deletes both.
void GlesDeviceTextures::UnregisterNativeTexture(TextureID texture)
{
    GlesTexture* record = Find(texture);
    if (record == nullptr)
        return;
    TextureIdMap::RemoveTexture(texture);
    KESTU_DELETE(record, kMemGfxDevice);
}

// Expects the images (faces or slices) one after another, sliceSize bytes apart, each with its
// levels from largest to smallest. Single-image callers pass a sliceSize of 0. Null data is
// allowed and gives cleared levels.
void GlesDeviceTextures::UploadLevels(GlesTexture& record, GraphicsFormat format, const uint8_t* data, uint64_t dataSize, uint64_t sliceSize,
                                      int32_t width, int32_t height, int32_t depth, int32_t mipCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    BindTextureToUnit(record.name, record.target, 0, kGlesNoSamplerKey);

    // The format GL receives can differ from that of the data. A result of 0 is replaced by format
    // 8, so the steps below have a format to work with.
    GraphicsFormat uploadFormat = caps.GetSampleCompatibleFormat(format);
    if (uploadFormat == 0)
        uploadFormat = 8;
    const bool convert = uploadFormat != format;
    if (!convert && caps.gles.hasTextureSwizzle)
    {
        const FormatDesc& desc = GetDesc(format);
        m_Layer.SetTextureSwizzle(record.target, desc.components[0], desc.components[1], desc.components[2], desc.components[3]);
    }
    // The record describes what GL holds, not what the caller passed. FindCopyPair relies on this
    // when it compares block sizes.
    record.format = uploadFormat;
    record.width = width;
    record.height = height;
    record.depth = depth;
    record.internalFormat = m_Layer.GetTextureFormat(uploadFormat).internalFormat;
    if (convert && IsCompressedFormat(format))
        WarnFormatNotSupported(format);

    const bool cube = record.target == GL_TEXTURE_CUBE_MAP;
    const bool volume = record.target == GL_TEXTURE_3D;
    const bool layered = record.target == GL_TEXTURE_2D_ARRAY || record.target == GL_TEXTURE_CUBE_MAP_ARRAY;
    // Never more levels than the size has: the shifts below stay under 32.
    int32_t levels = std::clamp(mipCount, 1, CalculateMipMapCount3D(width, height, volume ? depth : 1));
    // These kinds get their storage before any level is uploaded. The count returned replaces the
    // requested one, so that the loops below and the record agree with the storage.
    if (volume || layered || (m_Layer.GetTextureFormat(uploadFormat).flags & kGlesTextureFormatImmutable) != 0)
        levels = m_Layer.AllocateTextureStorage(record.name, record.target, uploadFormat, levels, width, height, depth);
    record.mipCount = levels;
    // Cube callers pass a depth of 1. CopyTexture reads depth as the number of layers, so six is
    // stored for the faces.
    if (cube)
        record.depth = 6;

    // A 3D texture's level is one image of all its slices; faces and array
    // slices are images of their own.
    const int32_t images = cube ? 6 : layered ? depth : 1;
    // Zeros for every level the given bytes do not cover: storage made from
    // null data holds whatever the driver leaves there. Level 0 is the
    // largest, so one block serves them all.
    std::unique_ptr<TemporaryLevel> zeros;
    for (int32_t image = 0; image < images; ++image)
    {
        // Every image starts at its own offset, whatever happened to the one before: with a
        // sliceSize of 1000, image 2 starts at byte 2000. An offset at or past the end leaves it
        // without a source.
        uint64_t consumed = static_cast<uint64_t>(image) * sliceSize;
        const uint8_t* source = data != nullptr && consumed < dataSize ? data + consumed : nullptr;
        for (int32_t level = 0; level < levels; ++level)
        {
            // The shift reaches 0 on the short side of an oblong texture, hence the minimum of 1:
            // at 16 by 4, level 3 is 2 by 1. Depth shrinks for volumes alone, not for array
            // slices.
            const int32_t w = std::max(1, width >> level);
            const int32_t h = std::max(1, height >> level);
            const int32_t d = volume ? std::max(1, depth >> level) : 1;
            // sourceSize measures the step through the given data, uploadSize what goes to GL.
            // Take a 4 by 4 texture at 4 bytes per texel, with levels of 64, 16 and 4 bytes: if 80
            // bytes are given, levels 0 and 1 come from the data and level 2 is cleared.
            const uint64_t sourceSize = ComputeTextureSize(w, h, d, format);
            const uint64_t uploadSize = ComputeTextureSize(w, h, d, uploadFormat);
            // A level the given bytes do not cover uploads cleared, never read past the data.
            if (source != nullptr && sourceSize > dataSize - consumed)
                source = nullptr;
            // Once the data runs out, the source stays null for the remaining levels of this
            // image.
            if (source == nullptr)
            {
                if (zeros == nullptr)
                    zeros = std::make_unique<TemporaryLevel>(ComputeTextureSize(width, height, volume ? depth : 1, uploadFormat));
                m_Layer.UploadTextureImage(record.name, record.target, image, uploadFormat, level, w, h, d, static_cast<uint32_t>(uploadSize),
                                           zeros->Get());
            }
            else if (convert)
            {
                // Sized in the upload format and freed at the end of this level, so the layer must
                // be done with the bytes when the upload call returns.
                TemporaryLevel converted(uploadSize);
                bool convertedAll = true;
                // Compressed volumes are converted one slice at a time, with the slice offsets
                // computed separately for the source and the target format. The loop stops at the
                // first slice that fails.
                if (IsCompressedFormat(format))
                    for (int32_t slice = 0; slice < d && convertedAll; ++slice)
                        convertedAll = ConvertImages(format, source + slice * ComputeMipmapSize(w, h, format), uploadFormat,
                                                     converted.Get() + slice * ComputeMipmapSize(w, h, uploadFormat), w, h, 1);
                else
                    convertedAll = ConvertImages(format, source, uploadFormat, converted.Get(), w, h, d);
                // Uploaded cleared; the texture classes log which texture it is, by name.
                if (!convertedAll)
                    converted.Clear();
                m_Layer.UploadTextureImage(record.name, record.target, image, uploadFormat, level, w, h, d, static_cast<uint32_t>(uploadSize),
                                           converted.Get());
            }
            else
                m_Layer.UploadTextureImage(record.name, record.target, image, uploadFormat, level, w, h, d, static_cast<uint32_t>(uploadSize),
                                           source);
            // Both advance by the size in the source format even after a conversion, as they track
            // the caller's data. They must move together, since the range check subtracts consumed
            // from dataSize.
            if (source != nullptr)
            {
                source += sourceSize;
                consumed += sourceSize;
            }
        }
    }
}

void GlesDeviceTextures::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height,
                                         GraphicsFormat format, int32_t mipCount)
{
    GlesTexture& record = GetOrCreate(texture, m_Layer.GetTextureTarget(dimension, 0));
    // One image, so the distance between images is 0 and the levels fill the data from its start.
    UploadLevels(record, format, data, dataSize, 0, width, height, 1, mipCount);
}

void GlesDeviceTextures::UploadTextureCube(TextureID texture, const uint8_t* data, uint64_t faceSize, int32_t size, GraphicsFormat format,
                                           int32_t mipCount)
{
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_CUBE_MAP);
    // faceSize covers one face with all its levels; the six faces have to follow one another
    // without gaps.
    UploadLevels(record, format, data, faceSize * 6, faceSize, size, size, 1, mipCount);
}

void GlesDeviceTextures::UploadTexture3D(TextureID texture, const uint8_t* data, uint64_t dataSize, int32_t width, int32_t height, int32_t depth,
                                         GraphicsFormat format, int32_t mipCount)
{
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_3D);
    // A volume counts as one image per level, so its slices lie together within the level and
    // sliceSize is 0.
    UploadLevels(record, format, data, dataSize, 0, width, height, depth, mipCount);
}

void GlesDeviceTextures::UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceSize, int32_t width, int32_t height,
                                              int32_t slices, GraphicsFormat format, int32_t mipCount)
{
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_2D_ARRAY);
    // A negative slice count is raised to 0 before the cast, where it would otherwise become a
    // huge unsigned size.
    UploadLevels(record, format, data, sliceSize * static_cast<uint64_t>(std::max(slices, 0)), sliceSize, width, height, slices, mipCount);
}

void GlesDeviceTextures::UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceSize, int32_t size, int32_t cubes,
                                                GraphicsFormat format, int32_t mipCount)
{
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_CUBE_MAP_ARRAY);
    // GL counts the layers of a cube array in faces, so 2 cubes are passed as a depth of 12.
    UploadLevels(record, format, data, faceSize * 6 * static_cast<uint64_t>(std::max(cubes, 0)), faceSize, size, size, cubes * 6, mipCount);
}

// The data size is not used, so the caller must supply enough bytes for the whole rectangle.
void GlesDeviceTextures::UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint64_t, int32_t mipLevel, int32_t x, int32_t y,
                                                int32_t width, int32_t height, GraphicsFormat format)
{
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_2D);
    BindTextureToUnit(record.name, record.target, 0, kGlesNoSamplerKey);
    // Chosen by the same rule as in UploadLevels, so the rectangle arrives in the format the
    // texture was given when it was uploaded from the same source format.
    GraphicsFormat uploadFormat = GetGraphicsCaps().GetSampleCompatibleFormat(format);
    if (uploadFormat == 0)
        uploadFormat = 8;
    const uint64_t uploadSize = ComputeMipmapSize(width, height, uploadFormat);
    // Null data skips the conversion, which would have nothing to read, and goes to the layer as
    // it is.
    if (uploadFormat == format || data == nullptr)
    {
        m_Layer.UploadTextureSubImage(record.name, record.target, uploadFormat, mipLevel, x, y, 0, width, height, 1,
                                      static_cast<uint32_t>(uploadSize), data);
        return;
    }
    TemporaryLevel converted(uploadSize);
    // A failed conversion may have written part of the block, so it is cleared and the rectangle
    // uploads as zeros.
    if (!ConvertImages(format, data, uploadFormat, converted.Get(), width, height, 1))
        converted.Clear();
    m_Layer.UploadTextureSubImage(record.name, record.target, uploadFormat, mipLevel, x, y, 0, width, height, 1,
                                  static_cast<uint32_t>(uploadSize), converted.Get());
}

void GlesDeviceTextures::DeleteTexture(TextureID texture)
{
    GlesTexture* record = Find(texture);
    if (record == nullptr)
        return;
    m_Sparse->entries.erase(texture);
    const int32_t units = std::min(GetGraphicsCaps().maxTexUnits, kGlesMaxTextureUnits);
    // GL may hand a deleted name out again. If a slot still held it, BindTextureToUnit would take
    // the new texture for the old one and skip the bind.
    for (int32_t unit = 0; unit < units; ++unit)
        if (m_Units[unit].name == record->name)
            m_Units[unit].name = 0;
    // The id leaves the map before the record is freed, so that a lookup cannot return a dangling
    // pointer.
    TextureIdMap::RemoveTexture(texture);
    m_Layer.DeleteTexture(record->name);
    KESTU_DELETE(record, kMemGfxDevice);
}

void GlesDeviceTextures::GenerateMips(TextureID texture)
{
    const GlesTexture* record = Find(texture);
    // A record without a GL name has no levels to build from.
    if (record != nullptr && record->name != 0)
        m_Layer.GenerateMipmaps(record->name, record->target);
}

// Finds both records and checks that they can be copied. The two pointers are ready for use when
// it returns true; on false either may be null.
bool GlesDeviceTextures::FindCopyPair(TextureID source, TextureID destination, GlesTexture*& sourceRecord,
                                      GlesTexture*& destinationRecord) const
{
    sourceRecord = Find(source);
    destinationRecord = Find(destination);
    if (sourceRecord == nullptr || sourceRecord->name == 0)
    {
        ReportCopyError("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not created yet?",
                        1358);
        return false;
    }
    if (destinationRecord == nullptr || destinationRecord->name == 0)
    {
        ReportCopyError(
            "Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?", 1363);
        return false;
    }
    // The formats may differ as long as their blocks have the same size, since a copy moves raw
    // blocks without converting them.
    const uint32_t sourceBlock = GetBlockSize(sourceRecord->format);
    const uint32_t destinationBlock = GetBlockSize(destinationRecord->format);
    if (sourceBlock != destinationBlock)
    {
        const core::string message = FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal "
                                                  "formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                                                  static_cast<int>(sourceRecord->internalFormat), static_cast<int>(sourceBlock),
                                                  static_cast<int>(destinationRecord->internalFormat), static_cast<int>(destinationBlock));
        ReportCopyError(message.c_str(), 1377);
        return false;
    }
    return true;
}

void GlesDeviceTextures::CopyTexture(TextureID source, TextureID destination)
{
    GlesTexture* from = nullptr;
    GlesTexture* to = nullptr;
    if (!FindCopyPair(source, destination, from, to))
        return;
    const bool volume = to->target == GL_TEXTURE_3D;
    // A volume is copied as one layer with its full depth, anything else as several layers of
    // depth 1. A volume of 16 slices gives 1 layer and depth 16, a cube map 6 layers and depth 1.
    const int32_t layers = volume ? 1 : from->depth;
    // Level count and size come from the source, so the destination must have room for them.
    m_Layer.CopyTextureImage(from->name, from->target, 0, 0, 0, 0, 0, to->name, to->target, 0, 0, 0, 0, 0, layers, from->mipCount, from->width,
                             from->height, volume ? from->depth : 1);
}

void GlesDeviceTextures::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination,
                                           int32_t destinationElement, int32_t destinationMip)
{
    GlesTexture* from = nullptr;
    GlesTexture* to = nullptr;
    if (!FindCopyPair(source, destination, from, to))
        return;
    // Copies one level of one element, with the size taken from the source level: a width of 256
    // at mip 3 gives 32. The minimum of 1 covers the last levels of oblong textures.
    m_Layer.CopyTextureImage(from->name, from->target, sourceElement, sourceMip, 0, 0, 0, to->name, to->target, destinationElement,
                             destinationMip, 0, 0, 0, 1, 1, std::max(1, from->width >> sourceMip), std::max(1, from->height >> sourceMip), 1);
}

void GlesDeviceTextures::CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y, int32_t width,
                                         int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip,
                                         int32_t destinationX, int32_t destinationY)
{
    GlesTexture* from = nullptr;
    GlesTexture* to = nullptr;
    if (!FindCopyPair(source, destination, from, to))
        return;
    // The rectangle is passed on as given, without clamping, so the caller has to keep it inside
    // both levels.
    m_Layer.CopyTextureImage(from->name, from->target, sourceElement, sourceMip, x, y, 0, to->name, to->target, destinationElement,
                             destinationMip, destinationX, destinationY, 0, 1, 1, width, height, 1);
}

// Returns the tile size in one value, the width in the low 32 bits and the height in the high 32
// bits. Failure or missing support gives a tile of 1 by 1.
uint64_t GlesDeviceTextures::CreateSparseTexture(TextureID texture, int32_t width, int32_t height, GraphicsFormat format, int32_t mipCount)
{
    constexpr uint64_t kNoTiles = 1ull | (1ull << 32);
    if (!GetGraphicsCaps().hasSparseTextures)
        return kNoTiles;
    // Adds an empty entry ahead of the GL work. It is filled in on success and erased on failure,
    // so that UploadSparseTextureTile ignores a texture that did not become sparse.
    SparseTextureEntry& entry = m_Sparse->entries[texture];
    GlesTexture& record = GetOrCreate(texture, GL_TEXTURE_2D);
    record.format = format;
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.mipCount = mipCount;
    record.internalFormat = m_Layer.GetTextureFormat(format).internalFormat;
    BindTextureToUnit(record.name, record.target, 0, kGlesNoSamplerKey);
    int32_t tileWidth = 0, tileHeight = 0, committed = 0;
    if (!m_Layer.CreateSparseTexture(record.target, format, mipCount, width, height, tileWidth, tileHeight, committed))
    {
        m_Sparse->entries.erase(texture);
        return kNoTiles;
    }
    entry = SparseTextureEntry{width, height, tileWidth, tileHeight, committed, format};
    // Both halves pass through uint32_t so that no sign bit spreads into the other half. A tile of
    // 256 by 128 gives 256 in the low half and 128 in the high half.
    return static_cast<uint32_t>(tileWidth) | static_cast<uint64_t>(static_cast<uint32_t>(tileHeight)) << 32;
}

// Null data releases the pages of a tile; other data commits them and then fills them. An id
// without a sparse entry is ignored.
void GlesDeviceTextures::UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data)
{
    const auto found = m_Sparse->entries.find(texture);
    GlesTexture* record = Find(texture);
    if (found == m_Sparse->entries.end() || record == nullptr)
        return;
    const SparseTextureEntry& entry = found->second;
    BindTextureToUnit(record->name, record->target, 0, kGlesNoSamplerKey);
    // Tile indices become texel positions within the level: with tiles 128 wide, tile 2 starts at
    // x 256.
    const int32_t x = tileX * entry.tileWidth;
    const int32_t y = tileY * entry.tileHeight;
    // Must come before the upload, as texels written to uncommitted pages are lost. Levels from
    // committedLevels on are not committed per tile and go straight to the upload.
    if (mip < entry.committedLevels)
        m_Layer.CommitTexturePages(GL_TEXTURE_2D, mip, x, y, 0, entry.tileWidth, entry.tileHeight, 1, data != nullptr);
    if (data == nullptr)
        return;
    const int32_t mipWidth = std::max(1, entry.width >> mip);
    const int32_t mipHeight = std::max(1, entry.height >> mip);
    // Tiles at the right and bottom edges are cut to the level. At a level width of 300 and a tile
    // width of 128, the tile at x 256 uploads 44 texels.
    const int32_t width = std::min(entry.tileWidth, mipWidth - x);
    const int32_t height = std::min(entry.tileHeight, mipHeight - y);
    // A tile that lies wholly outside the level has nothing to upload.
    if (width <= 0 || height <= 0)
        return;
    m_Layer.UploadTextureSubImage(record->name, record->target, entry.format, mip, x, y, 0, width, height, 1,
                                  static_cast<uint32_t>(ComputeMipmapSize(width, height, entry.format)), data);
}
