/*
 * Gives fixed neutral answers to collider and material queries; only the pointer rebuild computes
 * anything.
 */
#include "Runtime/Physics/StandIns/ColliderServices.h"

Collider* ColliderFromFilterWords(uint32_t low, uint32_t high)
{
    // The cast widens the high word first: shifting a 32-bit value by 32 is undefined.
    const uintptr_t address = (static_cast<uintptr_t>(high) << 32) | low;
    return reinterpret_cast<Collider*>(address);
}

bool IsCollisionIgnored(const Collider&, const Collider&) { return false; }
void ApplyPhysicMaterialToKit(Object&, physx::PxMaterial&) {}
void ReleaseKitMaterialsOfAllPhysicMaterials() {}
void AwakeAllPhysicMaterials() {}
core::string PendingMeshDetail(Object&) { return core::string(); }
