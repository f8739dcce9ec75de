#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/GI/Enlighten/Hash128Less.h"

class Texture2D;
class AtlasedSystem;
class EnlightenSceneMapping;
namespace Enlighten
{
struct GeoRGBXTexture;
}

// The textures all systems of one atlas write their outputs into: 0
// irradiance, 1 directionality, 2 the precomputed RGBX image. The kit's
// thread sets the flags; the main thread reads and clears them.
struct AtlasTextureSet
{
    InstanceID textures[3] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};
    std::atomic<uint8_t> dirty[3] = {0, 0, 0};
    std::atomic<uint8_t> ready[3] = {0, 0, 0};
    // Each attached output counts 1; a destroyed system takes 2 away.
    std::atomic<int32_t> referenceCount{1};
    int32_t second = 0;

    Texture2D* GetTexture(int32_t index) const;
};

// The kinds of BuildSystemTexture.
enum GITextureKind : int32_t
{
    kGITextureCharting = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectionality = 4,
    kGITextureBaked = 5,
    kGITextureBakedDirectional = 6,
    kGITextureInputWorkspace = 7,
    kGITextureBakedAlbedo = 9,
    kGITextureBakedEmissive = 10,
    kGITextureBakedCharting = 11,
    kGITextureBakedTexelValidity = 12,
};

// A w x h texture of the kind, named "Kestu GI (wxh)" and the kind's
// suffix, its image zero and uploaded; unknown kinds are reported and built
// as kind 0 without a suffix.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t kind);

// The size of the kind-7 texture of an input workspace of n points.
void GetInputWorkspaceTextureSize(int32_t pointCount, int32_t& width, int32_t& height);

using AtlasTextureSetMap = std::map<Hash128, std::unique_ptr<AtlasTextureSet>, Hash128Less>;

// Where a system's block lies in its atlas texture's image.
struct OutputBlock
{
    uint8_t* address = nullptr;
    int32_t rowPitch = 0;
    // The texels from the block's corner to the atlas's edges.
    int32_t roomX = 0;
    int32_t roomY = 0;
};

// The system's block in output texture 0 or 1 of its atlas's set (created
// or referenced once more); a null address, and the system's set cleared,
// when the system or its atlas is not in the mapping. Output 1 also fills
// the third texture's block from the RGBX image.
OutputBlock AcquireOutputTexture(AtlasTextureSetMap& sets, const EnlightenSceneMapping& mapping, const Hash128& radiositySystem, AtlasedSystem& system,
                                 int32_t output, const Enlighten::GeoRGBXTexture* rgbx);

// Destroys the set's textures, unless it is still in use (reported, false).
bool ReleaseAtlasTextures(AtlasTextureSet& set);
