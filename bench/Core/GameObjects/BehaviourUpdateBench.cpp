#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "bench/Support/BenchObjectModel.h"

// One update pass over n behaviours: the intrusive lists of the update
// manager, which survive adds and removes during the pass, against a plain
// vector of pointers walked with the same virtual call. Reports behaviours
// per second; the pass itself must not allocate.

namespace
{
class CountingBehaviour : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(CountingBehaviour, Behaviour, &s_TypeRecord)

public:
    static TypeRecord s_TypeRecord;
    explicit CountingBehaviour(MemoryLabel label) : Behaviour(label), node(this) {}
    void Update() override { ++calls; }
    void AddToManager() override {}
    void RemoveFromManager() override { node.RemoveFromList(); }

    uint64_t calls = 0;
    BehaviourListNode node;
};
TypeRecord CountingBehaviour::s_TypeRecord = kUnregisteredTypeRecord;

const BenchClassRegistrar s_CountingBehaviourRegistrar(&CountingBehaviour::s_TypeRecord, 920001, "CountingBehaviour", &NativeType::Behaviour,
                                                        nullptr, sizeof(CountingBehaviour));

// Behaviours built in place, not registered: the pass touches only the lists.
struct Population
{
    explicit Population(size_t count)
    {
        StartBenchObjectModel();
        behaviours.reserve(count);
        for (size_t i = 0; i < count; ++i)
            behaviours.push_back(new (KESTU_MALLOC(kMemBaseObject, sizeof(CountingBehaviour))) CountingBehaviour(kMemBaseObject));
    }
    ~Population()
    {
        for (CountingBehaviour* behaviour : behaviours)
        {
            behaviour->~CountingBehaviour();
            KESTU_FREE(kMemBaseObject, behaviour);
        }
    }
    std::vector<CountingBehaviour*> behaviours;
};

uint64_t LiveBlocks()
{
    uint64_t total = 0;
    for (int label = 0; label < kMemLabelCount; ++label)
        total += GetLiveAllocationCount(static_cast<MemoryLabel>(label));
    return total;
}

void IntrusiveLists(benchmark::State& state)
{
    // The manager outlives the behaviours: their nodes unlink from its heads.
    BehaviourManager manager;
    Population population(static_cast<size_t>(state.range(0)));
    // A few execution-order keys, as a game has.
    for (size_t i = 0; i < population.behaviours.size(); ++i)
        manager.AddBehaviour(population.behaviours[i]->node, static_cast<int32_t>(i % 4) - 1);
    manager.Update();
    const uint64_t before = LiveBlocks();
    for (auto _ : state)
        manager.Update();
    if (LiveBlocks() != before)
        state.SkipWithError("the update pass allocated");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PointerVector(benchmark::State& state)
{
    Population population(static_cast<size_t>(state.range(0)));
    std::vector<Behaviour*> list(population.behaviours.begin(), population.behaviours.end());
    for (auto _ : state)
    {
        for (Behaviour* behaviour : list)
            behaviour->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}

BENCHMARK(IntrusiveLists)->Name("Behaviours/Update/IntrusiveLists")->Arg(10000);
BENCHMARK(PointerVector)->Name("Behaviours/Update/PointerVector")->Arg(10000);
