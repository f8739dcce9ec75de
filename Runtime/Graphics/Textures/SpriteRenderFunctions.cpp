/*
 * Helpers shared by sprite drawing: stencil states for sprite masks, vertex colours in the active
 * colour space, UVs for sliced and tiled meshes, and marking sprites dirty after texture changes.
 * The first three work from their arguments and global settings; the last goes through a callback
 * that has to be installed before marking has any effect.
 */
#include "Runtime/Graphics/Textures/SpriteRenderFunctions.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Settings/PlayerSettings.h"

const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    GfxStencilState state = {};
    state.readMask = 0xFF;
    switch (interaction)
    {
    case kSpriteMaskInteractionNone:
        state.stencilEnable = 0;
        state.writeMask = 0xFF;
        state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
        break;
    case kSpriteMaskVisibleInsideMask:
        state.stencilEnable = 1;
        state.writeMask = 0;
        // The test compares the reference with the stored value. With reference 1, less-or-equal
        // passes where the stencil is 1 or more, and greater passes only where it is 0. Front and
        // back faces share the function, so a sprite mirrored into the opposite winding is masked
        // alike. The zero write mask keeps masked sprites from changing the mask.
        state.stencilFuncFront = state.stencilFuncBack = kFuncLEqual;
        break;
    case kSpriteMaskVisibleOutsideMask:
        state.stencilEnable = 1;
        state.writeMask = 0;
        state.stencilFuncFront = state.stencilFuncBack = kFuncGreater;
        break;
    default:
        return nullptr;
    }
    // Every operation keeps the stencil value (operation 0).
    return device.CreateStencilState(state);
}

void SetStencilStateRefOne(GfxDevice& device, const DeviceStencilState* state) { device.SetStencilState(state, 1); }

ColorRGBA32 ConvertColorToActiveSpace32(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != 1)
        return ColorRGBA32::FromColorRGBAf(color);
    // Converted as floats and packed afterwards, so dark tones are rounded to 8 bits only once.
    // Alpha is coverage, not light, and stays as it is.
    return ColorRGBA32::FromColorRGBAf(ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a));
}

void GenerateSpriteMeshUVs(float* uvs, const float* positions, int32_t count, const Texture& texture, const SpriteMeshUVParams& p)
{
    if (p.flipMode > 3)
        return;
    const float width = static_cast<float>(texture.GetGPUWidth());
    const float height = static_cast<float>(texture.GetGPUHeight());
    // The edge the flip is measured from, in texels; constant over the mesh, so it is worked out
    // once before the loop.
    const float uEdge = p.extraOffsetX + (p.originX + (p.offsetX - p.sizeX * p.factorX));
    const float vEdge = p.extraOffsetY + (p.originY + (p.offsetY - p.sizeY * p.factorY));
    for (int32_t i = 0; i < count; ++i)
    {
        float u = (positions[2 * i] * p.scaleX + p.offsetX) / width;
        float v = (positions[2 * i + 1] * p.scaleY + p.offsetY) / height;
        // A flip turns u into (2 * uEdge - originX) / width - u. With width 100, originX 10 and
        // uEdge 20 that is 0.3 - u, so 0.1 and 0.2 change places. Flipping comes before the final
        // scale, which would otherwise shift the mirror line.
        if ((p.flipMode & 1) != 0)
            u = (uEdge - p.originX) / width + (uEdge / width - u);
        if ((p.flipMode & 2) != 0)
            v = (vEdge - p.originY) / height + (vEdge / height - v);
        // Both coordinates are computed before either is written, so the output may be the
        // positions array itself.
        uvs[2 * i] = u * p.scale;
        uvs[2 * i + 1] = v * p.scale;
    }
}

namespace
{
SpriteRenderDataDirtyMark s_SpriteDirtyMark = nullptr;
}

void SetSpriteRenderDataDirtyMark(SpriteRenderDataDirtyMark mark) { s_SpriteDirtyMark = mark; }

void MarkAllSpritesRenderDataDirty()
{
    if (s_SpriteDirtyMark == nullptr)
        return;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::Sprite, ids);
    // Each ID is looked up again, and a sprite that no longer exists is skipped.
    for (InstanceID id : ids)
        if (Object* sprite = Object::IDToPointer(id))
            s_SpriteDirtyMark(*sprite);
}
