/*
 * Draws one texture as a single quad over the graphic's rect. The setters store a value and mark
 * dirty only what depends on it; the mesh is filled later by the OnPopulateMesh override. That
 * override and the native size computation both begin with the draw texture, which falls back from
 * the component's own texture to the material's and then to a shared white one, and both apply the
 * stored texture coordinate rectangle.
 */
#include "Scripts/UI/Core/RawImage.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Textures.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::UI
{
namespace
{
Texture_t* RawImage_Texture_Get(RawImage_t* self) { VURDEL_RECEIVER(RawImage_Texture_Get); return self->m_Texture; }
Rect_t RawImage_TexCoordRect_Get(RawImage_t* self) { VURDEL_RECEIVER(RawImage_TexCoordRect_Get); return self->m_TexCoordRect; }

// The texture given, else the material's main texture, else white.
Texture_t* RawImage_DrawTexture_Get(RawImage_t* self)
{
    VURDEL_RECEIVER(RawImage_DrawTexture_Get);
    // The engine's comparison also counts a destroyed texture as none, so one that was destroyed
    // while assigned falls through to the material's.
    if (Object_op_Inequality(self->m_Texture, nullptr))
        return self->m_Texture;
    Material_t* material = Graphic_get_material(self);
    if (Object_op_Inequality(material, nullptr))
    {
        static const auto mainTexture = ClassBody<Texture_t* (*)(Material_t*)>(vurdel::ClassOf<Material_t>(), "get_mainTexture", 0);
        if (Texture_t* texture = mainTexture(material); Object_op_Inequality(texture, nullptr))
            return texture;
    }
    return StaticsOf<Graphic_t>().s_WhiteTexture;
}

// Sizes the rect to the shown part of the texture, in whole pixels; marks
// nothing dirty (the rect's change does).
void RawImage_MatchNativeSize_Body(RawImage_t* self)
{
    VURDEL_METHOD_FRAME(RawImage_MatchNativeSize_Body);
    Texture_t* texture = Graphic_get_drawTexture(self);
    if (Object_op_Equality(texture, nullptr))
        return;
    // A texture 256 wide shown with a rectangle width of 0.5 gives 128; with 0.3 the product 76.8
    // becomes 77.
    const float width = Mathf_Round(static_cast<float>(Texture_Internal_GetWidth(texture)) * self->m_TexCoordRect.width);
    const float height = Mathf_Round(static_cast<float>(Texture_Internal_GetHeight(texture)) * self->m_TexCoordRect.height);
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    // The size delta is measured against the distance between the anchors. Bringing them together
    // makes that distance zero, so the delta set next is the size itself; with anchors still
    // stretched, the parent's size would be added to it.
    RectTransform_set_anchorMax(rectTransform, RectTransform_get_anchorMin(rectTransform));
    RectTransform_set_sizeDelta(rectTransform, Vector2_t{width, height});
}

void RawImage_OnPopulateMesh_Body(RawImage_t* self, VertexHelper_t* helper)
{
    VURDEL_METHOD_FRAME(RawImage_OnPopulateMesh_Body);
    Texture_t* texture = Graphic_get_drawTexture(self);
    // Emptied before the texture test, so that without a texture the helper holds no geometry
    // instead of what was there before.
    VertexHelper_Reset(helper);
    if (Object_op_Equality(texture, nullptr))
        return;
    const Rect_t r = Graphic_GetPixelSnappedRect(self);
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Texture coordinates count whole textures: 1 for an ordinary one.
    const Vector2_t texel = Texture_get_texelSize(texture);
    // With a width of 256 and a texel size of 1/256 the factor is 1; a texture reporting a texel
    // size of 1 gives 256, and the coordinates then run in pixels.
    const float sx = static_cast<float>(Texture_Internal_GetWidth(texture)) * texel.x;
    const float sy = static_cast<float>(Texture_Internal_GetHeight(texture)) * texel.y;
    const Rect_t uv = self->m_TexCoordRect;
    // With a factor of 1, x 0.25 and width 0.5 give 0.25 to 0.75. A negative width is kept and
    // mirrors the picture: x 1 and width -1 run from 1 to 0.
    const float u0 = uv.x * sx, u1 = (uv.x + uv.width) * sx, v0 = uv.y * sy, v1 = (uv.y + uv.height) * sy;
    const Color32_t color = ColorToBytes(Graphic_get_color(self));
    // The corners go lower left, upper left, upper right, lower right, and the triangle indices
    // below rely on this order and on the helper having been reset, so that the first vertex is 0.
    VertexHelper_AppendVertex(helper, Vector3_t{x0, y0, 0.0f}, color, Vector2_t{u0, v0});
    VertexHelper_AppendVertex(helper, Vector3_t{x0, y1, 0.0f}, color, Vector2_t{u0, v1});
    VertexHelper_AppendVertex(helper, Vector3_t{x1, y1, 0.0f}, color, Vector2_t{u1, v1});
    VertexHelper_AppendVertex(helper, Vector3_t{x1, y0, 0.0f}, color, Vector2_t{u1, v0});
    // Both triangles share the diagonal from 0 to 2 and run the same way round, so they face the
    // same side.
    VertexHelper_AppendTriangle(helper, 0, 1, 2);
    VertexHelper_AppendTriangle(helper, 2, 3, 0);
}

void RawImage_ctor(RawImage_t* self)
{
    VURDEL_METHOD_FRAME(RawImage_ctor);
    // The base constructor goes first, so that the values set after it are the ones that remain.
    MaskAwareGraphic_ctor(self);
    // The whole texture, from 0 to 1 on both axes.
    self->m_TexCoordRect = Rect_t{0.0f, 0.0f, 1.0f, 1.0f};
    self->legacyMeshPath = false;
}
}

void RawImage_set_texture(RawImage_t* self, Texture_t* value)
{
    VURDEL_RECEIVER(RawImage_set_texture);
    // A destroyed texture and null compare equal here, so replacing one with the other stores
    // nothing and marks nothing.
    if (Object_op_Equality(self->m_Texture, value))
        return;
    self->m_Texture = value;
    // The geometry depends on the texture too, because its size and texel size scale the vertices'
    // coordinates.
    Graphic_MarkGeometryDirty(self);
    Graphic_MarkMaterialDirty(self);
}

void RawImage_set_texCoordRect(RawImage_t* self, Rect_t value)
{
    VURDEL_RECEIVER(RawImage_set_texCoordRect);
    const Rect_t& stored = self->m_TexCoordRect;
    // Exact comparison of the four numbers: the smallest difference counts as a change, and a NaN
    // in any of them does so on each call.
    if (stored.x == value.x && stored.y == value.y && stored.width == value.width && stored.height == value.height)
        return;
    self->m_TexCoordRect = value;
    // The rectangle only enters the vertices' texture coordinates, so the material stays as it is.
    Graphic_MarkGeometryDirty(self);
}

VURDEL_CLASS(RawImage_t, "KestuEngine.UI.dll", "[ComponentMenuEntry(\"UI/Raw Image\", 12)] public class KestuEngine.UI.RawImage : MaskAwareGraphic")
{
    VURDEL_FIELD("[FormerlySerializedAs(\"m_Tex\")] [SerializeField] private Texture m_Texture", m_Texture);
    VURDEL_FIELD("[SerializeField] private Rect m_TexCoordRect", m_TexCoordRect);
    VURDEL_METHOD("protected .ctor()", RawImage_ctor);
    VURDEL_METHOD("public Texture get_texture()", RawImage_Texture_Get);
    VURDEL_METHOD("public void set_texture(Texture value)", RawImage_set_texture);
    VURDEL_METHOD("public Rect get_texCoordRect()", RawImage_TexCoordRect_Get);
    VURDEL_METHOD("public void set_texCoordRect(Rect value)", RawImage_set_texCoordRect);
    VURDEL_METHOD("public override Texture get_drawTexture()", RawImage_DrawTexture_Get);
    VURDEL_METHOD("public override void MatchNativeSize()", RawImage_MatchNativeSize_Body);
    VURDEL_METHOD("protected override void OnPopulateMesh(VertexHelper vh)", RawImage_OnPopulateMesh_Body);
}
}
