/*
 * Compares three everyday script operations with their plain C++ counterparts: testing an object
 * for life, fetching a component and raising an event. ListenerClass doubles as the shared setup,
 * so the benchmarks that touch engine or managed objects call it first even when they ignore the
 * class it returns. Objects and listeners are created before the timed loops, which then repeat
 * the bare operation. Both sides of the event comparison end in Listener_Heard, so they do the
 * same work per listener.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuEvents.h"
#include "bench/Support/BenchEngineImage.h"

// Script/NullTest/<impl>: `if (obj)` over 1024 managed engine objects, a
// quarter of them dead, against the same test of raw pointers.
// Script/GetComponentT/<impl>: GetComponent<Transform>() of a game object
// through the fast path against the engine's own component query.
// Script/EventInvoke/<impl>: an event without arguments with three runtime
// listeners against a loop over three std::function.

namespace
{
using namespace KestuEngine;

constexpr int kObjects = 1024;

uint64_t s_ListenerCalls = 0;

// The counter and the barrier give each call a visible effect, so calls cannot be removed or
// merged. The argument is unused, which lets the std::function side pass null.
void Listener_Heard(VurdelObject*)
{
    ++s_ListenerCalls;
    benchmark::ClobberMemory();
}

// The engine image, the internal calls and a scripting manager with its
// native-type map, as the player has them.
ScriptingClassPtr ListenerClass()
{
    // Runs once for the whole program, whichever benchmark gets here first. The script image has
    // to be built and added before the class can be looked up in it, and the manager is set up
    // after both images are in place.
    static ScriptingClassPtr listener = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        vurdel::ImageBuilder game("Assembly - BenchObjects.dll", "KestuEngine");
        game.Class("public class Bench.Listener").Method<&Listener_Heard>("public void Heard()");
        VurdelImage* gameImage = game.Build();
        AddBenchScriptImage(gameImage);
        UseBenchScriptingManager();
        return vurdel_class_from_name(gameImage, "Bench", "Listener");
    }();
    return listener;
}

void Script_NullTest_ScriptOp(benchmark::State& state)
{
    ListenerClass();
    VurdelArray* objects = vurdel::NewArray(vurdel::ClassOf<Object_t>(), kObjects);
    // Only lends its address as a non-null native pointer; no real engine object stands behind the
    // wrappers.
    static int s_Native = 0;
    for (int i = 0; i < kObjects; ++i)
    {
        auto* object = static_cast<Object_t*>(vurdel::NewObject(vurdel::ClassOf<GameObject_t>()));
        // Indices 0, 4, 8 and so on are dead, so 256 of the 1024 objects test false and 768 true.
        // The raw pointer benchmark uses the same pattern, which keeps its branches and its count
        // comparable.
        object->m_NativePtr = i % 4 == 0 ? nullptr : &s_Native;
        vurdel::ArraySetReference(objects, i, object);
    }
    Object_t** elements = static_cast<Object_t**>(VurdelArrayElements(objects));
    for (auto _ : state)
    {
        int alive = 0;
        for (int i = 0; i < kObjects; ++i)
            alive += Object_op_Implicit(elements[i]) ? 1 : 0;
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(Script_NullTest_ScriptOp)->Name("Script/NullTest/ScriptOp");

void Script_NullTest_RawPointer(benchmark::State& state)
{
    static int s_Native = 0;
    std::vector<int*> pointers(kObjects);
    for (int i = 0; i < kObjects; ++i)
        pointers[i] = i % 4 == 0 ? nullptr : &s_Native;
    for (auto _ : state)
    {
        int alive = 0;
        for (int* pointer : pointers)
            alive += pointer != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(Script_NullTest_RawPointer)->Name("Script/NullTest/RawPointer");

void Script_GetComponentT_FastPath(benchmark::State& state)
{
    ListenerClass();
    GameObject* native = CreateGameObject("Holder", true, 0, {"Transform"});
    // The wrapper is fetched once outside the loop, so the timing covers the component lookup and
    // not the creation of the wrapper.
    auto* gameObject = static_cast<GameObject_t*>(GetOrCreateScriptingWrapper(native));
    for (auto _ : state)
        benchmark::DoNotOptimize(GameObject_GetComponent_T<Transform_t>(gameObject));
    state.SetItemsProcessed(state.iterations());
    // The library may enter this function several times to settle on an iteration count, so each
    // entry destroys the object it created.
    DestroyObjectChecked(native);
}
BENCHMARK(Script_GetComponentT_FastPath)->Name("Script/GetComponentT/FastPath");

void Script_GetComponentT_NativeQuery(benchmark::State& state)
{
    ListenerClass();
    GameObject* native = CreateGameObject("Holder", true, 0, {"Transform"});
    // Being volatile, the pointer is read again on each pass, which keeps the compiler from
    // assuming the same object and moving the query out of the loop.
    GameObject* volatile opaque = native;
    for (auto _ : state)
        benchmark::DoNotOptimize(opaque->QueryComponent<Transform>());
    state.SetItemsProcessed(state.iterations());
    DestroyObjectChecked(native);
}
BENCHMARK(Script_GetComponentT_NativeQuery)->Name("Script/GetComponentT/NativeQuery");

void Script_EventInvoke_Event(benchmark::State& state)
{
    ScriptingClassPtr listenerClass = ListenerClass();
    VurdelClass* callback = vurdel_class_from_name(GetBenchEngineImage(), "KestuEngine.Events", "KestuEventCallback");
    auto* theEvent = static_cast<KestuTypedEvent_t*>(vurdel::NewObject(vurdel::ClassOf<KestuTypedEvent_t>()));
    // NewObject and the constructor are separate steps here, and the event must be constructed
    // before listeners are added.
    KestuTypedEvent_ctor(theEvent);
    for (int i = 0; i < 3; ++i)
    {
        VurdelObject* listener = vurdel::NewObject(listenerClass);
        // Each delegate pairs its own listener instance with the method bound to Listener_Heard,
        // so one invocation makes three calls.
        KestuTypedEvent_AddListener(theEvent, vurdel::NewDelegate(callback, listener, vurdel::tMethodOf<&Listener_Heard>));
    }
    for (auto _ : state)
        KestuTypedEvent_Invoke(theEvent);
    // Counts invocations and not listener calls, as the std::function version does; one item
    // stands for three calls in both.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Script_EventInvoke_Event)->Name("Script/EventInvoke/Event");

void Script_EventInvoke_StdFunction(benchmark::State& state)
{
    std::vector<std::function<void()>> listeners;
    for (int i = 0; i < 3; ++i)
        listeners.emplace_back([] { Listener_Heard(nullptr); });
    for (auto _ : state)
    {
        for (const std::function<void()>& listener : listeners)
            listener();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Script_EventInvoke_StdFunction)->Name("Script/EventInvoke/StdFunction");
}
