/*
 * Measures how fast an instance ID is turned into an object pointer, by the engine's own lookup
 * and by a standard hash map. A fixture registers nothing itself: it starts the object model,
 * creates the requested number of objects of a small registered class and keeps their IDs in
 * shuffled order. Each benchmark then cycles through that order, one lookup per iteration, and the
 * fixture destroys the objects at the end.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "bench/Support/BenchObjectModel.h"

// Main-thread instance-ID lookups (the unlocked path every object reference
// takes) against std::unordered_map holding the same keys and values.

namespace
{
class BenchObject : public EditorExtension
{
    KESTU_DECLARE_OBJECT_CLASS(BenchObject, EditorExtension, &s_TypeRecord)

public:
    static TypeRecord s_TypeRecord;
    explicit BenchObject(MemoryLabel label) : EditorExtension(label) {}
};
// Must stay above the registrar: objects in one translation unit are initialised in order of
// definition, and the registrar takes the address of this record.
TypeRecord BenchObject::s_TypeRecord = kUnregisteredTypeRecord;

const BenchClassRegistrar s_BenchObjectRegistrar(&BenchObject::s_TypeRecord, 990001, "BenchObject", &NativeType::EditorExtension,
                                                  &ProduceNativeObject<BenchObject>, sizeof(BenchObject));

// The objects of one run and the order they are looked up in.
struct LookupFixture
{
    explicit LookupFixture(size_t count)
    {
        StartBenchObjectModel();
        for (size_t i = 0; i < count; ++i)
        {
            Object* object = Object::CreateFromType(&BenchObject::s_TypeRecord, kInstanceIDNone);
            objects.push_back(object);
            // No particular ID is asked for at creation, so it has to be read back from the
            // object.
            ids.push_back(object->GetInstanceID());
        }
        order = ids;
        // The fixed seed gives both benchmarks the same permutation for the same count, while
        // lookups do not simply follow creation order.
        std::mt19937 random(12345);
        std::shuffle(order.begin(), order.end(), random);
    }
    ~LookupFixture()
    {
        for (Object* object : objects)
            Object::DestroyObjectImmediately(object);
    }
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    std::vector<InstanceID> order;
};

void BM_IDLookupInstanceIDMap(benchmark::State& state)
{
    LookupFixture fixture(static_cast<size_t>(state.range(0)));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Object::IDToPointer(fixture.order[next]));
        // Wraps by comparison, which avoids a division in the timed loop: with 1000 objects, next
        // goes from 999 to 0. The fixture must hold at least one object, because order[next] is
        // read first.
        if (++next == fixture.order.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IDLookupStdUnorderedMap(benchmark::State& state)
{
    LookupFixture fixture(static_cast<size_t>(state.range(0)));
    std::unordered_map<InstanceID, Object*> map;
    // Reserving and filling both happen before the timed loop, so any rehashing stays out of the
    // result.
    map.reserve(kInstanceIDMapInitialBuckets);
    for (Object* object : fixture.objects)
        map[object->GetInstanceID()] = object;
    size_t next = 0;
    for (auto _ : state)
    {
        auto found = map.find(fixture.order[next]);
        benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
        if (++next == fixture.order.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_IDLookupInstanceIDMap)->Name("Objects/IDLookup/InstanceIDMap")->Arg(1000)->Arg(50000);
BENCHMARK(BM_IDLookupStdUnorderedMap)->Name("Objects/IDLookup/std_unordered_map")->Arg(1000)->Arg(50000);
