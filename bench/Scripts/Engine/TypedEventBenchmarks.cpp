/*
 * Builds ten delegates over one native handler and times two ways of calling them all with a
 * string: through an event inflated over object, and through a single combined delegate. Both
 * timed loops draw on the same listener class and the same NewHandler, so the difference between
 * them is the dispatch. All listeners are made before the loop, and items are counted per handler
 * call, ten to an iteration.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/KestuEvents.h"
#include "bench/Support/BenchEngineImage.h"

// Events/Invoke/<impl>: a one-argument event with ten runtime listeners
// invoked with a reference, against one combined callback of the same ten
// handlers invoked with it directly.

namespace
{
using namespace KestuEngine;

constexpr int kTypedEventListeners = 10;

uint64_t s_TypedEventCalls = 0;

void TypedListener_Heard(VurdelObject*, VurdelObject*)
{
    // The counter and the compiler barrier keep the handler from being an empty call.
    ++s_TypedEventCalls;
    benchmark::ClobberMemory();
}

VurdelClass* TypedListenerClass()
{
    // Built on the first call and kept; the engine image and internal calls are set up before the
    // builder runs.
    static VurdelClass* listener = [] {
        GetBenchEngineImage();
        RegisterInternalCallList();
        vurdel::ImageBuilder game("Assembly - BenchTypedEvents.dll", "KestuEngine");
        game.Class("public class Bench.TypedListener").Method<&TypedListener_Heard>("public void Heard(object value)");
        return vurdel_class_from_name(game.Build(), "Bench", "TypedListener");
    }();
    return listener;
}

VurdelClass* ObjectCallbackClass()
{
    VurdelClass* argument = vurdel::Corlib().object;
    return EventCallbackClass(&argument, 1);
}

// The ten handlers, each on a listener object of its own.
VurdelObject* NewHandler()
{
    return vurdel::NewDelegate(ObjectCallbackClass(), vurdel::NewObject(TypedListenerClass()), vurdel::tMethodOf<&TypedListener_Heard>);
}

void Events_Invoke_TypedEvent(benchmark::State& state)
{
    TypedListenerClass();
    VurdelClass* object = vurdel::Corlib().object;
    const VurdelType* argument = vurdel_class_get_type(object);
    std::string error;
    VurdelClass* eventClass = vurdel::InflateClass(vurdel::ClassOf<KestuTypedEventOf_t<1>>(), &argument, 1, true, &error);
    auto* theEvent = static_cast<KestuTypedEventOf_t<1>*>(vurdel::NewObject(eventClass));
    KestuTypedEventOf_ctor(theEvent);
    for (int i = 0; i < kTypedEventListeners; ++i)
        KestuTypedEvent1_AddListener(theEvent, NewHandler());
    VurdelObject* value = vurdel::NewString("value");
    // The generic argument is given the address of the reference, not the reference itself.
    for (auto _ : state)
        KestuTypedEvent1_Invoke(theEvent, vurdel::GenericArgument{&value});
    state.SetItemsProcessed(state.iterations() * kTypedEventListeners);
}
BENCHMARK(Events_Invoke_TypedEvent)->Name("Events/Invoke/TypedEvent");

void Events_Invoke_CombinedDelegate(benchmark::State& state)
{
    TypedListenerClass();
    // Null is the left operand of the first combine; each later round extends the result.
    VurdelObject* combined = nullptr;
    for (int i = 0; i < kTypedEventListeners; ++i)
        combined = vurdel::CombineDelegates(combined, NewHandler());
    VurdelObject* value = vurdel::NewString("value");
    for (auto _ : state)
    {
        // Here the array slot holds the reference itself, unlike the event's argument, which takes
        // its address.
        void* arguments[] = {value};
        vurdel::InvokeDelegate(combined, arguments);
    }
    state.SetItemsProcessed(state.iterations() * kTypedEventListeners);
}
BENCHMARK(Events_Invoke_CombinedDelegate)->Name("Events/Invoke/CombinedDelegate");
}
