#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Time/StartupClock.h"
#include "bench/Support/BenchObjectModel.h"

// One PlayerLoop with the engine's core steps in their slots, the time,
// delayed-call and input managers in theirs and no graphics device, as the
// headless player runs: first with nothing in the scene, then with 10000
// behaviours in the update, fixed-update and late-update managers. The clock
// advances 1/60 s per frame, so about five fixed steps run in every six
// frames. Reports frames per second.

namespace
{
class CountingBehaviour : public Behaviour
{
    KESTU_DECLARE_OBJECT_CLASS(CountingBehaviour, Behaviour, &s_TypeRecord)

public:
    static TypeRecord s_TypeRecord;
    explicit CountingBehaviour(MemoryLabel label) : Behaviour(label), updateNode(this), fixedNode(this), lateNode(this) {}
    void Update() override { ++calls; }
    void FixedUpdate() override { ++calls; }
    void LateUpdate() override { ++calls; }
    void AddToManager() override {}
    void RemoveFromManager() override
    {
        updateNode.RemoveFromList();
        fixedNode.RemoveFromList();
        lateNode.RemoveFromList();
    }

    uint64_t calls = 0;
    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
};
TypeRecord CountingBehaviour::s_TypeRecord = kUnregisteredTypeRecord;

double s_Now = 0.0;
double ReadClock(void*) { return s_Now; }

// The engine's frame as the player runs it, torn down again afterwards.
class Frame
{
public:
    Frame()
    {
        StartBenchObjectModel();
        m_SavedCallbacks = GetPlayerLoopCallbacks();
        RegisterCorePlayerLoopCallbacks();
        SetStartupClockSource(&ReadClock, nullptr);
        for (const TypeRecord* type : {&NativeType::TimeManager, &NativeType::DelayedCallManager, &NativeType::InputManager})
        {
            Object* manager = Object::CreateFromType(type, kInstanceIDNone, kMemManager, kCreateObjectDefault);
            manager->Reset();
            manager->AwakeAfterLoad(0);
            m_Managers.push_back(manager);
        }
        SetGameManager(kManagerSlotTimeManager, static_cast<GameManager*>(m_Managers[0]));
        SetGameManager(kManagerSlotDelayedCallManager, static_cast<GameManager*>(m_Managers[1]));
        SetGameManager(kManagerSlotInputManager, static_cast<GameManager*>(m_Managers[2]));
    }
    ~Frame()
    {
        for (CountingBehaviour* behaviour : m_Behaviours)
        {
            behaviour->RemoveFromManager();
            behaviour->~CountingBehaviour();
            KESTU_FREE(kMemBaseObject, behaviour);
        }
        for (Object* manager : m_Managers)
            Object::DestroyObjectImmediately(manager);
        SetStartupClockSource(nullptr, nullptr);
        GetPlayerLoopCallbacks() = m_SavedCallbacks;
    }

    void AddBehaviours(size_t count)
    {
        m_Behaviours.reserve(count);
        for (size_t i = 0; i < count; ++i)
        {
            CountingBehaviour* behaviour = new (KESTU_MALLOC(kMemBaseObject, sizeof(CountingBehaviour))) CountingBehaviour(kMemBaseObject);
            // A few execution-order keys, as a game has.
            const int32_t key = static_cast<int32_t>(i % 4) - 1;
            GetBehaviourManager().AddBehaviour(behaviour->updateNode, key);
            GetFixedBehaviourManager().AddBehaviour(behaviour->fixedNode, key);
            GetLateBehaviourManager().AddBehaviour(behaviour->lateNode, key);
            m_Behaviours.push_back(behaviour);
        }
    }

    void Run(benchmark::State& state)
    {
        for (int settle = 0; settle < 3; ++settle)
            Step();
        for (auto _ : state)
            Step();
        state.SetItemsProcessed(state.iterations());
    }

private:
    static void Step()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop();
    }

    PlayerLoopCallbacks m_SavedCallbacks = {};
    std::vector<Object*> m_Managers;
    std::vector<CountingBehaviour*> m_Behaviours;
};

void EmptyScene(benchmark::State& state)
{
    Frame frame;
    frame.Run(state);
}

void Behaviours10k(benchmark::State& state)
{
    Frame frame;
    frame.AddBehaviours(10000);
    frame.Run(state);
}
}

BENCHMARK(EmptyScene)->Name("Frame/EmptyScene/PlayerLoop");
BENCHMARK(Behaviours10k)->Name("Frame/Behaviours10k/PlayerLoop");
