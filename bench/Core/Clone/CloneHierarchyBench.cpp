/*
 * Compares cloning a hierarchy of 1000 game objects with building it again from nothing. Two small
 * component classes carry the values to copy, and static registrars hand their type records to the
 * engine. BuildHierarchy makes both the shared source and the fresh copies, so the two benchmarks
 * produce the same shape and values. The source is built on first use, after the object model has
 * been started.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "bench/Support/BenchObjectModel.h"

// Cloning one hierarchy of 1000 game objects, each with a transform and two
// components (one holding a reference to its parent's component): the
// engine's clone, against building the same hierarchy afresh through the
// ordinary creation path and assigning the same values. Reports game objects
// per second; destroying the copy is not timed.

namespace
{
constexpr int kGameObjects = 1000;
// With i - 1 divided by 4, objects 1 to 4 hang under 0, 5 to 8 under 1, and 999 under 249.
constexpr int kBranching = 4;

class BenchMover : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(BenchMover, Behaviour, &s_TypeRecord)
    KESTU_DECLARE_TRANSFER()

public:
    static TypeRecord s_TypeRecord;
    explicit BenchMover(MemoryLabel label) : Behaviour(label) {}
    // The empty overrides keep these behaviours out of any update manager, so enabling or
    // destroying them adds no list work to the timing.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    float speed = 1.0f;
    int32_t lane = 0;
    // Refers to the mover on the parent object, inside the same hierarchy; the root's stays unset.
    PPtr<Object> leader;
};
TypeRecord BenchMover::s_TypeRecord = kUnregisteredTypeRecord;

// Passes the base class's data first and then the three fields. A field added to the class has to
// be added here too, or the transfer will not see it.
template <class TransferFunction>
void BenchMover::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "speed");
    transfer.Transfer(lane, "lane");
    transfer.Transfer(leader, "leader");
}
KESTU_IMPLEMENT_TRANSFER(BenchMover)

class BenchScore : public Kestu::Component
{
    KESTU_DECLARE_OBJECT_CLASS(BenchScore, Kestu::Component, &s_TypeRecord)
    KESTU_DECLARE_TRANSFER()

public:
    static TypeRecord s_TypeRecord;
    explicit BenchScore(MemoryLabel label) : Kestu::Component(label) {}

    int32_t points = 0;
    core::string label{kMemString};
};
TypeRecord BenchScore::s_TypeRecord = kUnregisteredTypeRecord;

template <class TransferFunction>
void BenchScore::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(points, "points");
    transfer.Transfer(label, "label");
}
KESTU_IMPLEMENT_TRANSFER(BenchScore)

const BenchClassRegistrar s_MoverRegistrar(&BenchMover::s_TypeRecord, 930001, "BenchMover", &NativeType::Behaviour,
                                           &ProduceNativeObject<BenchMover>, sizeof(BenchMover));
// The registrars stand below the type records they point to, because statics in one source file
// are initialised in order of definition.
const BenchClassRegistrar s_ScoreRegistrar(&BenchScore::s_TypeRecord, 930002, "BenchScore", &NativeType::Component,
                                           &ProduceNativeObject<BenchScore>, sizeof(BenchScore));

// Game object i hangs under (i - 1) / kBranching; its mover follows its parent's.
GameObject* BuildHierarchy()
{
    std::vector<GameObject*> made;
    made.reserve(kGameObjects);
    for (int i = 0; i < kGameObjects; ++i)
    {
        // The order of these names fixes the component indices: the mover is read at 1 and the
        // score at 2 through unchecked casts, so a reordered list would make those casts wrong.
        GameObject* gameObject = CreateGameObjectWithComponents("Node", {"Transform", "BenchMover", "BenchScore"});
        auto& transform = *static_cast<Transform*>(gameObject->GetTransformComponent());
        auto& mover = *static_cast<BenchMover*>(gameObject->GetComponentAtIndex(1));
        auto& score = *static_cast<BenchScore*>(gameObject->GetComponentAtIndex(2));
        mover.speed = 0.5f + static_cast<float>(i % 7);
        mover.lane = i % 3;
        score.points = i;
        score.label = "node score";
        if (i > 0)
        {
            // The parent index is always smaller than i, so the parent has already been made.
            GameObject* parent = made[(i - 1) / kBranching];
            transform.SetParent(static_cast<Transform*>(parent->GetTransformComponent()), kKeepLocal);
            mover.leader = PPtr<Object>(parent->GetComponentAtIndex(1));
        }
        transform.SetLocalPosition(Vector3f(static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f));
        made.push_back(gameObject);
    }
    // Only the root is returned. The vector held plain pointers, and the other objects are reached
    // through their parents.
    return made[0];
}

const GameObject& SourceHierarchy()
{
    // The lambda runs once, and starts the object model before the first object is created.
    static GameObject* source = [] {
        StartBenchObjectModel();
        return BuildHierarchy();
    }();
    return *source;
}

void CloneHierarchyCloneObject(benchmark::State& state)
{
    GameObject& source = const_cast<GameObject&>(SourceHierarchy());
    for (auto _ : state)
    {
        Object* clone = CloneObject(source);
        benchmark::DoNotOptimize(clone);
        // Destroying the root with the clock stopped keeps copies from piling up between
        // iterations without charging their removal to the clone.
        state.PauseTiming();
        DestroyObjectChecked(clone);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjects);
}

void CloneHierarchyBuildFresh(benchmark::State& state)
{
    // Called for its effect: it starts the object model and leaves the source alive, so both
    // benchmarks run beside the same existing objects.
    SourceHierarchy();
    for (auto _ : state)
    {
        GameObject* copy = BuildHierarchy();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DestroyObjectChecked(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjects);
}
} // namespace

BENCHMARK(CloneHierarchyCloneObject)->Name("Clone/Hierarchy/CloneObject")->Unit(benchmark::kMillisecond);
BENCHMARK(CloneHierarchyBuildFresh)->Name("Clone/Hierarchy/BuildFresh")->Unit(benchmark::kMillisecond);
