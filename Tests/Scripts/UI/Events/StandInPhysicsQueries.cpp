/*
 * Swaps the four physics query delegates held by the shared query cache for static methods of a
 * small script class built here at run time. The constructor saves the cache's delegates and puts
 * in its own, and the destructor puts the saved ones back. Static methods have no instance to read
 * from, so the queries reach the test's hit lists through gActive, which is set for the lifetime
 * of the one living object. The all-hits queries note their arguments there and then turn the
 * listed distances into script arrays.
 */
#include "Tests/Scripts/UI/Events/StandInPhysicsQueries.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptValueTypes.h"
#include "Scripts/UI/Events/PhysicsQueryCache.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{
// Both Record and the all-hits queries dereference this unchecked, so those queries may run only
// between the constructor and the destructor.
StandInPhysicsQueries* gActive = nullptr;

void Record(float reach, int32_t layers)
{
    ++gActive->calls;
    gActive->lastReach = reach;
    gActive->lastLayers = layers;
}

// The first-hit queries report a miss and bypass Record, so calls counts all-hits queries alone.
bool StandIn_RaycastFirst3D(Ray_t, RaycastHit_t*, float, int32_t) { return false; }
VurdelArray* StandIn_RaycastAll3D(Ray_t, float reach, int32_t layers)
{
    Record(reach, layers);
    // An empty hits3D gives an array of length zero, not null. The hits keep the order of the
    // list; nothing here sorts them by distance.
    VurdelArray* hits = vurdel::NewArray(vurdel::ClassOf<RaycastHit_t>(), static_cast<intptr_t>(gActive->hits3D.size()));
    for (size_t i = 0; i < gActive->hits3D.size(); ++i)
    {
        auto& hit = vurdel::ArrayAt<RaycastHit_t>(hits, static_cast<intptr_t>(i));
        hit.m_Distance = gActive->hits3D[i];
        hit.m_Collider = gActive->collider;
    }
    return hits;
}
RaycastHit2D_t StandIn_RaycastFirst2D(Vector2_t, Vector2_t, float, int32_t) { return RaycastHit2D_t{}; }
VurdelArray* StandIn_RayIntersectAll2D(Ray_t, float reach, int32_t layers)
{
    Record(reach, layers);
    VurdelArray* hits = vurdel::NewArray(vurdel::ClassOf<RaycastHit2D_t>(), static_cast<intptr_t>(gActive->hits2D.size()));
    for (size_t i = 0; i < gActive->hits2D.size(); ++i)
    {
        auto& hit = vurdel::ArrayAt<RaycastHit2D_t>(hits, static_cast<intptr_t>(i));
        hit.m_Distance = gActive->hits2D[i];
        // The x moves by one per hit so that hits can be told apart: with point2DX at 10, the
        // second hit lies at x = 11.
        hit.m_Point = Vector2_t{gActive->point2DX + static_cast<float>(i), gActive->point2DY};
        hit.m_Normal = Vector2_t{0.0f, 1.0f};
        hit.m_Collider = gActive->collider;
    }
    return hits;
}

VurdelClass* StandInClass()
{
    // Built on first use and kept for the whole process, so later objects reuse the same image.
    static VurdelClass* klass = [] {
        vurdel::ImageBuilder builder("Assembly - UIEventsStandIns.dll", "KestuEngine");
        builder.Class("public static class Tests.StandInPhysics")
            .Method<&StandIn_RaycastFirst3D>("public static bool Raycast(Ray ray, out RaycastHit hit, float maxDistance, int layerMask)")
            .Method<&StandIn_RaycastAll3D>("public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask)")
            .Method<&StandIn_RaycastFirst2D>("public static RaycastHit2D Raycast2D(Vector2 origin, Vector2 direction, float distance, int layerMask)")
            .Method<&StandIn_RayIntersectAll2D>("public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance, int layerMask)");
        VurdelImage* image = BuildTestImageOrAbort(builder, "the stand-in physics image");
        return vurdel_class_from_name(image, "Tests", "StandInPhysics");
    }();
    return klass;
}

// The method is found by name and parameter count, so parameterCount has to match the signature
// declared in StandInClass. The target is null because the methods are static.
VurdelObject* Delegate(const char* delegateName, const char* methodName, int parameterCount)
{
    VurdelClass* delegateClass =
        vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<PhysicsQueryCache_t>()), "KestuEngine.EventSystems", delegateName);
    return vurdel::NewDelegate(delegateClass, nullptr, vurdel::FindMethod(StandInClass(), methodName, parameterCount));
}
}

StandInPhysicsQueries::StandInPhysicsQueries()
{
    PhysicsQueryCache_t* cache = PhysicsQueryCache_get_shared();
    m_Saved[0] = cache->raycastFirst3D;
    m_Saved[1] = cache->raycastAll3D;
    m_Saved[2] = cache->raycastFirst2D;
    m_Saved[3] = cache->rayIntersectAll2D;
    cache->raycastFirst3D = Delegate("RaycastFirst3DFn", "Raycast", 4);
    cache->raycastAll3D = Delegate("RaycastAll3DFn", "RaycastAll", 3);
    cache->raycastFirst2D = Delegate("RaycastFirst2DFn", "Raycast2D", 4);
    cache->rayIntersectAll2D = Delegate("RayIntersectAll2DFn", "GetRayIntersectionAll", 3);
    gActive = this;
}

StandInPhysicsQueries::~StandInPhysicsQueries()
{
    PhysicsQueryCache_t* cache = PhysicsQueryCache_get_shared();
    cache->raycastFirst3D = m_Saved[0];
    cache->raycastAll3D = m_Saved[1];
    cache->raycastFirst2D = m_Saved[2];
    cache->rayIntersectAll2D = m_Saved[3];
    gActive = nullptr;
}
