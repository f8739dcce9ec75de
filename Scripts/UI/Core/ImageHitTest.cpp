#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Textures.h"
#include "Scripts/UI/Core/ImageMeshes.h"
#include "Scripts/UI/Core/UILog.h"

// The alpha hit test: the point under the pointer is mapped back into the
// sprite's pixels the way the draw mode stretched, sliced or tiled them, and
// the texture is sampled there.
namespace KestuEngine::UI
{
namespace
{
VurdelClass* EngineExceptionClass()
{
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine", "KestuException");
    return klass;
}

// One axis of a sliced or tiled image: inside the low border as is, inside
// the high border from the sprite's far edge, in between stretched (sliced)
// or repeated (tiled) over the sprite's middle.
float MapAxis(bool tiled, float local, float rectSize, float spriteSize, float low, float high, float fittedLow, float fittedHigh)
{
    if (local <= fittedLow)
        return local;
    if (rectSize - local <= fittedHigh)
        return local - (rectSize - spriteSize);
    if (!tiled)
        return Mathf_Lerp(low, spriteSize - high, Mathf_InverseLerp(fittedLow, rectSize - fittedHigh, local));
    return Mathf_Repeat(local - fittedLow, spriteSize - low - high) + low;
}

Vector2_t MapToSpritePixels(Image_t* self, Sprite_t* sprite, Vector2_t local, Rect_t r)
{
    const Rect_t s = Sprite_get_rect(sprite);
    if (self->m_DrawMode == kPlainDraw || self->m_DrawMode == kFillDraw)
        return Vector2_t{local.x * s.width / r.width, local.y * s.height / r.height};
    const Vector4_t border = Sprite_get_border(sprite);
    const float ppu = Image_get_pixelsPerUnit(self);
    const Vector4_t a = Image_FitBorders(self, Vector4_t{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, r);
    const bool tiled = self->m_DrawMode == kTileDraw;
    return Vector2_t{MapAxis(tiled, local.x, r.width, s.width, border.x, border.z, a.x, a.z),
                     MapAxis(tiled, local.y, r.height, s.height, border.y, border.w, a.y, a.w)};
}

// An unreadable texture lets every point through, with the engine's reason
// logged; any other failure is the caller's.
bool SampleAtLeast(Image_t* self, Texture2D_t* texture, float u, float v)
{
    try
    {
        return Texture2D_GetPixelBilinear(texture, u, v).a >= self->m_AlphaHitThreshold;
    }
    catch (const VurdelManagedException& failure)
    {
        VurdelException* exception = failure.GetException();
        if (vurdel_object_isinst(exception, EngineExceptionClass()) == nullptr)
            throw;
        LogErrorWithContext(vurdel::ClassOf<Image_t>(), "UnreadableSpriteError", {self, exception->message}, self);
        return true;
    }
}
}

bool Image_AcceptsHit(Image_t* self, Vector2_t screenPoint, Camera_t* eventCamera)
{
    VURDEL_METHOD_FRAME(Image_AcceptsHit);
    if (self->m_AlphaHitThreshold <= 0.0f)
        return true;
    if (self->m_AlphaHitThreshold > 1.0f)
        return false;
    Sprite_t* sprite = Image_get_shownSprite(self);
    if (Object_op_Equality(sprite, nullptr))
        return true;
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    Vector2_t local{};
    if (!RectTransformUtility_ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, &local))
        return false;
    const Rect_t r = Graphic_GetPixelSnappedRect(self);
    const Vector2_t pivot = RectTransform_get_pivot(rectTransform);
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;
    local = MapToSpritePixels(self, sprite, local, r);

    const Rect_t t = Sprite_get_textureRect(sprite);
    Texture2D_t* texture = Sprite_get_texture(sprite);
    const float u = Mathf_Lerp(t.x, t.x + t.width, local.x / t.width) / static_cast<float>(Texture_Internal_GetWidth(texture));
    const float v = Mathf_Lerp(t.y, t.y + t.height, local.y / t.height) / static_cast<float>(Texture_Internal_GetHeight(texture));
    return SampleAtLeast(self, texture, u, v);
}
}
