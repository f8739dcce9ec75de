#pragma once
#include <cstdint>

#include "Scripts/UI/Events/RaycasterBase.h"
#include "Scripts/UI/Events/RaycastResult.h"

// KestuEngine.EventSystems.PhysicsRaycaster and Physics2DRaycaster: pointer
// hits on the colliders that the camera on the raycaster's object (or else
// the main camera) sees, through the physics queries the shared
// PhysicsQueryCache bound; an unbound query gives no hits. Main thread.
namespace KestuEngine::EventSystems
{
inline constexpr int32_t kNoLayerMask = -1;  // every layer
// The depth a raycaster without a camera reports.
inline constexpr int32_t kNoCameraDepth = 0xFFFFFF;

struct PhysicsRaycaster_t : RaycasterBase_t
{
    struct Statics
    {
        vurdel::Ref<VurdelObject> s_DistanceComparison;  // Comparison<RaycastHit>, made on first use
    };
    vurdel::Ref<Camera_t> cameraCache;
    int32_t m_EventLayers;
};

struct Physics2DRaycaster_t : PhysicsRaycaster_t
{
};

VurdelClass* PhysicsRaycasterClass();
VurdelClass* Physics2DRaycasterClass();
int32_t PhysicsRaycaster_get_cameraDepth(PhysicsRaycaster_t* self);
// The camera's culling mask and the event layers; every layer without a camera.
int32_t PhysicsRaycaster_get_effectiveLayers(PhysicsRaycaster_t* self);
// The cast camera's ray through the point and its reach to the far clip
// plane. Needs a cast camera.
void PhysicsRaycaster_ComputeRayAndReach(PhysicsRaycaster_t* self, Vector2_t screenPoint, Ray_t* ray, float* reach);
// Append to a List<RaycastResult>, never clearing it: the 3D hits nearest
// first, inside the camera's pixel rectangle only; the 2D hits in the
// query's order.
void PhysicsRaycaster_CastAtPoint(PhysicsRaycaster_t* self, Vector2_t screenPoint, VurdelList* results);
void Physics2DRaycaster_CastAtPoint(Physics2DRaycaster_t* self, Vector2_t screenPoint, VurdelList* results);
}
