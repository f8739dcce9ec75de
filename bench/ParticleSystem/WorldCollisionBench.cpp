#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "bench/Support/BenchObjectModel.h"

// Rain of 10000 particles over a ground box with 64 crates on it, on the
// real physics world: one frame's update of the particle system with world
// collision at medium quality (a budget of 256 swept particles per update,
// the others answered by the collision cache) against high quality (every
// particle swept every step). Each frame starts from the same particles;
// the cache and the query window carry over from frame to frame, as they do
// in a game. Counters: queries (particles swept by the physics world) and collisions per frame.

namespace world_collision_bench
{
constexpr size_t kParticles = 10000;
constexpr float kStep = 0.02f;
// The "Good" quality level's particle raycast budget.
constexpr int32_t kMediumBudget = 256;
constexpr int kWarmUpFrames = 50;

// The real query service, counting the particles it is asked to sweep.
class CountingRaycast : public IRaycast
{
public:
    explicit CountingRaycast(IRaycast& real) : m_Real(real) { SetIRaycast(this); }
    ~CountingRaycast() override { SetIRaycast(&m_Real); }

    void BatchSweepParticles(const ParticleStepParameters& step, const dynamic_array<ParticleSegmentGroup>& groups, int32_t particleCount,
                             const ParticleQuerySettings& settings, dynamic_array<ParticleCollisionRecord>& collisions,
                             dynamic_array<ParticleForceRecord>& forces) override
    {
        for (const ParticleSegmentGroup& group : groups)
            for (int lane = 0; lane < 4; ++lane)
                swept += group.particleIndex[lane] < particleCount ? 1 : 0;
        m_Real.BatchSweepParticles(step, groups, particleCount, settings, collisions, forces);
    }
    void ApplyParticleForces(const dynamic_array<ParticleForceRecord>& forces) override { m_Real.ApplyParticleForces(forces); }
    void BatchTestColliders(ParticleTestGroup* groups, int32_t groupCount, Collider* const* colliders, int32_t colliderCount) override
    {
        m_Real.BatchTestColliders(groups, groupCount, colliders, colliderCount);
    }
    bool RaycastClosest(const Ray& ray, uint32_t layerMask, int32_t triggers, RaycastHit& hit, float maxDistance) override
    {
        return m_Real.RaycastClosest(ray, layerMask, triggers, hit, maxDistance);
    }
    void RaycastAllInto(const Ray& ray, uint32_t layerMask, int32_t triggers, dynamic_array<RaycastHit>& hits, float maxDistance) override
    {
        m_Real.RaycastAllInto(ray, layerMask, triggers, hits, maxDistance);
    }
    GameObject* GetHitGameObject(const RaycastHit& hit) override { return m_Real.GetHitGameObject(hit); }

    int64_t swept = 0;

private:
    IRaycast& m_Real;
};

// A fixed stream, so both sides see the same scene and particles.
class Stream
{
public:
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>(m_State >> 8) / 16777216.0f;
    }
    float Between(float low, float high) { return low + (high - low) * Next(); }

private:
    uint32_t m_State = 2024u;
};

// Eight rows of eight unit crates, 2.5 apart, centred on the origin.
float CrateCentre(int index) { return -8.75f + 2.5f * static_cast<float>(index); }

bool OverACrate(float x, float z)
{
    auto near = [](float v) {
        const int index = static_cast<int>(std::lround((v + 8.75f) / 2.5f));
        return index >= 0 && index < 8 && std::fabs(v - CrateCentre(index)) < 0.55f;
    };
    return near(x) && near(z);
}

struct Snapshot
{
    std::vector<float> position[3];
    std::vector<float> velocity[3];
};

class RainScene
{
public:
    explicit RainScene(int32_t quality)
    {
        StartBenchObjectModel();
        if (GetJobQueue() == nullptr)
            CreateJobSystem();
        m_Physics = static_cast<PhysicsManager*>(Object::CreateFromType(&NativeType::PhysicsManager, kInstanceIDNone));
        m_Physics->Reset();
        m_Physics->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotPhysicsManager, m_Physics);
        AddBox(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(40.0f, 1.0f, 40.0f));
        for (int i = 0; i < 64; ++i)
            AddBox(Vector3f(CrateCentre(i % 8), 0.5f, CrateCentre(i / 8)), Vector3f(1.0f, 1.0f, 1.0f));

        GameObject* rain = CreateGameObject("Rain", true, 0, {"Transform", "ParticleSystem"});
        m_Objects.push_back(rain);
        m_System = rain->QueryComponent<ParticleSystem>();
        m_System->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        ParticleModuleSet& modules = m_System->GetModules();
        modules.emission.enabled = false;
        modules.initial.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
        CollisionModule& collision = modules.collision;
        collision.enabled = true;
        collision.type = kParticleCollisionWorld;
        collision.quality = quality;
        collision.m_Bounce.Reset(kMinMaxCurveConstant, 0.5f);

        // Drops over the crates' area at heights up to 4, none inside a crate,
        // falling at 3 to 7 per second with a little drift.
        Stream stream;
        ParticleBuffer& buffer = m_System->GetParticles();
        buffer.Reserve(kParticles);
        buffer.Resize(kParticles);
        for (int a = 0; a < 3; ++a)
        {
            m_Start.position[a].resize(kParticles);
            m_Start.velocity[a].resize(kParticles);
        }
        for (size_t i = 0; i < kParticles; ++i)
        {
            m_Start.position[0][i] = stream.Between(-10.0f, 10.0f);
            m_Start.position[1][i] = stream.Between(0.05f, 4.0f);
            m_Start.position[2][i] = stream.Between(-10.0f, 10.0f);
            if (OverACrate(m_Start.position[0][i], m_Start.position[2][i]))
                m_Start.position[1][i] = stream.Between(1.05f, 4.0f);
            m_Start.velocity[0][i] = stream.Between(-0.5f, 0.5f);
            m_Start.velocity[1][i] = -stream.Between(3.0f, 7.0f);
            m_Start.velocity[2][i] = stream.Between(-0.5f, 0.5f);
            buffer.size[0][i] = 0.1f;
            buffer.inverseLifetime[i] = 1e-9f;
        }
        m_System->Play();
        m_System->RemoveFromManager();
        m_Budget = quality >= 1 ? kMediumBudget : static_cast<int32_t>(kParticles);
        Restore();
    }

    ~RainScene()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectChecked(*it);
        SetGameManager(kManagerSlotPhysicsManager, nullptr);
        Object::DestroyObjectImmediately(m_Physics);
    }

    // Every particle back where it started; answers how many bounced in the
    // frame before (all start falling).
    int64_t Restore()
    {
        ParticleBuffer& buffer = m_System->GetParticles();
        int64_t bounced = 0;
        for (size_t i = 0; i < kParticles; ++i)
            bounced += buffer.velocity[1][i] > 0.0f ? 1 : 0;
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < kParticles; ++i)
            {
                buffer.position[a][i] = m_Start.position[a][i];
                buffer.velocity[a][i] = m_Start.velocity[a][i];
            }
        for (size_t i = 0; i < kParticles; ++i)
            buffer.age[i] = 0.0f;
        return bounced;
    }

    // One frame: the main-thread preparation, then the update (here, not on a job).
    void Frame()
    {
        ParticleUpdateData data(*m_System);
        PrepareModulesOnMainThread(*m_System, data);
        ParticleSystem::Update(data, 0, m_Budget, kStep);
    }

private:
    void AddBox(const Vector3f& position, const Vector3f& size)
    {
        GameObject* box = CreateGameObjectWithComponents("Box", {"Transform", "BoxCollider"});
        box->QueryComponent<Transform>()->SetPositionAndRotation(position, Quaternionf::identity);
        box->QueryComponent<BoxCollider>()->SetSize(size);
        m_Objects.push_back(box);
    }

    PhysicsManager* m_Physics = nullptr;
    ParticleSystem* m_System = nullptr;
    std::vector<GameObject*> m_Objects;
    Snapshot m_Start;
    int32_t m_Budget = 0;
};

void RunFrames(benchmark::State& state, int32_t quality)
{
    RainScene scene(quality);
    IRaycast* real = GetIRaycast();
    if (real == nullptr || GetPhysicsScene() == nullptr)
    {
        state.SkipWithError("no physics world");
        return;
    }
    CountingRaycast counting(*real);
    // The passes over all particles stay on this thread: the workers' share
    // of a loaded machine would swamp the difference measured here.
    SetParticleSplitThreshold(SIZE_MAX);
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
    {
        scene.Frame();
        scene.Restore();
    }
    counting.swept = 0;
    int64_t collisions = 0;
    for (auto _ : state)
    {
        scene.Frame();
        state.PauseTiming();
        collisions += scene.Restore();
        state.ResumeTiming();
    }
    SetParticleSplitThreshold(kParticleSplitThreshold);
    const double frames = static_cast<double>(state.iterations());
    state.counters["queries/frame"] = static_cast<double>(counting.swept) / frames;
    state.counters["collisions/frame"] = static_cast<double>(collisions) / frames;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParticles));
}

void WorldCollisionCache(benchmark::State& state) { RunFrames(state, 1); }
void WorldCollisionQueryAll(benchmark::State& state) { RunFrames(state, 0); }

BENCHMARK(WorldCollisionCache)->Name("Particles/WorldCollision10k/cache")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WorldCollisionQueryAll)->Name("Particles/WorldCollision10k/query-all")->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace world_collision_bench
