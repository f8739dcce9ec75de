/*
 * Times one raycast that hits a box, once through the internal call that scripts use and once
 * through the native query, so the difference is the cost of the binding. Both benchmarks first
 * call EnsureScene, which builds the shared world a single time and leaves it standing for the
 * rest of the process. Both cast from the origin along +z with a reach of 100 towards the box at z
 * = 5, and both turn into an error if no collider was recorded.
 */
#include <benchmark/benchmark.h>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "bench/Support/BenchObjectModel.h"

// Bindings/Raycast/<impl>: one closest-hit raycast against a box, hit.
// ResolvedInternalCall: the translated caller of Physics'
// INTERNAL_CALL_Internal_Raycast through its resolved slot, with the
// body's ray normalisation and the hit's collider handed back as its
// managed object. NativeQuery: RaycastClosest with the same, already unit,
// ray.

namespace
{
// Takes pointers because the signature passes the vectors and the hit by reference. The signature
// text is what names the call, so it has to match the registered one exactly. The trailing -1 is
// the layer mask with all bits set, the same as ~0u in the native benchmark, and 0 is the trigger
// interaction, also the same there.
bool ScriptedRaycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit, float maxDistance)
{
    return KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                       "KestuEngine.Physics::INTERNAL_CALL_Internal_Raycast(KestuEngine.Vector3&,KestuEngine.Vector3&,KestuEngine.RaycastHit&,"
                       "System.Single,System.Int32,KestuEngine.QueryTriggerInteraction)")(origin, direction, hit, maxDistance, -1, 0);
}

// A box at (0, 0, 5) in a physics world, with the engine's script classes
// for the hit's managed collider.
void EnsureScene()
{
    // A static initialiser, so the setup runs on the first call and whichever benchmark comes
    // first pays for it before its timing loop.
    static const bool ready = [] {
        StartBenchObjectModel();
        RegisterInternalCallList();
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")));
        // The order matters from here on: the images are published before the scripting manager
        // builds its type map, and the physics manager is in its slot before a collider is
        // created.
        SetLoadedScriptingImages(images);
        auto* scripting = static_cast<VurdelManager*>(Object::CreateFromType(&NativeType::VurdelManager, kInstanceIDNone));
        scripting->RebuildNativeTypeMap();
        SetGameManager(kManagerSlotVurdelManager, scripting);
        auto* physics = static_cast<PhysicsManager*>(Object::CreateFromType(&NativeType::PhysicsManager, kInstanceIDNone));
        physics->Reset();
        physics->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotPhysicsManager, physics);
        GameObject* target = CreateGameObjectWithComponents("Target", {"Transform", "BoxCollider"});
        target->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        return true;
    }();
    (void)ready;
}

void BM_RaycastResolvedInternalCall(benchmark::State& state)
{
    EnsureScene();
    const Vector3f origin(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 1.0f);
    RaycastHit hit{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ScriptedRaycast(&origin, &direction, &hit, 100.0f));
        // Makes the compiler treat the whole hit as used, so the writes to it cannot be dropped.
        benchmark::DoNotOptimize(hit);
    }
    // The hit starts zeroed, so a collider that is still null means no cast filled it in, and the
    // time would be that of a miss.
    if (hit.collider == nullptr)
        state.SkipWithError("the ray missed");
    state.SetItemsProcessed(state.iterations());
}

void BM_RaycastNativeQuery(benchmark::State& state)
{
    EnsureScene();
    // Built outside the loop, so the timing covers the query and not the making of the ray.
    const Ray ray(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f));
    RaycastHit hit{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(RaycastClosest(ray, ~0u, 0, hit, 100.0f));
        benchmark::DoNotOptimize(hit);
    }
    if (hit.collider == nullptr)
        state.SkipWithError("the ray missed");
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_RaycastResolvedInternalCall)->Name("Bindings/Raycast/ResolvedInternalCall");
BENCHMARK(BM_RaycastNativeQuery)->Name("Bindings/Raycast/NativeQuery");
