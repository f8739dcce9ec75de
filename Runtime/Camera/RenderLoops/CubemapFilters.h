#pragma once
#include <cstdint>

class Texture;
class RenderTexture;

// Cube render textures drawn on the graphics device, one quad per face and
// mip level with the hidden cube shaders: the blend of two cube maps, and
// the blurred mip chain reflection probes sample by roughness.

// Draws cube A blended towards cube B by t (clamped to 0..1) into every mip
// level of the destination. False when "Hidden/CubeBlend" is not available.
bool BlendCubemaps(Texture* cubeA, Texture* cubeB, RenderTexture* destination, float t);

// Bits of ConvolveCubemapMips' flags.
enum CubemapConvolveFlags : uint32_t
{
    // The scratch cube already holds the level below the first: no copy.
    kCubemapConvolveScratchHoldsPreviousLevel = 1u << 0,
};

// Blurs the selected faces (bits 0 to 5 of faceMask) of the target's mip
// levels firstLevel to lastLevel (unsigned: -1 is no limit), each from the
// level above, through the scratch cube; with finalize, reaching the 1x1
// level also remaps the chain by roughness. 1 when the whole chain is done,
// 0 when more remains, -1 when a cube or a shader is missing.
int32_t ConvolveCubemapMips(RenderTexture* target, RenderTexture* scratch, uint32_t flags, uint32_t faceMask, int32_t firstLevel,
                            int32_t lastLevel, bool finalize);
