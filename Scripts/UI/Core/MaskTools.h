#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.MaskTools: the hierarchy searches of stencil and
// rectangular masking and the notices that make the graphics below a
// changed mask recount. Every list is pooled. Main thread.
namespace KestuEngine::UI
{
struct RectMask2D_t;

// RecomputeMasking on every IStencilMaskable of the component's game object's
// active descendants (not on the game object itself).
void MaskTools_NotifyStencilChanged(Component_t* component);
// RecomputeClipping on every IRectClippable likewise.
void MaskTools_NotifyRectMaskChanged(Component_t* component);
// The nearest override-sorting canvas's transform on active game objects
// from the transform up, else the outermost canvas's; null without one.
Transform_t* MaskTools_FindSortingRoot(Transform_t* transform);
// The transforms above this one, up to and with the stop, holding a live
// mask with a live graphic; the count stops at kMaxStencilMaskDepth, since
// deeper masks do not mask.
int32_t MaskTools_CountStencilLevel(Transform_t* transform, Transform_t* stop);
bool MaskTools_IsSelfOrAncestor(Transform_t* ancestor, Transform_t* transform);
// The nearest enabled rectangular mask above the clippable, not on its own
// game object, unless an override-sorting canvas between them hides it.
RectMask2D_t* MaskTools_FindClipMask(VurdelObject* clippable);
// The masks whose rectangles clip the mask's targets, outermost first, the
// mask last.
void MaskTools_CollectClipMasks(RectMask2D_t* mask, VurdelList* masks);
}
