#include <benchmark/benchmark.h>

#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ObjectModelBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "bench/Support/BenchObjectModel.h"

// Bindings/TransformPosition/<impl>: one read and one write of a child
// transform's world position per item. ResolvedInternalCall: the translated
// callers of INTERNAL_get_position and INTERNAL_set_position, through their
// resolved slots and the bodies' native-self conversion. NativeTransform:
// Transform::GetPosition and SetPosition called directly.

namespace
{
void Transform_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_get_position(KestuEngine.Vector3&)")(self, value);
}

void Transform_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::INTERNAL_set_position(KestuEngine.Vector3&)")(self, value);
}

// A child transform, so that the world position is not the local one.
Transform& BenchTransform()
{
    static Transform* transform = [] {
        StartBenchObjectModel();
        RegisterInternalCallList();
        GameObject* parent = CreateGameObject("Parent", true, 0, {"Transform"});
        GameObject* child = CreateGameObject("Child", true, 0, {"Transform"});
        Transform* parentTransform = parent->QueryComponent<Transform>();
        Transform* childTransform = child->QueryComponent<Transform>();
        parentTransform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        childTransform->SetParent(parentTransform, kKeepLocal);
        return childTransform;
    }();
    return *transform;
}

// The managed wrapper as the runtime lays it out: the header, then the
// cached native pointer as the first field.
struct FakeManagedTransform
{
    alignas(16) unsigned char bytes[kVurdelObjectHeaderSize + sizeof(void*)];
};

void BM_TransformPositionResolvedInternalCall(benchmark::State& state)
{
    Transform& transform = BenchTransform();
    FakeManagedTransform managed{};
    ScriptingObjectPtr self = reinterpret_cast<ScriptingObjectPtr>(managed.bytes);
    ScriptingObjectSetCachedPtr(self, &transform);
    for (auto _ : state)
    {
        Vector3f position;
        Transform_get_position(self, &position);
        position.x += 1.0f;
        Transform_set_position(self, &position);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformPositionResolvedInternalCall)->Name("Bindings/TransformPosition/ResolvedInternalCall");

void BM_TransformPositionNativeTransform(benchmark::State& state)
{
    Transform& transform = BenchTransform();
    for (auto _ : state)
    {
        Vector3f position = transform.GetPosition();
        position.x += 1.0f;
        transform.SetPosition(position);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransformPositionNativeTransform)->Name("Bindings/TransformPosition/NativeTransform");
}
