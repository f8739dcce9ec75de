#pragma once
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Core/IndexedCollection.h"

// KestuEngine.UI.RectClipperRegistry, the enabled rectangular clippers
// (IRectClipper) that push their clip rectangles once per canvas update
// between the layout and the graphic stages, and ClipRectMath. Main thread.
namespace KestuEngine::UI
{
struct RectClipperRegistry_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<RectClipperRegistry_t> s_Instance;
    };
    vurdel::Ref<IndexedCollection_t> m_Clippers;  // IndexedCollection<IRectClipper>
};

// Null is ignored; a clipper is registered once.
void RectClipperRegistry_AddClipper(VurdelObject* clipper);
void RectClipperRegistry_RemoveClipper(VurdelObject* clipper);
// ApplyClipping on every clipper, in the collection's order.
void RectClipperRegistry_CullAll();

// The overlap of the two, or (0, 0, 0, 0) when they do not meet; rectangles
// touching on an edge give an empty overlap.
Rect_t ClipRectMath_IntersectRects(Rect_t a, Rect_t b);
// The overlap of the masks' rectangles in their canvases (a List<RectMask2D>);
// valid false, with (0, 0, 0, 0), when there is none or it has no area.
Rect_t ClipRectMath_CommonClipRect(VurdelList* masks, bool* valid);

VurdelClass* RectClipperClass();
VurdelClass* RectClippableClass();
}
