#pragma once
#include <cstdint>

class GfxDevice;
class Object;
class Texture;
struct ColorRGBA32;
struct ColorRGBAf;
struct DeviceStencilState;

// How a sprite meets a sprite mask.
enum SpriteMaskInteraction : int32_t
{
    kSpriteMaskInteractionNone = 0,
    kSpriteMaskVisibleInsideMask = 1,
    kSpriteMaskVisibleOutsideMask = 2,
};

// The stencil state of a mask interaction, from the device (which keeps it
// for its lifetime); null for a value outside the three interactions. The
// sprite and particle renderers make the three once at start-up.
const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
// Reference 1: less-or-equal passes inside a mask, greater outside.
void SetStencilStateRefOne(GfxDevice& device, const DeviceStencilState* state);

// A vertex colour in the project's colour space: red, green and blue made
// linear in linear projects, then packed to 8 bits per channel.
ColorRGBA32 ConvertColorToActiveSpace32(const ColorRGBAf& color);

// The UV transform of sliced and tiled sprite meshes, in plain values.
struct SpriteMeshUVParams
{
    float factorX, factorY;       // (kx, ky)
    float sizeX, sizeY;           // (rw, rh)
    float scaleX, offsetX;        // (sx, ox)
    float scaleY, offsetY;        // (sy, oy)
    float originX, originY;       // (bx, by)
    float scale;                  // s
    float extraOffsetX, extraOffsetY; // (dx, dy)
    int32_t flipMode;             // bit 0 flips u, bit 1 v; above 3 writes nothing
};

// Writes one UV pair per vertex position (x, y pairs), count pairs, against
// the texture's device size.
void GenerateSpriteMeshUVs(float* uvs, const float* positions, int32_t count, const Texture& texture, const SpriteMeshUVParams& params);

// Sets the two texture-dependent dirty flags of every live sprite, so each
// rebuilds what it derived from its texture before its next draw: the
// global texture-settings changes call it after every texture took the
// change. The sprite library installs the per-sprite mark at start-up;
// without it nothing is marked.
using SpriteRenderDataDirtyMark = void (*)(Object& sprite);
void SetSpriteRenderDataDirtyMark(SpriteRenderDataDirtyMark mark);
void MarkAllSpritesRenderDataDirty();
