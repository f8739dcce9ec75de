#pragma once
#include <cstdint>

#include "Scripts/UI/Events/RaycasterBase.h"
#include "Scripts/UI/Events/RaycastResult.h"

namespace KestuEngine
{
struct Canvas_t;
}

// KestuEngine.EventSystems.GraphicRaycaster, the raycaster of a canvas: the
// canvas's graphics under a screen point, less those facing away, behind
// the camera or behind a blocking collider, one result each with the
// canvas's sorting keys and the graphic's draw depth. Main thread.
namespace KestuEngine::EventSystems
{
// Which physics colliders may hide a canvas's graphics.
enum BlockingKinds : int32_t
{
    kBlockNothing = 0,
    kBlock2D = 1,
    kBlock3D = 2,
    kBlockAll = 3,
};

struct GraphicRaycaster_t : RaycasterBase_t
{
    struct Statics
    {
        vurdel::Ref<VurdelList> depthSortBuffer;       // List<Graphic>, empty between casts
        vurdel::Ref<VurdelObject> s_DepthComparison;   // Comparison<Graphic>, made on first use
    };
    bool m_SkipBackFacing;
    int32_t m_BlockingKinds;
    int32_t m_BlockingLayers;  // layer bits
    vurdel::Ref<Canvas_t> m_CanvasCache;
    vurdel::Ref<VurdelList> hitGraphics;  // List<Graphic>, reused per cast
};

VurdelClass* GraphicRaycasterClass();
// The canvas on the raycaster's object, looked up again whenever the cached
// one is none or destroyed.
Canvas_t* GraphicRaycaster_get_ownerCanvas(GraphicRaycaster_t* self);
// Appends the hits under the screen point (pixels) to a List<RaycastResult>;
// never clears it. No canvas, another display or a point outside the
// viewport append nothing.
void GraphicRaycaster_CastAtPoint(GraphicRaycaster_t* self, Vector2_t screenPoint, VurdelList* results);
// Appends to a List<Graphic> the canvas's drawn, unculled graphics that take
// raycasts and contain the point as the camera (or none) sees it, highest
// draw depth first.
void GraphicRaycaster_CollectHitGraphics(Canvas_t* canvas, Camera_t* camera, Vector2_t point, VurdelList* results);
}
