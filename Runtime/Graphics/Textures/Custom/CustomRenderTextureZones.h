#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

// One rectangle (or box) of a custom render texture that its material draws.
struct CustomRenderTextureUpdateZone
{
    Vector3f center = Vector3f(0.5f, 0.5f, 0.5f);
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    float rotation = 0.0f;
    int32_t pass = -1;  // -1: the texture's default pass
    bool needSwap = false;
};

// Consecutive zones drawn with one call.
struct CustomRenderTextureZoneBatch
{
    int32_t pass;
    int32_t count;
    bool needSwap;
};

// What a texture's zones become for its material: per zone (wrapped copies
// included) the centre, the size with the rotation in w, the zone's index,
// and the batches that draw them.
struct CustomRenderTextureZoneArrays
{
    dynamic_array<Vector4f> centers{kMemTexture};
    dynamic_array<Vector4f> sizesAndRotations{kMemTexture};
    dynamic_array<float> primitiveIDs{kMemTexture};
    dynamic_array<CustomRenderTextureZoneBatch> batches{kMemTexture};
};

// Zones of the texture of width x height x depth, in pixels (pixelSpace) or
// normalised to 0..1; no zones means one zone over the whole texture. With
// wrapping, a zone crossing an edge is repeated on the far side.
struct CustomRenderTextureZoneSpace
{
    bool pixelSpace = false;
    bool wrap = false;
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
    int32_t defaultPass = 0;
};

// At most this many zones are drawn in one call (the material's arrays).
constexpr int32_t kCustomRenderTextureZonesPerBatch = 16;

void BuildCustomRenderTextureZoneArrays(const dynamic_array<CustomRenderTextureUpdateZone>& zones, const CustomRenderTextureZoneSpace& space,
                                        CustomRenderTextureZoneArrays& arrays);
