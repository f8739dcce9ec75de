/*
 * Computes where an image's sprite lands in its rect and turns that into quads.
 * Image_ComputeDrawRect feeds the plain and filled meshes, while Image_FitBorders supplies border
 * widths to the sliced and tiled meshes and to the hit test, so changing it moves drawing and hit
 * mapping together. Builders reset the vertex helper and then append through Image_EmitQuad, which
 * can be called repeatedly on one mesh. The nine-slice builder falls back to the plain one when
 * there is no border, and otherwise fills two static arrays, shared by all images, before reading
 * them back cell by cell.
 */
#include "Scripts/UI/Core/ImageMeshes.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"

// The plain and nine-slice meshes, and the draw rectangle and borders the
// other modes start from.
namespace KestuEngine::UI
{
namespace
{
Color32_t VertexColor(Image_t* self) { return ColorToBytes(Graphic_get_color(self)); }

// A stored pixel's fraction of the sprite's whole size; a sprite of no size
// keeps the whole rect instead of dividing by zero.
float PixelFraction(float pixels, int32_t size, float whenEmpty) { return size != 0 ? pixels / static_cast<float>(size) : whenEmpty; }

Vector2_t& SliceAt(VurdelArray* array, int index) { return vurdel::ArrayAt<Vector2_t>(array, index); }

// Both parts of one axis's border scaled by the factor.
void ScaleAxis(float& low, float& high, float factor)
{
    low *= factor;
    high *= factor;
}
}

Vector4_t Image_ComputeDrawRect(Image_t* self, bool keepAspect)
{
    Sprite_t* sprite = Image_get_shownSprite(self);
    const Vector4_t padding = DataUtility_GetPadding(sprite);
    const Rect_t spriteRect = Sprite_get_rect(sprite);
    const Vector2_t size{spriteRect.width, spriteRect.height};
    Rect_t r = Graphic_GetPixelSnappedRect(self);
    const int32_t w = Mathf_RoundToInt(size.x);
    const int32_t h = Mathf_RoundToInt(size.y);
    // Padding becomes fractions of the sprite's size, so it scales with whatever rect is left
    // after the aspect step. A sprite 100 wide with padding 10 left and 20 right gives 0.1 and
    // 0.8; in a rect 200 wide starting at 0 it covers 20 to 160.
    const float fx0 = PixelFraction(padding.x, w, 0.0f);
    const float fy0 = PixelFraction(padding.y, h, 0.0f);
    const float fx1 = PixelFraction(static_cast<float>(w) - padding.z, w, 1.0f);
    const float fy1 = PixelFraction(static_cast<float>(h) - padding.w, h, 1.0f);
    if (keepAspect && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width / r.height;
        const Vector2_t pivot = RectTransform_get_pivot(Graphic_get_cachedRectTransform(self));
        // The sprite is relatively wider than the rect, so the width stays and the height shrinks.
        // A 200 by 100 sprite in a 100 by 100 rect gets height 50.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.height;
            r.height = r.width * (1.0f / spriteRatio);
            // The freed space is shared out by the pivot: with 50 freed, pivot 0 leaves the bottom
            // in place, 0.5 raises it by 25 and 1 keeps the top in place.
            r.y += (oldHeight - r.height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.width;
            r.width = r.height * spriteRatio;
            r.x += (oldWidth - r.width) * pivot.x;
        }
    }
    return Vector4_t{r.x + r.width * fx0, r.y + r.height * fy0, r.x + r.width * fx1, r.y + r.height * fy1};
}

void Image_EmitQuad(VertexHelper_t* helper, Vector2_t positionMin, Vector2_t positionMax, Color32_t color, Vector2_t uvMin, Vector2_t uvMax)
{
    // Taken before appending, so the triangles refer to this quad's vertices and not to earlier
    // ones.
    const int32_t start = VertexHelper_get_vertexCount(helper);
    VertexHelper_AppendVertex(helper, Vector3_t{positionMin.x, positionMin.y, 0.0f}, color, Vector2_t{uvMin.x, uvMin.y});
    VertexHelper_AppendVertex(helper, Vector3_t{positionMin.x, positionMax.y, 0.0f}, color, Vector2_t{uvMin.x, uvMax.y});
    VertexHelper_AppendVertex(helper, Vector3_t{positionMax.x, positionMax.y, 0.0f}, color, Vector2_t{uvMax.x, uvMax.y});
    VertexHelper_AppendVertex(helper, Vector3_t{positionMax.x, positionMin.y, 0.0f}, color, Vector2_t{uvMax.x, uvMin.y});
    VertexHelper_AppendTriangle(helper, start, start + 1, start + 2);
    VertexHelper_AppendTriangle(helper, start + 2, start + 3, start);
}

Vector4_t Image_FitBorders(Image_t* self, Vector4_t border, Rect_t snapped)
{
    const Rect_t own = RectTransform_get_rect(Graphic_get_cachedRectTransform(self));
    // The border was passed by value; these pointers change the local copy that is returned.
    float* lows[2] = {&border.x, &border.y};
    float* highs[2] = {&border.z, &border.w};
    const float ownSizes[2] = {own.width, own.height};
    const float snappedSizes[2] = {snapped.width, snapped.height};
    for (int axis = 0; axis < 2; ++axis)
    {
        // Borders follow the change from the unsnapped to the snapped size. An axis of no size
        // skips this instead of dividing by zero.
        if (ownSizes[axis] != 0.0f)
            ScaleAxis(*lows[axis], *highs[axis], snappedSizes[axis] / ownSizes[axis]);
        // Borders that would overlap shrink until they just meet: 30 and 50 in a width of 40 are
        // scaled by 0.5 to 15 and 25.
        const float sum = *lows[axis] + *highs[axis];
        if (sum != 0.0f && sum > snappedSizes[axis])
            ScaleAxis(*lows[axis], *highs[axis], snappedSizes[axis] / sum);
    }
    return border;
}

void Image_BuildPlainMesh(Image_t* self, VertexHelper_t* helper, bool keepAspect)
{
    const Vector4_t v = Image_ComputeDrawRect(self, keepAspect);
    const Vector4_t uv = DataUtility_GetOuterUV(Image_get_shownSprite(self));
    VertexHelper_Reset(helper);
    Image_EmitQuad(helper, Vector2_t{v.x, v.y}, Vector2_t{v.z, v.w}, VertexColor(self), Vector2_t{uv.x, uv.y}, Vector2_t{uv.z, uv.w});
}

// Columns from the left, bottom to top within each; the centre is left out
// unless drawn.
void Image_BuildNineSliceMesh(Image_t* self, VertexHelper_t* helper)
{
    // The plain builder resets the helper itself, so returning here leaves a complete mesh.
    if (!Image_get_hasSliceBorder(self))
    {
        Image_BuildPlainMesh(self, helper, false);
        return;
    }
    Sprite_t* sprite = Image_get_shownSprite(self);
    const Vector4_t outer = DataUtility_GetOuterUV(sprite);
    const Vector4_t inner = DataUtility_GetInnerUV(sprite);
    const Vector4_t padding = DataUtility_GetPadding(sprite);
    const Vector4_t border = Sprite_get_border(sprite);
    const Rect_t r = Graphic_GetPixelSnappedRect(self);
    const float ppu = Image_get_pixelsPerUnit(self);
    // Borders and padding are in sprite pixels and must be divided by ppu before being combined
    // with the rect's size.
    const Vector4_t b = Image_FitBorders(self, Vector4_t{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, r);
    const Vector4_t p{padding.x / ppu, padding.y / ppu, padding.z / ppu, padding.w / ppu};

    auto& statics = StaticsOf<Image_t>();
    VurdelArray* edges = statics.s_SliceEdges;
    VurdelArray* uvs = statics.s_SliceUVs;
    // Each entry pairs an x for the columns with an unrelated y for the rows. In a rect 100 wide
    // without padding, borders of 10 and 20 give x values 0, 10, 80 and 100.
    SliceAt(edges, 0) = Vector2_t{p.x, p.y};
    SliceAt(edges, 1) = Vector2_t{b.x, b.y};
    SliceAt(edges, 2) = Vector2_t{r.width - b.z, r.height - b.w};
    SliceAt(edges, 3) = Vector2_t{r.width - p.z, r.height - p.w};
    // Until here the edges count from the rect's lower left corner; this moves them into local
    // space.
    for (int i = 0; i < 4; ++i)
    {
        SliceAt(edges, i).x += r.x;
        SliceAt(edges, i).y += r.y;
    }
    // Same order as the edges: entry i here must describe the same cut as edge i, or the slices
    // show the wrong part of the sprite.
    SliceAt(uvs, 0) = Vector2_t{outer.x, outer.y};
    SliceAt(uvs, 1) = Vector2_t{inner.x, inner.y};
    SliceAt(uvs, 2) = Vector2_t{inner.z, inner.w};
    SliceAt(uvs, 3) = Vector2_t{outer.z, outer.w};

    const Color32_t color = VertexColor(self);
    VertexHelper_Reset(helper);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!self->m_DrawCenter && x == 1 && y == 1)
                continue;
            // A cell runs from edge x to x + 1 and from edge y to y + 1, so three steps per axis
            // use all four entries. A border of no width still gives a quad, with no area.
            Image_EmitQuad(helper, Vector2_t{SliceAt(edges, x).x, SliceAt(edges, y).y}, Vector2_t{SliceAt(edges, x + 1).x, SliceAt(edges, y + 1).y}, color,
                           Vector2_t{SliceAt(uvs, x).x, SliceAt(uvs, y).y}, Vector2_t{SliceAt(uvs, x + 1).x, SliceAt(uvs, y + 1).y});
        }
}
}
