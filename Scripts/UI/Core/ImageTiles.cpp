#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Textures.h"
#include "Scripts/UI/Core/ImageMeshes.h"
#include "Scripts/UI/Core/UILog.h"

// The tiled mesh: the sprite's middle repeated over the region inside the
// borders, the borders' edges repeated along it, the corners once. A texture
// that repeats by itself and has nothing around its middle is drawn as one
// quad with scaled texture coordinates instead.
namespace KestuEngine::UI
{
namespace
{
constexpr double kVerticesPerTile = 4.0;
constexpr double kTileBudget = 16250.0;       // vertex limit / vertices per tile
constexpr double kEdgeTileBudget = 16246.0;   // the edge-only budget: four corners fewer
constexpr double kLargestCount = 1.0e15;      // far above any budget, still exact in a double
constexpr int32_t kRepeatWrapMode = 0;

enum class TileLayout
{
    kCentreAndBorder,
    kCentreOnly,
    kBorderOnly,
};

// Tiles of `tile` size along a region, at least one: an empty region or a
// tile of no size still gets one (zero-sized) tile, never 0 or infinity.
double TilesAlong(double region, double tile)
{
    const double count = std::ceil(region / tile);
    if (!(count >= 1.0))
        return 1.0;
    return std::min(count, kLargestCount);
}

double VerticesOf(TileLayout layout, double across, double up)
{
    switch (layout)
    {
    case TileLayout::kCentreAndBorder:
        return (across + 2.0) * (up + 2.0) * kVerticesPerTile;
    case TileLayout::kCentreOnly:
        return across * up * kVerticesPerTile;
    case TileLayout::kBorderOnly:
        return (up + across + 2.0) * 2.0 * kVerticesPerTile;
    }
    return 0.0;
}

// The most tiles along the longer axis that keep the mesh below the vertex
// limit beside `shorter` tiles along the other, at least one.
double MostAlongside(TileLayout layout, double shorter)
{
    double longer = 1.0;
    switch (layout)
    {
    case TileLayout::kCentreAndBorder:
        longer = std::floor(kTileBudget / (shorter + 2.0)) - 2.0;
        break;
    case TileLayout::kCentreOnly:
        longer = std::floor(kTileBudget / shorter);
        break;
    case TileLayout::kBorderOnly:
        longer = kEdgeTileBudget / 2.0 - shorter;
        break;
    }
    // The budgets meet the limit exactly, which a mesh may not reach.
    while (longer > 1.0 && VerticesOf(layout, longer, shorter) >= kMaxMeshVertices)
        longer -= 1.0;
    return std::max(1.0, longer);
}

// Fewer, larger tiles of the same proportions across and up. The counts keep
// the ratio of the counts they replace; an axis keeps at least one tile, and
// when that floor pushes the other past the limit, the other gives way.
void FitTileBudget(TileLayout layout, double& across, double& up)
{
    double tilesAcross = 0.0, tilesUp = 0.0;
    if (layout == TileLayout::kBorderOnly)
    {
        const double ratio = across / up;
        tilesUp = kEdgeTileBudget / (2.0 * (1.0 + ratio));
        tilesAcross = tilesUp * ratio;
    }
    else
    {
        const double ratio = layout == TileLayout::kCentreAndBorder ? (across + 2.0) / (up + 2.0) : across / up;
        tilesAcross = std::sqrt(kTileBudget * ratio);
        tilesUp = tilesAcross / ratio;
        if (layout == TileLayout::kCentreAndBorder)
        {
            tilesAcross -= 2.0;
            tilesUp -= 2.0;
        }
    }
    across = std::max(1.0, std::floor(tilesAcross));
    up = std::max(1.0, std::floor(tilesUp));
    if (VerticesOf(layout, across, up) >= kMaxMeshVertices)
    {
        double& longer = across > up ? across : up;
        longer = MostAlongside(layout, std::min(across, up));
    }
}

struct TileRegion
{
    Rect_t r;          // the snapped rect
    float xMin, xMax;  // the tiled middle, from the rect's lower left corner
    float yMin, yMax;
    float tileWidth, tileHeight;
    Vector2_t uvMin, uvMax;  // the sprite's inner texture coordinates
    Vector4_t outer;
    int64_t across, up;
};

// Position (x, y) from the rect's lower left corner, in local space.
Vector2_t TileAt(const TileRegion& t, float x, float y) { return Vector2_t{x + t.r.x, y + t.r.y}; }

// Band `index` of tiles from `start` along one axis, cut at `end` with its
// far texture coordinate shrunk in proportion (only the last band can be).
void Band(float start, int64_t index, float tile, float end, float uvLow, float uvHigh, float& low, float& high, float& clipped)
{
    low = start + static_cast<float>(index) * tile;
    high = start + static_cast<float>(index + 1) * tile;
    if (high > end)
    {
        clipped = uvLow + (uvHigh - uvLow) * (end - low) / (high - low);
        high = end;
    }
}
void RowBand(const TileRegion& t, int64_t j, float& y1, float& y2, float& clippedV) { Band(t.yMin, j, t.tileHeight, t.yMax, t.uvMin.y, t.uvMax.y, y1, y2, clippedV); }
void ColumnBand(const TileRegion& t, int64_t i, float& x1, float& x2, float& clippedU) { Band(t.xMin, i, t.tileWidth, t.xMax, t.uvMin.x, t.uvMax.x, x1, x2, clippedU); }

void EmitCentre(VertexHelper_t* helper, const TileRegion& t, Color32_t color)
{
    Vector2_t clipped = t.uvMax;
    for (int64_t j = 0; j < t.up; ++j)
    {
        float y1, y2;
        RowBand(t, j, y1, y2, clipped.y);
        clipped.x = t.uvMax.x;
        for (int64_t i = 0; i < t.across; ++i)
        {
            float x1, x2;
            ColumnBand(t, i, x1, x2, clipped.x);
            Image_EmitQuad(helper, TileAt(t, x1, y1), TileAt(t, x2, y2), color, t.uvMin, clipped);
        }
    }
}

void EmitBorder(VertexHelper_t* helper, const TileRegion& t, Color32_t color)
{
    const float width = t.r.width, height = t.r.height;
    Vector2_t clipped = t.uvMax;
    for (int64_t j = 0; j < t.up; ++j)
    {
        float y1, y2;
        RowBand(t, j, y1, y2, clipped.y);
        Image_EmitQuad(helper, TileAt(t, 0.0f, y1), TileAt(t, t.xMin, y2), color, Vector2_t{t.outer.x, t.uvMin.y}, Vector2_t{t.uvMin.x, clipped.y});
        Image_EmitQuad(helper, TileAt(t, t.xMax, y1), TileAt(t, width, y2), color, Vector2_t{t.uvMax.x, t.uvMin.y}, Vector2_t{t.outer.z, clipped.y});
    }
    clipped = t.uvMax;
    for (int64_t i = 0; i < t.across; ++i)
    {
        float x1, x2;
        ColumnBand(t, i, x1, x2, clipped.x);
        Image_EmitQuad(helper, TileAt(t, x1, 0.0f), TileAt(t, x2, t.yMin), color, Vector2_t{t.uvMin.x, t.outer.y}, Vector2_t{clipped.x, t.uvMin.y});
        Image_EmitQuad(helper, TileAt(t, x1, t.yMax), TileAt(t, x2, height), color, Vector2_t{t.uvMin.x, t.uvMax.y}, Vector2_t{clipped.x, t.outer.w});
    }
    Image_EmitQuad(helper, TileAt(t, 0.0f, 0.0f), TileAt(t, t.xMin, t.yMin), color, Vector2_t{t.outer.x, t.outer.y}, t.uvMin);
    Image_EmitQuad(helper, TileAt(t, t.xMax, 0.0f), TileAt(t, width, t.yMin), color, Vector2_t{t.uvMax.x, t.outer.y}, Vector2_t{t.outer.z, t.uvMin.y});
    Image_EmitQuad(helper, TileAt(t, 0.0f, t.yMax), TileAt(t, t.xMin, height), color, Vector2_t{t.outer.x, t.uvMax.y}, Vector2_t{t.uvMin.x, t.outer.w});
    Image_EmitQuad(helper, TileAt(t, t.xMax, t.yMax), TileAt(t, width, height), color, t.uvMax, Vector2_t{t.outer.z, t.outer.w});
}

// Tile counts within the mesh's vertex limit; an error names the image
// when its tiles had to grow.
void CountTiles(Image_t* self, TileRegion& t, bool hasBorder)
{
    t.across = t.up = 0;
    if (!self->m_DrawCenter && !hasBorder)
        return;
    const TileLayout layout = self->m_DrawCenter ? (hasBorder ? TileLayout::kCentreAndBorder : TileLayout::kCentreOnly) : TileLayout::kBorderOnly;
    const double regionWidth = static_cast<double>(t.xMax) - t.xMin;
    const double regionHeight = static_cast<double>(t.yMax) - t.yMin;
    double across = TilesAlong(regionWidth, t.tileWidth);
    double up = TilesAlong(regionHeight, t.tileHeight);
    if (VerticesOf(layout, across, up) > kMaxMeshVertices)
    {
        LogErrorWithContext(vurdel::ClassOf<Image_t>(), "TooManyTilesError", {self}, self);
        FitTileBudget(layout, across, up);
        t.tileWidth = static_cast<float>(regionWidth / across);
        t.tileHeight = static_cast<float>(regionHeight / up);
    }
    t.across = static_cast<int64_t>(across);
    t.up = static_cast<int64_t>(up);
}

bool RepeatsByItself(Sprite_t* sprite, bool hasBorder)
{
    return !hasBorder && !Sprite_get_packed(sprite) && Texture_get_wrapMode(Sprite_get_texture(sprite)) == kRepeatWrapMode;
}
}

void Image_BuildTileMesh(Image_t* self, VertexHelper_t* helper)
{
    Sprite_t* sprite = Image_get_shownSprite(self);
    const Vector4_t inner = DataUtility_GetInnerUV(sprite);
    const Vector4_t border = Sprite_get_border(sprite);
    const Rect_t spriteRect = Sprite_get_rect(sprite);
    const float ppu = Image_get_pixelsPerUnit(self);

    TileRegion t{};
    t.r = Graphic_GetPixelSnappedRect(self);
    t.outer = DataUtility_GetOuterUV(sprite);
    t.tileWidth = (spriteRect.width - border.x - border.z) / ppu;
    t.tileHeight = (spriteRect.height - border.y - border.w) / ppu;
    const Vector4_t b = Image_FitBorders(self, Vector4_t{border.x / ppu, border.y / ppu, border.z / ppu, border.w / ppu}, t.r);
    t.uvMin = Vector2_t{inner.x, inner.y};
    t.uvMax = Vector2_t{inner.z, inner.w};
    t.xMin = b.x;
    t.xMax = t.r.width - b.z;
    t.yMin = b.y;
    t.yMax = t.r.height - b.w;

    VertexHelper_Reset(helper);
    if (t.tileWidth <= 0.0f)
        t.tileWidth = t.xMax - t.xMin;
    if (t.tileHeight <= 0.0f)
        t.tileHeight = t.yMax - t.yMin;

    const Color32_t color = ColorToBytes(Graphic_get_color(self));
    const bool hasBorder = Image_get_hasSliceBorder(self);
    if (RepeatsByItself(sprite, hasBorder))
    {
        if (!self->m_DrawCenter)
            return;
        const float scaleX = t.tileWidth > 0.0f ? (t.xMax - t.xMin) / t.tileWidth : 0.0f;
        const float scaleY = t.tileHeight > 0.0f ? (t.yMax - t.yMin) / t.tileHeight : 0.0f;
        Image_EmitQuad(helper, TileAt(t, t.xMin, t.yMin), TileAt(t, t.xMax, t.yMax), color, Vector2_t{t.uvMin.x * scaleX, t.uvMin.y * scaleY},
                       Vector2_t{t.uvMax.x * scaleX, t.uvMax.y * scaleY});
        return;
    }
    CountTiles(self, t, hasBorder);
    if (self->m_DrawCenter)
        EmitCentre(helper, t, color);
    if (hasBorder)
        EmitBorder(helper, t, color);
}
}
