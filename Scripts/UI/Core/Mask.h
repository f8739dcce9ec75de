#pragma once
#include "Scripts/UI/Core/Graphic.h"

// KestuEngine.UI.Mask: makes the graphic of its game object write the
// stencil, one bit per nesting level, so that the mask-aware graphics below
// draw only where it drew; its clear material, drawn after the children,
// puts the value back. Masks nested deeper than kMaxStencilMaskDepth log
// an error and do not mask. Main thread.
namespace KestuEngine::UI
{
struct Mask_t : UIComponent_t
{
    vurdel::Ref<RectTransform_t> m_CachedRectTransform;
    bool m_DrawMaskGraphic;
    vurdel::Ref<Graphic_t> m_CachedGraphic;
    vurdel::Ref<Material_t> m_WriteMaterial;  // held from StencilMaterialCache, or null
    vurdel::Ref<Material_t> m_ClearMaterial;  // likewise; the mask graphic's pop material
};

RectTransform_t* Mask_get_cachedRectTransform(Mask_t* self);
// The graphic of the game object, looked up once.
Graphic_t* Mask_get_maskGraphic(Mask_t* self);
bool Mask_get_drawMaskGraphic(Mask_t* self);
void Mask_set_drawMaskGraphic(Mask_t* self, bool value);
// Live and with a graphic (virtual).
bool Mask_IsMasking(Mask_t* self);
Material_t* Mask_AdjustRenderMaterial(Mask_t* self, Material_t* baseMaterial);
}
