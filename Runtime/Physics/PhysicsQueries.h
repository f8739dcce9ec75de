#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/IRaycast.h"

template <typename T>
class dynamic_array;
class Collider;
class GameObject;

// The world's geometric questions over the one kit scene, for scripts and
// for other subsystems (through PhysXRaycast). A world query never reports
// a collider that contains the ray's origin, a trigger unless the trigger
// setting asks for it, nor a collider of a rigidbody that detects no
// collisions or of a layer outside the mask. Main thread.

// The largest distance a query takes; +infinity becomes it.
constexpr float kMaxQueryDistance = 3.4028235e38f;

// Whether triggers are hit for a trigger setting (anything but 1 and 2 is
// the physics settings' choice).
bool QueriesHitTriggers(int32_t triggerInteraction);

bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance);
// Every hit, in the kit's order, in the query scratch of the physics
// manager: valid until the next query.
const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, float maxDistance);
void RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits, float maxDistance);
bool RaycastAny(const Ray& ray, float maxDistance, uint32_t layerMask, int32_t triggerInteraction);
GameObject* GetHitGameObject(const RaycastHit& hit);

// Against one collider only.
bool ColliderRaycast(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance);
Vector3f ClosestPointOnBounds(const Collider& collider, const Vector3f& point, float& sqrDistance);
// The closest point on a box, sphere, capsule or convex mesh collider placed
// at the position and rotation; the point itself when it is inside, and
// (with a warning) for other colliders.
Vector3f ClosestPoint(const Collider& collider, const Vector3f& point, const Vector3f& position, const Quaternionf& rotation);

// Calls back with every collider whose shape overlaps the box; the layer mask
// and trigger setting choose which.
using ColliderOverlapCallback = void (*)(Collider* collider, void* userData);
void OverlapBoxCallback(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& rotation, uint32_t layerMask, int32_t triggerInteraction,
                        ColliderOverlapCallback callback, void* userData);
