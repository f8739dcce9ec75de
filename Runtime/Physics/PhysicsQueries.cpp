/*
 * Answers raycasts, box overlaps and closest-point questions, either against the whole kit scene
 * or against one collider's shape. World raycasts share one path: CanQuery turns away unusable
 * input, a CastFilter picks shapes by layer mask and trigger setting, and FillHit converts the
 * kit's hit. RaycastAll collects into vectors owned by the PhysicsManager, so its result lasts
 * only until the next such call. ColliderRaycast and ClosestPoint work on the shape's geometry
 * directly and use neither filter nor scene query.
 */
#include "Runtime/Physics/PhysicsQueries.h"

#include <cmath>

#include "PlatformLayer/PhysX/PxCookedMeshes.h"
#include "PlatformLayer/PhysX/PxGeometryQuery.h"
#include "PlatformLayer/PhysX/PxRigidActor.h"
#include "PlatformLayer/PhysX/PxScene.h"
#include "PlatformLayer/PhysX/PxShape.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CastFilter.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
// The UV flag is what fills the u and v that FillHit passes on as barycentric coordinates.
constexpr physx::PxHitFlags kHitData = physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eUV;
constexpr physx::PxQueryFlags kWorldQuery =
    physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC | physx::PxQueryFlag::ePREFILTER | physx::PxQueryFlag::ePOSTFILTER;

// The hit data a raycast asks for: back faces only when the settings say so.
physx::PxHitFlags RaycastHitFlags()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->m_QueriesHitBackfaces ? kHitData | physx::PxHitFlag::eMESH_BOTH_SIDES : kHitData;
}

// The kit wants a finite ray length, so positive infinity becomes the maximum. Other values pass
// unchanged.
float QueryDistance(float maxDistance) { return std::isinf(maxDistance) && maxDistance > 0.0f ? kMaxQueryDistance : maxDistance; }

// A ray of non-finite values or a negative distance finds nothing.
bool CanQuery(const Ray& ray, float maxDistance)
{
    // Queries during a step are refused, so they find nothing instead of reading a scene in
    // change. Infinity passes the distance test, while NaN fails it because the comparison is
    // false. The direction's length is not tested: the kit expects a unit vector, so the caller
    // must normalise it.
    return GetPhysicsScene() != nullptr && !GetPhysicsScene()->isSimulating() && IsFinite(ray.origin) && IsFinite(ray.direction) && maxDistance >= 0.0f;
}

void FillHit(const physx::PxRaycastHit& kitHit, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.position);
    hit.normal = FromKit(kitHit.normal);
    // Stays -1 for shapes other than triangle meshes, which have no source triangle to name.
    hit.faceIndex = -1;
    if (kitHit.shape != nullptr && kitHit.shape->getGeometryType() == physx::PxGeometryType::eTRIANGLEMESH)
    {
        const physx::PxTriangleMesh* mesh = kitHit.shape->getGeometry().triangleMesh().triangleMesh;
        const physx::PxU32* remap = mesh->getTrianglesRemap();
        // Cooking may reorder triangles; the remap table leads back to the source mesh's
        // numbering. With a table {5, 2, 0}, a hit on kit triangle 1 reports 2. Without a table
        // the kit's own index is used.
        hit.faceIndex = static_cast<int32_t>(remap != nullptr ? remap[kitHit.faceIndex] : kitHit.faceIndex);
    }
    hit.distance = kitHit.distance;
    hit.barycentric[0] = kitHit.u;
    hit.barycentric[1] = kitHit.v;
    // Relies on each shape's userData holding a Collider pointer.
    hit.collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
}

// Hands every batch of touches over to the result vector.
class RaycastCallback : public physx::PxRaycastCallback
{
public:
    // The kit fills the touches vector in batches of its size, not its capacity, so it must
    // already have elements; an empty one leaves no room for touches.
    RaycastCallback(dynamic_array<physx::PxRaycastHit>& touches, dynamic_array<RaycastHit>& results)
        : physx::PxRaycastCallback(touches.data(), static_cast<physx::PxU32>(touches.size())), m_Results(results)
    {
    }
    bool processTouches(const physx::PxRaycastHit* buffer, physx::PxU32 count) override
    {
        for (physx::PxU32 i = 0; i < count; ++i)
        {
            RaycastHit hit;
            FillHit(buffer[i], hit);
            m_Results.push_back(hit);
        }
        // True asks for the next batch; false would end the query early. With room for 128, a ray
        // with 300 touches arrives as 128, 128 and 44. Hits stay in the kit's order, which is not
        // sorted by distance.
        return true;
    }

private:
    dynamic_array<RaycastHit>& m_Results;
};

// Hands every overlapping collider to the caller and keeps nothing.
class PostFilteredUserCollector : public CastFilter
{
public:
    PostFilteredUserCollector(uint32_t layerMask, bool hitTriggers, ColliderOverlapCallback callback, void* userData)
        : CastFilter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, hitTriggers), m_Callback(callback), m_UserData(userData)
    {
    }
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit) override
    {
        // The mask and the trigger setting choose, as the world raycasts do.
        physx::PxHitFlags flags = 0;
        // The pre-filter is called by hand because the overlap query asks only for post-filtering.
        // By now the exact shape test has passed, so the callback sees real overlaps and not mere
        // candidates. It runs inside the scene query and must not change the scene.
        if (hit.shape != nullptr && CastFilter::preFilter(physx::PxFilterData(), hit.shape, hit.actor, flags) != physx::PxQueryHitType::eNONE)
            m_Callback(static_cast<Collider*>(hit.shape->userData), m_UserData);
        // Rejecting each hit keeps the result buffer empty, so the query goes on through all
        // overlaps however small that buffer is.
        return physx::PxQueryHitType::eNONE;
    }

private:
    ColliderOverlapCallback m_Callback;
    void* m_UserData;
};
}

// An explicit ignore or collide wins; other values fall back to the project setting, or to false
// while there is no manager.
bool QueriesHitTriggers(int32_t triggerInteraction)
{
    if (triggerInteraction == kQueryTriggerIgnore)
        return false;
    if (triggerInteraction == kQueryTriggerCollide)
        return true;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->m_QueriesHitTriggers;
}

bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance)
{
    if (!CanQuery(ray, maxDistance))
        return false;
    // Blocking hits make the kit keep only the nearest one. On false the caller's hit is left
    // untouched.
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, QueriesHitTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    GetPhysicsScene()->raycast(ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), buffer, RaycastHitFlags(),
                               physx::PxQueryFilterData(physx::PxFilterData(), kWorldQuery), &filter);
    if (!buffer.hasBlock)
        return false;
    FillHit(buffer.block, hit);
    return true;
}

// Returns a reference to the manager's shared vector, which the next call clears; use
// RaycastAllInto to keep the hits. The manager must exist even when the query itself is refused.
const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, float maxDistance)
{
    PhysicsManager& manager = GetPhysicsManager();
    manager.m_QueryResults.clear();
    if (!CanQuery(ray, maxDistance))
        return manager.m_QueryResults;
    // As touches, hits do not stop the ray, so shapes behind the first one are reported too.
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, QueriesHitTriggers(triggerInteraction));
    RaycastCallback callback(manager.m_QueryTouches, manager.m_QueryResults);
    GetPhysicsScene()->raycast(ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), callback, RaycastHitFlags(),
                               physx::PxQueryFilterData(physx::PxFilterData(), kWorldQuery), &filter);
    return manager.m_QueryResults;
}

void RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits, float maxDistance)
{
    // Appends to the caller's vector without clearing it. That vector must not be the manager's
    // m_QueryResults, which would be growing while it is being read.
    const dynamic_array<RaycastHit>& found = RaycastAll(ray, layerMask, triggerInteraction, maxDistance);
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

// Stops at the first blocking hit found, which need not be the nearest, so it can cost less than
// RaycastClosest. The distance comes before the mask here, unlike in the other raycasts, and
// swapped arguments would still compile.
bool RaycastAny(const Ray& ray, float maxDistance, uint32_t layerMask, int32_t triggerInteraction)
{
    if (!CanQuery(ray, maxDistance))
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, QueriesHitTriggers(triggerInteraction));
    physx::PxRaycastBuffer buffer;
    // No hit data, so never back faces.
    GetPhysicsScene()->raycast(ToKit(ray.origin), ToKit(ray.direction), QueryDistance(maxDistance), buffer, 0,
                               physx::PxQueryFilterData(physx::PxFilterData(), kWorldQuery | physx::PxQueryFlag::eANY_HIT), &filter);
    return buffer.hasBlock;
}

GameObject* GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // A collider attached to a body counts as part of it: a hit on a child's collider yields the
    // body's object, not the child.
    if (Rigidbody* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

bool ColliderRaycast(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance)
{
    const physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr || shape->getActor() == nullptr)
        return false;
    // The shape's local pose is relative to its actor, so the product is its world pose as the kit
    // has it, which can differ from the transform.
    const physx::PxTransform pose = shape->getActor()->getGlobalPose() * shape->getLocalPose();
    physx::PxRaycastHit kitHit;
    // One hit with any-hit off means the nearest. A ray starting inside a solid shape reports
    // distance 0 and counts as a miss; the negated comparison also rejects NaN.
    if (physx::PxGeometryQuery::raycast(ToKit(ray.origin), ToKit(ray.direction), shape->getGeometry().any(), pose, QueryDistance(maxDistance),
                                        RaycastHitFlags(), 1, &kitHit, false) == 0 ||
        !(kitHit.distance > 0.0f))
        return false;
    // A pure geometry query leaves the shape empty, and FillHit needs it to work out the face
    // index of a mesh.
    kitHit.shape = const_cast<physx::PxShape*>(shape);
    FillHit(kitHit, hit);
    hit.collider = const_cast<Collider*>(&collider);
    return true;
}

// Measures against the world-aligned bounds, not the shape, so the point can lie off the
// collider's surface. The distance is squared.
Vector3f ClosestPointOnBounds(const Collider& collider, const Vector3f& point, float& sqrDistance)
{
    sqrDistance = kFloatInfinity;
    if (collider.GetShape() == nullptr)
    {
        const Transform* transform = collider.GetGameObjectPtr() != nullptr ? collider.GetGameObject().QueryComponent<Transform>() : nullptr;
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        // Without a shape the object's position stands in for the bounds. Position (0, 0, 0) and
        // point (3, 4, 0) give 25.
        sqrDistance = SqrMagnitude(position - point);
        return position;
    }
    Vector3f centre, extents;
    collider.GetBounds(centre, extents);
    Vector3f closest;
    ClosestPointToAABB(point, AABB(centre, extents), closest, sqrDistance);
    return closest;
}

// Treats the collider as if it stood at the given position and rotation, whatever its real pose. A
// point inside the shape comes back unchanged, as does one for a collider without a shape or of an
// unsupported kind.
Vector3f ClosestPoint(const Collider& collider, const Vector3f& point, const Vector3f& position, const Quaternionf& rotation)
{
    Vector3f centre(0.0f, 0.0f, 0.0f);
    physx::PxQuat turn = ToKit(rotation);
    if (collider.IsDerivedFrom(&NativeType::BoxCollider))
        centre = static_cast<const BoxCollider&>(collider).GetCenter();
    else if (collider.IsDerivedFrom(&NativeType::SphereCollider))
        centre = static_cast<const SphereCollider&>(collider).GetCenter();
    else if (collider.IsDerivedFrom(&NativeType::CapsuleCollider))
    {
        centre = static_cast<const CapsuleCollider&>(collider).GetCenter();
        // Kit capsules lie along X, so the geometry needs an extra turn. The centre below uses the
        // plain rotation, as this turn must not move it.
        turn = turn * static_cast<const CapsuleCollider&>(collider).GetAxisRotation();
    }
    else if (!IsConvexMeshCollider(collider))
    {
        WarningStringObject("Physics.ClosestPoint can only be used with a BoxCollider, SphereCollider, CapsuleCollider and a convex MeshCollider.",
                            collider.GetInstanceID());
        return point;
    }
    const physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return point;
    // The centre turns with the collider but is not scaled: the geometry is.
    const physx::PxTransform pose(ToKit(position) + ToKit(rotation).rotate(ToKit(centre)), turn);
    physx::PxVec3 closest;
    // The kit gives 0 for a point inside and writes the closest point only for a positive
    // distance.
    if (physx::PxGeometryQuery::pointDistance(ToKit(point), shape->getGeometry().any(), pose, &closest) > 0.0f)
        return FromKit(closest);
    return point;
}

void OverlapBoxCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation, uint32_t layerMask, int32_t triggerInteraction,
                        ColliderOverlapCallback callback, void* userData)
{
    physx::PxScene* scene = GetPhysicsScene();
    if (scene == nullptr || scene->isSimulating() || callback == nullptr)
        return;
    const physx::PxBoxGeometry box(ToKit(halfExtents));
    // The kit accepts only finite, positive half extents, so a flat box finds nothing.
    if (!box.isValid())
        return;
    physx::PxOverlapBufferN<1> buffer;
    PostFilteredUserCollector collector(layerMask, QueriesHitTriggers(triggerInteraction), callback, userData);
    // The pre-filter flag is left out since the collector runs that test itself; adding it would
    // filter each shape twice.
    scene->overlap(box, physx::PxTransform(ToKit(centre), ToKit(rotation)), buffer,
                   physx::PxQueryFilterData(physx::PxFilterData(), physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC | physx::PxQueryFlag::ePOSTFILTER),
                   &collector);
}
