#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PlatformLayer/PhysX/PxPhysicsAPI.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "bench/Support/BenchObjectModel.h"

// 1000 game objects with a body and a box collider each, dropped in a grid
// onto a static ground box and kept awake: the engine's fixed step (kit
// step, write-back into the transforms, report delivery) against the kit's
// step alone on the same scene. Reports body-steps per second.

namespace
{
constexpr float kFixedStep = 0.02f;
constexpr int kFixedStepsPerRun = 30;
constexpr int kBodies = 1000;

class EngineScene
{
public:
    EngineScene()
    {
        StartBenchObjectModel();
        m_Manager = static_cast<PhysicsManager*>(Object::CreateFromType(&NativeType::PhysicsManager, kInstanceIDNone));
        m_Manager->Reset();
        m_Manager->AwakeAfterLoad(0);
        // Bodies that never sleep: every step moves every one.
        m_Manager->m_SleepThreshold = 0.0f;
        SetGameManager(kManagerSlotPhysicsManager, m_Manager);
        GameObject* ground = CreateGameObjectWithComponents("Ground", {"Transform", "BoxCollider"});
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        ground->QueryComponent<Transform>()->SetPositionAndRotation(Vector3f(7.0f, -0.5f, 7.0f), Quaternionf::identity);
        m_Objects.push_back(ground);
        for (int i = 0; i < kBodies; ++i)
        {
            const float x = 1.5f * static_cast<float>(i % 10), z = 1.5f * static_cast<float>((i / 10) % 10), y = 1.0f + 1.5f * static_cast<float>(i / 100);
            GameObject* box = CreateGameObjectWithComponents("Box", {"Transform"});
            box->QueryComponent<Transform>()->SetPositionAndRotation(Vector3f(x, y, z), Quaternionf::identity);
            AddComponentsByName(*box, {"Rigidbody", "BoxCollider"});
            m_Objects.push_back(box);
        }
    }
    ~EngineScene()
    {
        for (GameObject* gameObject : m_Objects)
            DestroyObjectChecked(gameObject);
        SetGameManager(kManagerSlotPhysicsManager, nullptr);
        Object::DestroyObjectImmediately(m_Manager);
        GetPhysicsScene()->fetchResults(true);
    }
    void EngineStep() { m_Manager->Simulate(kFixedStep); }
    void KitStep()
    {
        physx::PxScene& scene = *GetPhysicsScene();
        scene.simulate(kFixedStep);
        scene.fetchResults(true);
    }

private:
    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
};

template <void (EngineScene::*Step)()>
void RunSteps(benchmark::State& state)
{
    // One untimed run first: the process-wide kit scene grows its pools and
    // the object model its caches on first use, which the side measured
    // first would otherwise pay alone.
    {
        EngineScene warmUp;
        for (int step = 0; step < kFixedStepsPerRun; ++step)
            (warmUp.*Step)();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int step = 0; step < kFixedStepsPerRun; ++step)
            (scene.get()->*Step)();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFixedStepsPerRun * kBodies);
}

void EngineFixedStep(benchmark::State& state) { RunSteps<&EngineScene::EngineStep>(state); }
void KitFixedStep(benchmark::State& state) { RunSteps<&EngineScene::KitStep>(state); }
}

BENCHMARK(EngineFixedStep)->Name("Physics/FixedStep1000Bodies/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(KitFixedStep)->Name("Physics/FixedStep1000Bodies/kit")->Unit(benchmark::kMillisecond);
