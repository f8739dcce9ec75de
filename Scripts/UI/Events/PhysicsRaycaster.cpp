/*
 * Turns a pointer's screen position into raycast results from 3D or 2D colliders. Both casters
 * choose a camera, build a ray and its reach, limit the layers to those the camera draws and the
 * caster listens to, and run the matching query from the shared physics cache. Each hit is
 * appended to the caller's list, which is never cleared here, so several casters can fill one
 * list. The 3D caster sorts its hits by distance first; the 2D one measures distance from the
 * camera and adds the renderer's sorting values. The 2D class reuses the camera, layer and ray
 * logic of the 3D class.
 */
#include "Scripts/UI/Events/PhysicsRaycaster.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Events/CameraQueries.h"
#include "Scripts/UI/Events/ComparisonSort.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/PhysicsQueryCache.h"

namespace KestuEngine::EventSystems
{
namespace
{
using PhysicsCaster = PhysicsRaycaster_t;

// Compares instead of subtracting, since a difference cut to an int would make 1.2 and 1.7 equal.
// Distances 2 and 5 give -1, 5 and 2 give 1, and equal ones give 0.
int32_t CompareHitDistance(RaycastHit_t a, RaycastHit_t b) { return a.m_Distance < b.m_Distance ? -1 : (a.m_Distance > b.m_Distance ? 1 : 0); }

// Nearest first; unstable for equal distances.
void SortByDistance(VurdelArray* hits)
{
    VurdelObject* comparison = ComparisonSort_Delegate(StaticsOf<PhysicsCaster>().s_DistanceComparison, vurdel::ClassOf<RaycastHit_t>(),
                                                       vurdel::tMethodOf<&CompareHitDistance>);
    // Sorts inside the array itself, so the caller's loop over the same array sees the new order.
    // The caller comes here only with two or more hits, so element 0 exists.
    auto* first = static_cast<RaycastHit_t*>(vurdel::ArrayElementAddress(hits, 0));
    ComparisonSort_Sort(first, first + vurdel_array_length(hits), comparison);
}

// Expects a hit that has a collider; a null one is stopped by the check before the cast is used.
GameObject_t* ColliderObject(VurdelObject* collider) { return Component_get_gameObject(static_cast<Component_t*>(vurdel::CheckNotNull(collider))); }

// Takes the order number from the list size before adding, so numbering continues across casters
// sharing the list: with 3 results already present, the next two get 3 and 4. It writes into the
// caller's result before that is added.
void Append(VurdelList* results, RaycastResult_t& result)
{
    result.hitOrder = static_cast<float>(results->size);
    vurdel::ListAdd(results, &result);
}

VurdelClass* RendererClass()
{
    // Renderer is found by name in the image that holds Camera, once, and the class is kept for
    // later calls.
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Camera_t>()), "KestuEngine", "Renderer");
    return klass;
}

// The sorting layer and order of the renderer on the object, 0 and 0 without one.
void RendererSorting(GameObject_t* gameObject, int32_t* layer, int32_t* order)
{
    VurdelObject* slot[1] = {nullptr};
    static VurdelReflectionType* rendererType = TypeObject(RendererClass());
    GameObject_GetComponentFastPath(gameObject, rendererType, &slot[1]);
    // An object without a renderer still yields a result, with neutral sorting values, so a bare
    // 2D collider can be hit.
    if (Object_op_Equality(static_cast<Object_t*>(slot[0]), nullptr))
    {
        *layer = 0;
        *order = 0;
        return;
    }
    // Both getters are resolved when the first renderer turns up and are kept after that. They are
    // taken from the Renderer class itself, so the same bodies serve every kind of renderer.
    static const auto sortingLayer = UI::ClassBody<int32_t (*)(VurdelObject*)>(RendererClass(), "get_sortingLayerID", 0);
    static const auto sortingOrder = UI::ClassBody<int32_t (*)(VurdelObject*)>(RendererClass(), "get_sortingOrder", 0);
    *layer = sortingLayer(slot[0]);
    *order = sortingOrder(slot[0]);
}

// Prefers a camera on the caster's own object and falls back to the main camera.
Camera_t* PhysicsCastCamera_Body(PhysicsCaster* self)
{
    VURDEL_RECEIVER(PhysicsCastCamera_Body);
    // Looks again while no camera is cached, so a camera added to the object later is picked up on
    // the next call.
    if (Object_op_Equality(self->cameraCache, nullptr))
        self->cameraCache = Component_GetComponent_T<Camera_t>(self);
    // The main camera is not written into the cache. It is asked for on each call, so a change of
    // main camera takes effect at once.
    return Object_op_Inequality(self->cameraCache, nullptr) ? self->cameraCache.Get() : CameraQueries_Main();
}

// Both CastInto bodies read the point through here, so a null record is stopped before anything is
// cast.
Vector2_t ScreenPointOf(PointerEventRecord_t* record) { return static_cast<PointerEventRecord_t*>(vurdel::CheckNotNull(record))->m_ScreenPoint; }
void PhysicsCastInto_Body(PhysicsCaster* self, PointerEventRecord_t* record, VurdelList* results)
{
    VURDEL_RECEIVER(PhysicsCastInto_Body);
    PhysicsRaycaster_CastAtPoint(self, ScreenPointOf(record), results);
}
// The 2D class needs its own CastInto because each CastAtPoint is called directly by name, not
// through a slot; the inherited body would run the 3D query.
void Physics2DCastInto_Body(Physics2DRaycaster_t* self, PointerEventRecord_t* record, VurdelList* results)
{
    VURDEL_RECEIVER(Physics2DCastInto_Body);
    Physics2DRaycaster_CastAtPoint(self, ScreenPointOf(record), results);
}

int32_t EventLayers_Get(PhysicsCaster* self) { VURDEL_RECEIVER(EventLayers_Get); return self->m_EventLayers; }
void EventLayers_Set(PhysicsCaster* self, int32_t value) { VURDEL_RECEIVER(EventLayers_Set); self->m_EventLayers = value; }

void PhysicsRaycaster_ctor(PhysicsCaster* self)
{
    VURDEL_RECEIVER(PhysicsRaycaster_ctor);
    self->cameraCache = nullptr;
    // Starts with no restriction: NoLayerMask is declared as -1, which has all bits set, so
    // combining it with the camera's culling mask leaves that mask unchanged.
    self->m_EventLayers = kNoLayerMask;
}
void Physics2DRaycaster_ctor(Physics2DRaycaster_t* self) { VURDEL_RECEIVER(Physics2DRaycaster_ctor); PhysicsRaycaster_ctor(self); }

void PhysicsRaycaster_cctor()
{
    VURDEL_METHOD_FRAME(PhysicsRaycaster_cctor);
    StaticStorageOf<PhysicsCaster>().s_DistanceComparison = nullptr;
}

// The left and bottom edges belong to the rectangle, the right and top ones do not. For x 0 and
// width 100, 0 and 99.5 are inside and 100 is outside, so two cameras side by side never both
// claim the shared edge.
bool InsidePixelRect(Camera_t* camera, Vector2_t point)
{
    const Rect_t rect = CameraQueries_PixelRect(camera);
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}
}

VurdelClass* PhysicsRaycasterClass() { return vurdel::ClassOf<PhysicsCaster>(); }
VurdelClass* Physics2DRaycasterClass() { return vurdel::ClassOf<Physics2DRaycaster_t>(); }

int32_t PhysicsRaycaster_get_cameraDepth(PhysicsCaster* self)
{
    VURDEL_RECEIVER(PhysicsRaycaster_get_cameraDepth);
    Camera_t* camera = RaycasterBase_get_castCamera(self);
    // A camera's depth is any float its data gives: saturated, NaN as 0.
    return Object_op_Inequality(camera, nullptr) ? Mathf_ToInt32(Camera_get_depth(camera)) : kNoCameraDepth;
}

// A layer must be set in both masks to be hit: a culling mask of 5 with event layers of 4 gives 4.
// Without a camera the result is NoLayerMask, not an empty mask.
int32_t PhysicsRaycaster_get_effectiveLayers(PhysicsCaster* self)
{
    VURDEL_RECEIVER(PhysicsRaycaster_get_effectiveLayers);
    Camera_t* camera = RaycasterBase_get_castCamera(self);
    return Object_op_Inequality(camera, nullptr) ? CameraQueries_CullingMask(camera) & self->m_EventLayers : kNoLayerMask;
}

// Needs a camera and fails on the null check without one, so both casts test for a camera before
// calling. The reach depends on the ray, so the ray is written first.
void PhysicsRaycaster_ComputeRayAndReach(PhysicsCaster* self, Vector2_t screenPoint, Ray_t* ray, float* reach)
{
    VURDEL_METHOD_FRAME(PhysicsRaycaster_ComputeRayAndReach);
    Camera_t* camera = static_cast<Camera_t*>(vurdel::CheckNotNull(RaycasterBase_get_castCamera(self)));
    *ray = Camera_ScreenPointToRay(camera, Vector3_t{screenPoint.x, screenPoint.y, 0.0f});
    *reach = CameraQueries_ReachAlong(camera, *ray);
}

void PhysicsRaycaster_CastAtPoint(PhysicsCaster* self, Vector2_t screenPoint, VurdelList* results)
{
    VURDEL_METHOD_FRAME(PhysicsRaycaster_CastAtPoint);
    // Checked ahead of the early returns, so a null list is reported even when there would have
    // been nothing to hit.
    vurdel::CheckNotNull(results);
    Camera_t* camera = RaycasterBase_get_castCamera(self);
    // No camera, or a point outside the camera's pixel rectangle, leaves the list as it was.
    if (Object_op_Equality(camera, nullptr) || !InsidePixelRect(camera, screenPoint))
        return;
    Ray_t ray{};
    float reach = 0.0f;
    PhysicsRaycaster_ComputeRayAndReach(self, screenPoint, &ray, &reach);
    PhysicsQueryCache_t* queries = PhysicsQueryCache_get_shared();
    // The 3D query is missing when no matching method was found at binding; the caster then adds
    // nothing.
    if (queries->raycastAll3D == nullptr)
        return;
    VurdelArray* hits = PhysicsQueryCache_RaycastAll3D(queries, ray, reach, PhysicsRaycaster_get_effectiveLayers(self));
    if (hits == nullptr)
        return;
    const uintptr_t count = vurdel_array_length(hits);
    // Sorting must come before the loop, because Append numbers results in the order they are
    // visited. Hits at distances 7, 2 and 4 are appended as 2, 4, 7 with rising hitOrder.
    if (count > 1)
        SortByDistance(hits);
    for (uintptr_t i = 0; i < count; ++i)
    {
        const RaycastHit_t& hit = vurdel::ArrayAt<RaycastHit_t>(hits, static_cast<intptr_t>(i));
        // A fresh result for every hit, so nothing carries over from the previous one. The sorting
        // layer and order keep their initial values here; only the 2D cast fills them.
        RaycastResult_t result{};
        result.m_GameObject = ColliderObject(hit.m_Collider);
        result.sourceRaycaster = self;
        result.hitDistance = hit.m_Distance;
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPoint = screenPoint;
        Append(results, result);
    }
}

// Follows the 3D cast but keeps the hits in the order the query returned them, and orders nothing
// by distance itself.
void Physics2DRaycaster_CastAtPoint(Physics2DRaycaster_t* self, Vector2_t screenPoint, VurdelList* results)
{
    VURDEL_METHOD_FRAME(Physics2DRaycaster_CastAtPoint);
    vurdel::CheckNotNull(results);
    Camera_t* camera = RaycasterBase_get_castCamera(self);
    if (Object_op_Equality(camera, nullptr))
        return;
    Ray_t ray{};
    float reach = 0.0f;
    PhysicsRaycaster_ComputeRayAndReach(self, screenPoint, &ray, &reach);
    PhysicsQueryCache_t* queries = PhysicsQueryCache_get_shared();
    if (queries->rayIntersectAll2D == nullptr)
        return;
    VurdelArray* hits = PhysicsQueryCache_RayIntersectAll2D(queries, ray, reach, PhysicsRaycaster_get_effectiveLayers(self));
    if (hits == nullptr)
        return;
    // Read once before the loop, since it is the same for all hits.
    const Vector3_t cameraPosition = Transform_get_position(Component_get_transform(camera));
    const uintptr_t count = vurdel_array_length(hits);
    for (uintptr_t i = 0; i < count; ++i)
    {
        const RaycastHit2D_t& hit = vurdel::ArrayAt<RaycastHit2D_t>(hits, static_cast<intptr_t>(i));
        RaycastResult_t result{};
        result.m_GameObject = ColliderObject(hit.m_Collider);
        result.sourceRaycaster = self;
        // A 2D hit has no depth, so its point is placed on the plane z = 0. With the camera at (0,
        // 0, -4) and a hit at (3, 0), the distance is 5.
        const Vector3_t point{hit.m_Point.x, hit.m_Point.y, 0.0f};
        result.hitDistance = Vector3_Distance(cameraPosition, point);
        result.worldPosition = point;
        result.worldNormal = Vector3_t{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPoint = screenPoint;
        // Needs m_GameObject, so it comes after that has been set. These values let results be
        // ordered by how sprites are drawn, which distance alone cannot tell when they lie on one
        // plane.
        RendererSorting(result.m_GameObject, &result.sortLayerId, &result.sortOrder);
        Append(results, result);
    }
}

// Registers the 3D caster. Camera depth is declared virtual, while the effective layers and the
// ray calculation are not, so a derived class cannot override those two through a slot.
VURDEL_CLASS(PhysicsRaycaster_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Physics PhysicsCaster\")] "
             "public class KestuEngine.EventSystems.PhysicsRaycaster : RaycasterBase")
{
    VURDEL_CONSTANT("protected const int NoLayerMask = -1");
    VURDEL_STATIC_FIELD("private static Comparison<RaycastHit> s_DistanceComparison", s_DistanceComparison);
    VURDEL_FIELD("protected Camera cameraCache", cameraCache);
    VURDEL_FIELD("[SerializeField] protected int m_EventLayers", m_EventLayers);
    VURDEL_METHOD("private static .cctor()", PhysicsRaycaster_cctor);
    VURDEL_METHOD("protected .ctor()", PhysicsRaycaster_ctor);
    VURDEL_METHOD("public override void CastInto(PointerEventRecord record, List<RaycastResult> results)", PhysicsCastInto_Body);
    VURDEL_METHOD("public override Camera get_castCamera()", PhysicsCastCamera_Body);
    VURDEL_METHOD("public virtual int get_cameraDepth()", PhysicsRaycaster_get_cameraDepth);
    VURDEL_METHOD("public int get_effectiveLayers()", PhysicsRaycaster_get_effectiveLayers);
    VURDEL_METHOD("public int get_eventLayers()", EventLayers_Get);
    VURDEL_METHOD("public void set_eventLayers(int value)", EventLayers_Set);
    VURDEL_METHOD("protected void ComputeRayAndReach(Vector2 screenPoint, out Ray ray, out float reach)", PhysicsRaycaster_ComputeRayAndReach);
    VURDEL_METHOD("private void CastAtPoint(Vector2 screenPoint, List<RaycastResult> resultAppendList)", PhysicsRaycaster_CastAtPoint);
    VURDEL_METHOD("private static int CompareHitDistance(RaycastHit r1, RaycastHit r2)", CompareHitDistance);
}

// Declares just what differs from the base: the constructor, CastInto and a private CastAtPoint.
// The camera choice, layer mask and ray calculation are inherited, so a change to them in
// PhysicsRaycaster affects 2D casting as well.
VURDEL_CLASS(Physics2DRaycaster_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Physics 2D PhysicsCaster\")] "
             "public class KestuEngine.EventSystems.Physics2DRaycaster : PhysicsRaycaster")
{
    VURDEL_METHOD("protected .ctor()", Physics2DRaycaster_ctor);
    VURDEL_METHOD("public override void CastInto(PointerEventRecord record, List<RaycastResult> results)", Physics2DCastInto_Body);
    VURDEL_METHOD("private void CastAtPoint(Vector2 screenPoint, List<RaycastResult> resultAppendList)", Physics2DRaycaster_CastAtPoint);
}
}
