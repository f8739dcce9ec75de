#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuEngine.EventSystems.PhysicsQueryCache, the one place the raycasters
// reach the physics queries: each is looked up on the scripting API's
// physics classes once, by name and exact parameter types, and stays none
// when absent (the 2D queries in a build without 2D physics). Main thread.
namespace KestuEngine::EventSystems
{
struct PhysicsQueryCache_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<PhysicsQueryCache_t> s_Shared;
    };
    vurdel::Ref<VurdelObject> raycastFirst3D;     // RaycastFirst3DFn, or null
    vurdel::Ref<VurdelObject> raycastAll3D;       // RaycastAll3DFn, or null
    vurdel::Ref<VurdelObject> raycastFirst2D;     // RaycastFirst2DFn, or null
    vurdel::Ref<VurdelObject> rayIntersectAll2D;  // RayIntersectAll2DFn, or null
};

// Made and bound on first read; never rebound.
PhysicsQueryCache_t* PhysicsQueryCache_get_shared();
// The all-hits queries called straight through their bound bodies (the
// runtime's invoke would box every argument): a RaycastHit[] or
// RaycastHit2D[]. Callers test the field first.
VurdelArray* PhysicsQueryCache_RaycastAll3D(PhysicsQueryCache_t* self, Ray_t ray, float reach, int32_t layers);
VurdelArray* PhysicsQueryCache_RayIntersectAll2D(PhysicsQueryCache_t* self, Ray_t ray, float reach, int32_t layers);
}
