/*
 * Runs the scripts' scene raycasts. The three entry points first normalise the direction and
 * answer with a miss if there is none; they differ in asking for the closest hit, for any hit or
 * for all hits. Hits leave with their native collider replaced by its managed object.
 */
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/RaycastHitsToScripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"

namespace
{
// Shorter directions name no direction at all.
constexpr float kMinimumDirectionLength = 0.00001f;

// The ray with its direction normalised; false for no direction.
bool NormalisedRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated comparison so that a NaN length is refused too. A direction of (0, 3,
    // 4) has length 5 and becomes (0, 0.6, 0.8).
    if (!(length > kMinimumDirectionLength))
        return false;
    ray.origin = origin;
    ray.direction = direction / length;
    return true;
}
}

bool PhysicsBindings::INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit, float maxDistance,
                                                     int32_t layerMask, int32_t queryTriggerInteraction)
{
    // Done before any return, so a refused direction also leaves the collider null.
    hit->collider = nullptr;
    Ray ray;
    if (!NormalisedRay(*origin, *direction, ray))
        return false;
    if (!RaycastClosest(ray, static_cast<uint32_t>(layerMask), queryTriggerInteraction, *hit, maxDistance))
        return false;
    HitColliderToScripting(*hit);
    return true;
}

bool PhysicsBindings::INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                                                         int32_t queryTriggerInteraction)
{
    Ray ray;
    // The && matters: ray is not filled when NormalisedRay returns false, so the query must not
    // run then. The distance comes second here but last in RaycastClosest and RaycastAll, and
    // numbers convert silently if the order is mixed up.
    return NormalisedRay(*origin, *direction, ray) && RaycastAny(ray, maxDistance, static_cast<uint32_t>(layerMask), queryTriggerInteraction);
}

ScriptingArrayPtr PhysicsBindings::INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float maxDistance, int32_t layerMask,
                                                            int32_t queryTriggerInteraction)
{
    Ray ray;
    // No direction gives an empty array and not null, so scripts can loop over the result without
    // a test.
    if (!NormalisedRay(*origin, *direction, ray))
        return ScriptingArrayNew(GetPhysicsScriptingClasses().raycastHit, 0);
    const dynamic_array<RaycastHit>& hits = RaycastAll(ray, static_cast<uint32_t>(layerMask), queryTriggerInteraction, maxDistance);
    return RaycastHitsToScripting(hits.data(), hits.size());
}
