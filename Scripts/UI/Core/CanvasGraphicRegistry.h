#pragma once
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/IndexedCollection.h"

// KestuEngine.UI.CanvasGraphicRegistry: the enabled graphics of each
// canvas, for the graphic raycaster. A canvas has an entry only while it has
// graphics. Main thread.
namespace KestuEngine::UI
{
struct Graphic_t;

struct CanvasGraphicRegistry_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<CanvasGraphicRegistry_t> s_Instance;
        vurdel::Ref<VurdelObject> s_EmptyList;  // IList<Graphic>, shared
    };
    vurdel::Ref<VurdelDictionary> m_Graphics;  // Dictionary<Canvas, IndexedCollection<Graphic>>
};

// A canvas of none is ignored.
void CanvasGraphicRegistry_AddGraphic(Canvas_t* canvas, Graphic_t* graphic);
void CanvasGraphicRegistry_RemoveGraphic(Canvas_t* canvas, Graphic_t* graphic);
// The canvas's own collection (not a copy, read-only to callers), or the one
// shared empty list.
VurdelObject* CanvasGraphicRegistry_GraphicsOnCanvas(Canvas_t* canvas);
}
