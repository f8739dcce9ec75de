#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Core/IndexedCollection.h"
#include "Scripts/UI/Core/UIComponent.h"

// KestuEngine.UI.RectMask2D: clips the mask-aware graphics below it to the
// overlap of its rectangle with those of the rectangular masks around it,
// without the stencil, and culls the ones wholly outside. It pushes the
// rectangle once per canvas update from RectClipperRegistry_CullAll, only
// when it changed or a target came or went. Main thread.
namespace KestuEngine
{
struct Canvas_t;
struct RectTransform_t;
}

namespace KestuEngine::UI
{
// Turns a rect transform into a rectangle in a canvas's space, with its
// corner arrays reused.
struct RectCornerClipper_t : VurdelObject
{
    vurdel::Ref<VurdelArray> m_WorldCorners;   // Vector3[4]
    vurdel::Ref<VurdelArray> m_CanvasCorners;  // Vector3[4]
};

struct RectMask2D_t : UIComponent_t
{
    vurdel::Ref<RectCornerClipper_t> m_CornerClipper;
    vurdel::Ref<RectTransform_t> m_CachedRectTransform;
    vurdel::Ref<IndexedCollection_t> m_Targets;  // IndexedCollection<IRectClippable>, unordered
    bool m_MaskChainStale;
    vurdel::Ref<VurdelList> m_MaskChain;  // List<RectMask2D>: outermost first, this last
    Rect_t m_LastClipRect;
    bool m_LastClipRectValid;
    bool m_ForcePush;
};

// (0, 0, 0, 0) without a canvas.
Rect_t RectCornerClipper_RectInCanvasSpace(RectCornerClipper_t* self, RectTransform_t* rect, Canvas_t* canvas);

RectTransform_t* RectMask2D_get_cachedRectTransform(RectMask2D_t* self);
// The rectangle in the outermost canvas above the mask.
Rect_t RectMask2D_get_rectInCanvas(RectMask2D_t* self);
void RectMask2D_AddTarget(RectMask2D_t* self, VurdelObject* clippable);
// The target's clipping is switched off as it leaves.
void RectMask2D_RemoveTarget(RectMask2D_t* self, VurdelObject* clippable);
void RectMask2D_ApplyClipping(RectMask2D_t* self);
}
