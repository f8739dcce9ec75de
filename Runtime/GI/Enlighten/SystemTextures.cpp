// The GI textures of systems: the texture factory by kind, the atlas
// texture sets the kit writes its outputs into, and their release.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformLayer/Enlighten/EnlightenData.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/AtlasTextureSet.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// One row per texture kind: the name suffix and the settings BuildSystemTexture applies.
struct KindRow
{
    const char* suffix;
    TextureFormat format;
    int32_t usage; // 2: RGBM
    int32_t colorSpace;
    bool point;
};

constexpr int kHiddenAndNotSaved = 61;

bool DeviceHasRGB9E5() { return GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5]; }

// Kind 8 has no row. It and other unlisted kinds log an error but still get a plain RGBA32 row, so
// the caller receives a usable texture.
KindRow RowOf(int32_t kind)
{
    switch (kind)
    {
        case 0: return {" Charting", kTexFormatRGBA32, 0, 1, true};
        case 1: return {" Albedo", kTexFormatRGBA32, 0, 1, true};
        case 2: return {" Emissive RGBM", kTexFormatRGBA32, 2, 0, true};
        case 3:
            // RGB9E5 carries a shared exponent and stores HDR values directly, so usage is 0.
            // Without device support the values have to be RGBM-encoded in RGBA32, which usage 2
            // records.
            return DeviceHasRGB9E5() ? KindRow{" Irradiance RGB9e5", kTexFormatRGB9E5, 0, 0, false} : KindRow{" Irradiance RGBM", kTexFormatRGBA32, 2, 0, false};
        case 4: return {" Directionality RGBM", kTexFormatRGBA32, 2, 0, false};
        case 5: return {" Baked", kTexFormatRGBA32, 2, 1, false};
        case 6: return {" Baked Dir", kTexFormatRGBA32, 0, 1, false};
        case 7: return {" Input Workspace", kTexFormatRGBA32, 0, 1, true};
        case 9: return {" Baked Albedo", kTexFormatARGB32, 0, 1, true};
        case 10: return {" Baked Emissive", kTexFormatARGB32, 0, 1, true};
        case 11: return {" Baked Charting", kTexFormatRGBA32, 0, 1, true};
        case 12: return {" Baked Texel Validity", kTexFormatRGBA32, 0, 1, true};
        default:
            ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
            return {"", kTexFormatRGBA32, 0, 1, true};
    }
}

// Matches on the radiosity hash, unlike EnlightenSceneMapping::FindSystem, which compares the
// input hash. The pointer leads into the mapping's array, so it lasts only until that array
// changes.
const EnlightenSystemInformation* FindSystem(const EnlightenSceneMapping& mapping, const Hash128& radiositySystem)
{
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
        if (system.radiositySystemHash == radiositySystem)
            return &system;
    return nullptr;
}
} // namespace

// Null for an index outside 0 to 2, for an empty slot, and for an ID that does not lead to a
// Texture2D; callers treat each of these as a texture to be built.
Texture2D* AtlasTextureSet::GetTexture(int32_t index) const
{
    return index >= 0 && index < 3 && textures[index] != kInstanceIDNone ? dynamic_cast<Texture2D*>(Object::IDToPointer(textures[index])) : nullptr;
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t kind)
{
    const KindRow row = RowOf(kind);
    Texture2D* texture = CreateTexture2DObject(kMemGI, 4);
    texture->SetHideFlags(kHiddenAndNotSaved);
    texture->InitTexture(width, height, row.format, 0, 1, 1);
    texture->SetName(Format("Kestu GI (%dx%d)%s", width, height, row.suffix).c_str());
    texture->SetLightmapFormat(row.usage);
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetStoredColorSpace(row.colorSpace);
    texture->UnshareTextureData();
    // The pixels are cleared before the upload, so the device copy starts out black instead of
    // showing uninitialised memory.
    if (TextureData* data = texture->GetTextureData())
        std::memset(data->GetData(), 0, data->GetDataSize());
    texture->UploadToGfxDevice();
    if (row.point)
        texture->SetFilterMode(kTexFilterPoint);
    return texture;
}

void GetInputWorkspaceTextureSize(int32_t pointCount, int32_t& width, int32_t& height)
{
    width = std::max(1, static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(pointCount, 0)))));
    height = static_cast<int32_t>(static_cast<double>(pointCount) / width + 1.0);
}

// Finds the system's atlas, takes or creates that atlas's texture set, makes sure the requested
// texture exists, and returns where in its pixels the system's output starts. The output must be a
// valid index into the set's arrays, as it is used to store into them. On failure the block is
// returned as default-constructed.
OutputBlock AcquireOutputTexture(AtlasTextureSetMap& sets, const EnlightenSceneMapping& mapping, const Hash128& radiositySystem, AtlasedSystem& system,
                                 int32_t output, const Enlighten::GeoRGBXTexture* rgbx)
{
    OutputBlock block;
    const EnlightenSystemInformation* info = FindSystem(mapping, radiositySystem);
    if (info == nullptr || info->atlasIndex < 0 || static_cast<size_t>(info->atlasIndex) >= mapping.m_SystemAtlases.size())
    {
        system.atlasTextureSet = nullptr;
        return block;
    }
    const EnlightenSystemAtlasInformation& atlas = mapping.m_SystemAtlases[info->atlasIndex];
    std::unique_ptr<AtlasTextureSet>& slot = sets[atlas.atlasHash];
    // An existing set gains a reference on each call, so a system acquiring two outputs counts
    // twice. A new set keeps the count it was constructed with.
    if (!slot)
        slot = std::make_unique<AtlasTextureSet>();
    else
        slot->referenceCount.fetch_add(1);
    AtlasTextureSet& set = *slot;

    Texture2D* texture = set.GetTexture(output);
    if (texture == nullptr)
    {
        texture = BuildSystemTexture(atlas.atlasSize, atlas.atlasSize, output == 0 ? kGITextureIrradiance : kGITextureDirectionality);
        set.textures[output] = texture->GetInstanceID();
        // A new texture holds only zeros, so it is flagged for upload but not yet as ready.
        set.dirty[output] = 1;
        set.ready[output] = 0;
    }
    // Acquiring output 1 also prepares the third texture, whose contents are copied here from the
    // system's RGBX texture.
    if (output == 1)
    {
        Texture2D* third = set.GetTexture(2);
        if (third == nullptr)
        {
            third = BuildSystemTexture(atlas.atlasSize, atlas.atlasSize, kGITextureDirectionality);
            set.textures[2] = third->GetInstanceID();
        }
        third->UnshareTextureData();
        TextureData* data = third->GetTextureData();
        if (rgbx != nullptr && data != nullptr)
        {
            const int32_t size = atlas.atlasSize;
            for (int32_t y = 0; y < rgbx->height; ++y)
                for (int32_t x = 0; x < rgbx->width; ++x)
                {
                    const int32_t ax = info->atlasOffsetX + x, ay = info->atlasOffsetY + y;
                    // Clipped texel by texel, so a system reaching over the atlas edge keeps its
                    // visible part. In a 512 atlas with offset (64, 32), source texel (3, 2) lands
                    // at (67, 34), byte (34 * 512 + 67) * 4 = 69900.
                    if (ax < 0 || ay < 0 || ax >= size || ay >= size)
                        continue;
                    std::memcpy(data->GetData() + (static_cast<size_t>(ay) * size + ax) * 4, &rgbx->pixels[static_cast<size_t>(y) * rgbx->width + x], 4);
                }
        }
        set.dirty[2] = 1;
        set.ready[2] = 1;
    }
    // Done before the data pointer is fetched, so the address handed out belongs to this texture's
    // own pixels.
    texture->UnshareTextureData();
    // The set lives behind a unique_ptr, so this pointer stays valid when other sets are added to
    // the map.
    system.atlasTextureSet = &set;
    TextureData* data = texture->GetTextureData();
    if (data == nullptr)
        return block;
    const int32_t bytesPerPixel = GetBytesPerPixel(static_cast<TextureFormat>(texture->GetTextureFormat()));
    // Clamping keeps the start address within the buffer or at its end; an offset at the edge
    // leaves room 0, so writers must respect roomX and roomY. With a 512 atlas, 4 bytes per pixel
    // and offset (64, 32), the pitch is 2048, the room is 448 x 480, and the start is byte 32 *
    // 2048 + 64 * 4 = 65792.
    const int32_t offsetX = std::clamp(info->atlasOffsetX, 0, atlas.atlasSize), offsetY = std::clamp(info->atlasOffsetY, 0, atlas.atlasSize);
    block.rowPitch = atlas.atlasSize * bytesPerPixel;
    block.roomX = atlas.atlasSize - offsetX;
    block.roomY = atlas.atlasSize - offsetY;
    block.address = data->GetData() + static_cast<size_t>(offsetY) * block.rowPitch + static_cast<size_t>(offsetX) * bytesPerPixel;
    return block;
}

// Destroys the textures but not the set, which stays in its map. It refuses while references
// remain, because systems still hold pointers to the set and addresses into its pixels.
bool ReleaseAtlasTextures(AtlasTextureSet& set)
{
    if (set.referenceCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    // Iterates by reference so that the cleared ID is stored back, and GetTexture then reports the
    // slot as empty.
    for (InstanceID& id : set.textures)
    {
        if (Object* texture = id != kInstanceIDNone ? Object::IDToPointer(id) : nullptr)
            Object::DestroyObjectImmediately(texture);
        id = kInstanceIDNone;
    }
    return true;
}
