#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

// Stand-in: what the manager and the filter shader ask of colliders and
// physic materials, until those classes bring it. No collider ignores
// another and no material reaches the kit.
class Collider;
class Object;
namespace physx
{
class PxMaterial;
}

// The collider whose address the low and high words carry; null for zeros.
Collider* ColliderFromFilterWords(uint32_t low, uint32_t high);
bool IsCollisionIgnored(const Collider& first, const Collider& second);
// The material object's values into the kit material.
void ApplyPhysicMaterialToKit(Object& material, physx::PxMaterial& kitMaterial);
// For a mesh collider's deferred message: ", Mesh asset path \"...\" Mesh name \"...\"".
core::string PendingMeshDetail(Object& meshCollider);
// Every physic material drops its kit material, or makes it anew.
void ReleaseKitMaterialsOfAllPhysicMaterials();
void AwakeAllPhysicMaterials();
