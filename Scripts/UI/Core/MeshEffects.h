#pragma once
#include "Scripts/UI/Core/Graphic.h"

// KestuEngine.UI.BaseMeshEffect and its effects: components that rewrite
// the geometry of the graphic on their game object after it is generated.
// Shadow adds one offset, tinted copy beneath it, Outline four, and
// PositionAsUV1 copies each position into the second texture coordinates.
// Main thread.
namespace KestuEngine::UI
{
struct BaseMeshEffect_t : UIComponent_t
{
    vurdel::Ref<Graphic_t> m_EffectGraphic;
};

struct Shadow_t : BaseMeshEffect_t
{
    Color_t m_ShadowColor;
    Vector2_t m_ShadowOffset;
    bool m_ShadowUsesGraphicAlpha;
};

struct Outline_t : Shadow_t
{
};

struct PositionAsUV1_t : BaseMeshEffect_t
{
};

inline constexpr float kMaxShadowOffset = 600.0f;

void BaseMeshEffect_ctor(BaseMeshEffect_t* self);
void Shadow_ctor(Shadow_t* self);
// The graphic of the game object, looked up again while none or destroyed.
Graphic_t* BaseMeshEffect_get_effectGraphic(BaseMeshEffect_t* self);
// Through the effect's override.
void BaseMeshEffect_ModifyMesh(BaseMeshEffect_t* self, VertexHelper_t* vertexHelper);

Vector2_t Shadow_get_effectDistance(Shadow_t* self);
// Each axis clamped to +-kMaxShadowOffset; an equal value marks nothing.
void Shadow_set_effectDistance(Shadow_t* self, Vector2_t value);
void Shadow_set_effectColor(Shadow_t* self, Color_t value);
void Shadow_set_useGraphicAlpha(Shadow_t* self, bool value);
}
