#pragma once
#include <cstdint>

#include "Scripts/UI/Core/Graphic.h"

// KestuEngine.UI.MaskAwareGraphic: the graphic that stencil masks and
// rectangular masks act on. It counts the live masks above it (up to its
// sorting root) and renders with the stencil-testing variant of its
// material, and it takes the clip rectangle of the nearest rectangular mask
// above it and is culled outside it. Derived graphics call the message
// bodies below as their base. Main thread.
namespace KestuEngine
{
template <int N>
struct KestuTypedEventOf_t;
}

namespace KestuEngine::UI
{
struct RectMask2D_t;

struct MaskAwareGraphic_t : Graphic_t
{
    bool m_StencilLevelStale;
    vurdel::Ref<Material_t> m_StencilMaterial;  // held from StencilMaterialCache, or null
    vurdel::Ref<RectMask2D_t> m_ClipParent;
    bool m_MaskAware;
    KestuTypedEventOf_t<1>* m_OnCullChanged;  // MaskAwareGraphic/CullChangeEvent, of bool
    int32_t m_StencilLevel;
    vurdel::Ref<VurdelArray> m_WorldCorners;  // Vector3[4], scratch of rectInRootCanvas
};

// The constructor, which every derived constructor calls first.
void MaskAwareGraphic_ctor(MaskAwareGraphic_t* self);

// The message bodies: the graphic's own first, then the masking.
void MaskAwareGraphic_OnEnable(MaskAwareGraphic_t* self);
void MaskAwareGraphic_OnDisable(MaskAwareGraphic_t* self);
void MaskAwareGraphic_OnTransformParentChanged(MaskAwareGraphic_t* self);
void MaskAwareGraphic_OnCanvasHierarchyChanged(MaskAwareGraphic_t* self);

bool MaskAwareGraphic_get_maskAware(MaskAwareGraphic_t* self);
void MaskAwareGraphic_set_maskAware(MaskAwareGraphic_t* self, bool value);

// The virtuals, dispatched to the element's overrides.
Material_t* MaskAwareGraphic_AdjustRenderMaterial(MaskAwareGraphic_t* self, Material_t* baseMaterial);
void MaskAwareGraphic_RecomputeMasking(MaskAwareGraphic_t* self);
void MaskAwareGraphic_RecomputeClipping(MaskAwareGraphic_t* self);
// Culled when the rectangle is not valid or does not overlap the graphic's
// rectangle in its root canvas strictly (touching edges do not overlap).
void MaskAwareGraphic_CullAgainst(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect);
void MaskAwareGraphic_ApplyClipRect(MaskAwareGraphic_t* self, Rect_t clipRect, bool validRect);

// A change of the renderer's cull flag raises onCullChanged and queues the geometry.
void MaskAwareGraphic_SetCulled(MaskAwareGraphic_t* self, bool culled);
Rect_t MaskAwareGraphic_get_rectInRootCanvas(MaskAwareGraphic_t* self);
void MaskAwareGraphic_RefreshClipParent(MaskAwareGraphic_t* self);
KestuTypedEventOf_t<1>* MaskAwareGraphic_get_onCullChanged(MaskAwareGraphic_t* self);

// IStencilMaskable, the components a stencil change around them recounts.
VurdelClass* StencilMaskableClass();
}
