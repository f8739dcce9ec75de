#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "bench/Support/BenchEngineImage.h"
#include "bench/Support/BenchObjectModel.h"

// Behaviours/ScriptUpdate/<impl>: one Update pass over 10000 behaviours, each
// on a game object of its own with a transform, as a scene holds them.
// ScriptCache: script behaviours, each Update taken from its class's method
// cache (one indexed slot load and one call into script code), through the
// engine's update manager. NativeBehaviours: the same manager pass over
// native components whose Update is one C++ virtual call. VirtualCall: that
// virtual call in a bare loop over the same components. Every Update counts
// its call in its own object, the script's in its managed instance, the
// native one's in the component. Reports behaviours per second; the script
// pass must not allocate.

namespace
{
constexpr int kBehaviours = 10000;

// Where a Spinner keeps its count of calls.
int32_t s_CallsOffset = 0;

int64_t& CallsOf(VurdelObject* self) { return *reinterpret_cast<int64_t*>(reinterpret_cast<char*>(self) + s_CallsOffset); }

void Spinner_Update(VurdelObject* self)
{
    ++CallsOf(self);
    benchmark::ClobberMemory();
}

// One script class over the bench engine image.
ScriptingClassPtr SpinnerClass()
{
    static ScriptingClassPtr spinner = [] {
        GetBenchEngineImage();
        vurdel::ImageBuilder game("Assembly - Bench.dll", "KestuEngine");
        // Fields up to the size of the native peer's component, the count last.
        auto spinnerClass = game.Class("public class Bench.Spinner : VurdelBehaviour");
        for (const char* field : {"public long a", "public long b", "public long c", "public long d", "public long e", "public long f",
                                  "public long g", "public long h", "public long calls"})
            spinnerClass.Field(field);
        spinnerClass.Method<&Spinner_Update>("public void Update()");
        VurdelImage* gameImage = game.Build();
        AddBenchScriptImage(gameImage);
        ScriptingClassPtr klass = vurdel_class_from_name(gameImage, "Bench", "Spinner");
        s_CallsOffset = vurdel_field_get_offset(vurdel_class_get_field_from_name(klass, "calls"));
        return klass;
    }();
    return spinner;
}

// The calls counted by the instances of the population's script behaviours.
uint64_t ScriptCalls(const std::vector<Kestu::Component*>& components)
{
    uint64_t total = 0;
    for (Kestu::Component* component : components)
        total += static_cast<uint64_t>(CallsOf(static_cast<VurdelBehaviour*>(component)->GetInstance()));
    return total;
}

class NativeSpinner : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(NativeSpinner, Behaviour, &s_TypeRecord)

public:
    static TypeRecord s_TypeRecord;
    explicit NativeSpinner(MemoryLabel label) : Behaviour(label), node(this) {}
    void Update() override
    {
        ++calls;
        benchmark::ClobberMemory();
    }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(node, 0); }
    void RemoveFromManager() override { node.RemoveFromList(); }

    uint64_t calls = 0;
    BehaviourListNode node;
};
TypeRecord NativeSpinner::s_TypeRecord = kUnregisteredTypeRecord;

const BenchClassRegistrar s_NativeSpinnerRegistrar(&NativeSpinner::s_TypeRecord, 920101, "NativeSpinner", &NativeType::Behaviour,
                                                   &ProduceNativeObject<NativeSpinner>, sizeof(NativeSpinner));

// Game objects with a transform and one component of the class each.
struct Population
{
    Population(const TypeRecord* type, ScriptingClassPtr script)
    {
        gameObjects.reserve(kBehaviours);
        for (int i = 0; i < kBehaviours; ++i)
        {
            GameObject* gameObject = CreateGameObject("Spinner", true, 0, {"Transform"});
            components.push_back(AddComponent(*gameObject, type, script));
            gameObjects.push_back(gameObject);
        }
    }
    ~Population()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectChecked(gameObject);
    }
    std::vector<GameObject*> gameObjects;
    std::vector<Kestu::Component*> components;
};

uint64_t LiveBlocks()
{
    uint64_t total = 0;
    for (int label = 0; label < kMemLabelCount; ++label)
        total += GetLiveAllocationCount(static_cast<MemoryLabel>(label));
    return total;
}

void ScriptCache(benchmark::State& state)
{
    Population population(&NativeType::VurdelBehaviour, SpinnerClass());
    BehaviourManager& manager = GetBehaviourManager();
    manager.Update();
    const uint64_t before = ScriptCalls(population.components);
    const uint64_t blocks = LiveBlocks();
    const int64_t heap = vurdel_gc_get_heap_size();
    for (auto _ : state)
        manager.Update();
    if (LiveBlocks() != blocks || vurdel_gc_get_heap_size() != heap)
        state.SkipWithError("the update pass allocated");
    if (ScriptCalls(population.components) - before != static_cast<uint64_t>(state.iterations()) * kBehaviours)
        state.SkipWithError("not every script was updated");
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}

void NativeBehaviours(benchmark::State& state)
{
    StartBenchObjectModel();
    Population population(&NativeSpinner::s_TypeRecord, nullptr);
    BehaviourManager& manager = GetBehaviourManager();
    manager.Update();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}

void VirtualCall(benchmark::State& state)
{
    StartBenchObjectModel();
    Population population(&NativeSpinner::s_TypeRecord, nullptr);
    std::vector<Behaviour*> list;
    for (Kestu::Component* component : population.components)
        list.push_back(static_cast<Behaviour*>(component));
    for (auto _ : state)
    {
        for (Behaviour* behaviour : list)
            behaviour->Update();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
}

BENCHMARK(ScriptCache)->Name("Behaviours/ScriptUpdate/ScriptCache");
BENCHMARK(NativeBehaviours)->Name("Behaviours/ScriptUpdate/NativeBehaviours");
BENCHMARK(VirtualCall)->Name("Behaviours/ScriptUpdate/VirtualCall");
