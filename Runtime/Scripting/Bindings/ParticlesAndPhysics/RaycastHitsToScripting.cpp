/*
 * Converts raycast hits for scripts by exchanging the native collider pointer in each record for a
 * managed reference.
 */
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/RaycastHitsToScripting.h"

#include <cstring>

#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/PhysicsScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"

void HitColliderToScripting(RaycastHit& hit)
{
    // Scripts read the collider word as a managed reference.
    ScriptingObjectPtr managed = hit.collider != nullptr ? GetOrCreateScriptingWrapper(hit.collider) : nullptr;
    // Copied as raw bytes because the field is typed as a native pointer; from here on it must not
    // be used as one.
    std::memcpy(&hit.collider, &managed, sizeof(managed));
}

ScriptingArrayPtr RaycastHitsToScripting(const RaycastHit* hits, size_t count)
{
    ScriptingArrayPtr array = ScriptingArrayNew(GetPhysicsScriptingClasses().raycastHit, count);
    for (size_t i = 0; i < count; ++i)
    {
        // The conversion works on a copy, so the caller's hits keep their native colliders.
        RaycastHit converted = hits[i];
        HitColliderToScripting(converted);
        std::memcpy(ScriptingArrayElementAddress(array, static_cast<int32_t>(i), sizeof(RaycastHit)), &converted, sizeof(RaycastHit));
    }
    return array;
}
