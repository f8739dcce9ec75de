#pragma once
#include <cstdint>

#include "Scripts/Engine/Sprites.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"

// KestuEngine.UI.Image: the graphic that shows a sprite, stretched, nine-
// sliced, tiled or filled. It reports the sprite's natural size to layout,
// lets raycasts through pixels below its alpha threshold and repairs its fill
// settings after loading. The meshes are built in ImageMeshes.cpp (plain and
// nine-slice), ImageTiles.cpp and ImageFill.cpp, the hit test in
// ImageHitTest.cpp. Main thread: the meshes share static scratch arrays.
namespace KestuEngine::UI
{
enum ImageDrawMode : int32_t
{
    kPlainDraw = 0,
    kNineSliceDraw = 1,
    kTileDraw = 2,
    kFillDraw = 3,
};

// Where a fill starts (m_FillStart): LinearX 0 left, 1 right; LinearY 0
// bottom, 1 top; Sweep90 the corner turned about (0 bottom left, then
// clockwise); Sweep180 the edge whose middle is turned about (0 bottom, 1
// left, 2 top, 3 right); Sweep360 the direction it starts from (0 bottom, 1
// right, 2 top, 3 left).
enum FillShape : int32_t
{
    kLinearX = 0,
    kLinearY = 1,
    kSweep90 = 2,
    kSweep180 = 3,
    kSweep360 = 4,
};

struct Image_t : MaskAwareGraphic_t
{
    struct Statics
    {
        vurdel::Ref<Material_t> s_AlphaSplitMaterial;
        vurdel::Ref<VurdelArray> s_SliceEdges;     // Vector2[4]
        vurdel::Ref<VurdelArray> s_SliceUVs;       // Vector2[4]
        vurdel::Ref<VurdelArray> s_FillCorners;    // Vector3[4], x and y used
        vurdel::Ref<VurdelArray> s_FillCornerUVs;  // Vector3[4]
    };
    vurdel::Ref<Sprite_t> m_Sprite;
    vurdel::Ref<Sprite_t> m_SubstituteSprite;
    int32_t m_DrawMode;
    bool m_KeepAspect;
    bool m_DrawCenter;
    int32_t m_FillShape;
    float m_FillFraction;
    bool m_SweepClockwise;
    int32_t m_FillStart;
    float m_AlphaHitThreshold;
};

// The substitute sprite while one is set, else the sprite.
Sprite_t* Image_get_shownSprite(Image_t* self);
void Image_set_sprite(Image_t* self, Sprite_t* value);
void Image_set_substituteSprite(Image_t* self, Sprite_t* value);
void Image_set_drawMode(Image_t* self, int32_t value);
void Image_set_keepAspect(Image_t* self, bool value);
void Image_set_drawCenter(Image_t* self, bool value);
// A changed shape restarts the fill at start 0.
void Image_set_fillShape(Image_t* self, int32_t value);
// Clamped to [0, 1].
void Image_set_fillFraction(Image_t* self, float value);
void Image_set_sweepClockwise(Image_t* self, bool value);
void Image_set_fillStart(Image_t* self, int32_t value);
// Sprite pixels per canvas unit: the sprite's (100 without one) over the
// canvas's reference pixels per unit (100 without a canvas).
float Image_get_pixelsPerUnit(Image_t* self);
bool Image_get_hasSliceBorder(Image_t* self);
void Image_OnAfterDeserialize(Image_t* self);
// Through the hit filter: true when the pixel under the point is at least
// the threshold opaque (always true at 0 or below, false above 1).
bool Image_AcceptsHit(Image_t* self, Vector2_t screenPoint, Camera_t* eventCamera);
}
