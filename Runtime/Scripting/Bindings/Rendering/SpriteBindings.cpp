/*
 * Copies a sprite's rectangles, border, UV data and textures out to scripts, and registers sprite
 * atlases. The rectangle, border and pixel scale come from the sprite's own fields, while the
 * textures, texture rectangle and packing flags come from its render data. Structs are written
 * through the caller's pointer and textures come back as managed wrappers.
 */
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
// The data utility calls use it too, so their sprite argument raises on null just as a self does.
Sprite& SelfSprite(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Sprite>(&self); }

// Packed, but not rectangle-packed.
bool IsTightlyPacked(const SpriteRenderData& data) { return (data.settingsRaw & (kSpritePacked | kSpriteRectanglePacking)) == kSpritePacked; }
}

void SpriteBindings::INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* rect) { *rect = SelfSprite(self).m_Rect; }
float SpriteBindings::get_pixelsPerUnit(ScriptingObjectPtr self) { return SelfSprite(self).m_PixelsToUnits; }
ScriptingObjectPtr SpriteBindings::get_texture(ScriptingObjectPtr self) { return GetOrCreateScriptingWrapper(SelfSprite(self).GetRenderData().texture.Get()); }

ScriptingObjectPtr SpriteBindings::get_associatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    // Null when the sprite has no separate alpha texture.
    return GetOrCreateScriptingWrapper(SelfSprite(self).GetRenderData().alphaTexture.Get());
}

void SpriteBindings::INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* rect)
{
    const SpriteRenderData& data = SelfSprite(self).GetRenderData();
    // Only a sprite that is packed without rectangle packing is refused; an unpacked one still
    // gets its rectangle. The test precedes the write, so the caller's rectangle is untouched when
    // this raises.
    if (IsTightlyPacked(data))
        RaiseKestuException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *rect = data.textureRect;
}

// True for both kinds of packing, so a true result does not mean that the texture rectangle can be
// read.
bool SpriteBindings::get_packed(ScriptingObjectPtr self) { return (SelfSprite(self).GetRenderData().settingsRaw & kSpritePacked) != 0; }
void SpriteBindings::INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* border) { *border = SelfSprite(self).m_Border; }

void SpriteDataUtilityBindings::INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* uv) { *uv = SelfSprite(sprite).GetInnerUV(); }
void SpriteDataUtilityBindings::INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* uv) { *uv = SelfSprite(sprite).GetOuterUV(); }
void SpriteDataUtilityBindings::INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* padding) { *padding = SelfSprite(sprite).GetPadding(); }

void SpriteDataUtilityBindings::Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* size)
{
    // The border holds left, bottom, right and top in x, y, z and w: (4, 2, 6, 3) gives a minimum
    // size of (10, 5).
    const Vector4f& border = SelfSprite(sprite).m_Border;
    *size = Vector2f(border.x + border.z, border.y + border.w);
}

void SpriteAtlasManagerBindings::Register(ScriptingObjectPtr atlas)
{
    // The atlas is registered by instance ID, not by native pointer. Without a manager the call
    // does nothing.
    if (SpriteAtlasManager* manager = GetSpriteAtlasManagerPtr())
        manager->Register(ScriptingObjectGetInstanceID(atlas));
}
