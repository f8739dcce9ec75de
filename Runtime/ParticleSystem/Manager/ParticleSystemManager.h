#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdatePool.h"

class JobBatchDispatcher;
class ParticleSystem;
struct ParticleUpdateData;

// The update of one system for one frame, run by its job (a worker thread)
// with exclusive access to the system's records and its sub-emitters' stores.
using ParticleUpdateFunction = void (*)(ParticleUpdateData& data, float deltaTime);

// Whole seconds of the wall clock, the seed of the manager's generator.
using ParticleSeedClock = uint32_t (*)();

// The one list of particle systems with work to do this frame. The frame
// start schedules one update job per root system, its sub-emitters as jobs
// depending on their parent's; the frame end completes them and drops the
// systems that have finished. Also holds the generator that draws seeds and
// the fences of the previous frame's geometry work. Main thread only.
class ParticleSystemManager
{
public:
    ParticleSystemManager();
    ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // The player-loop slots: after the scripts' Update, and after the canvas
    // and audio updates.
    void StartFrameUpdate();
    void FinishFrameUpdate();
    // Every listed system's job completed, then the geometry work.
    void SyncAll();
    void WaitGeometryFences();
    uint32_t NextRandom() { return m_Random.Get(); }

    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);
    const dynamic_array<ParticleSystem*>& GetSystems() const { return m_Systems; }

    float GetDeltaTime() const { return m_DeltaTime; }
    float GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    // The frame start copies them from the time manager when there is one.
    void SetDeltaTimes(float deltaTime, float unscaledDeltaTime);
    // The time manager's current time; 0 without one.
    double GetCurrentTime() const;
    const Rand& GetRandomState() const { return m_Random; }

    // The deterministic mode: every update job runs inline, parents before
    // their sub-emitters, when it is scheduled.
    void SetRunJobsInline(bool inlineJobs) { m_RunJobsInline = inlineJobs; }
    bool RunsJobsInline() const { return m_RunJobsInline; }

    // The geometry work the next frame start waits for.
    JobFence& GeometryJobFence() { return m_GeometryJobFence; }
    JobFence& TrailJobFence() { return m_TrailJobFence; }
    void SetGeometryGPUFences(uint32_t geometry, uint32_t trail);

    void DistributeRaycastBudget();
    void MarkSubEmitters();

private:
    struct TreeEntry
    {
        ParticleSystem* system;
        JobFence* parentFence;
        int32_t depth;
    };

    // path: the walk's list of systems above the current one, empty between roots.
    void ScheduleSystemTree(ParticleSystem& root, dynamic_array<TreeEntry>& tree, dynamic_array<ParticleSystem*>& path,
                            dynamic_array<JobFence*>& collisionFences, double now);
    // One system of a tree: isRoot for its first entry, alone for a tree of
    // one. Prepares a root without sub-emitters first; pooled when nothing
    // waits for its update alone, else a job after parentFence (or inline).
    void ScheduleSystem(ParticleSystem& system, JobFence* parentFence, bool isRoot, bool alone, dynamic_array<JobFence*>& collisionFences);
    void CollectSubEmitterTree(ParticleSystem& system, dynamic_array<TreeEntry>& tree, dynamic_array<ParticleSystem*>& path, int32_t depth);
    void MarkSubEmittersOf(ParticleSystem& system, dynamic_array<ParticleSystem*>& path);
    // visit(sub-emitter) for each listed sub-emitter of the system that does
    // not lead back into the path; an edge that does is logged instead.
    template <class Visit>
    void ForEachSubEmitterOffPath(ParticleSystem& system, dynamic_array<ParticleSystem*>& path, Visit visit);
    // Schedules the rest of the frame's pool; later systems of the frame
    // are scheduled one by one.
    void ClosePool();
    void ApplyColliderForces();
    // Cycles in sub-emitter graphs: one error per system whose list closes one.
    void LogSubEmitterCycle(ParticleSystem& system);

    dynamic_array<ParticleSystem*> m_Systems{kMemManager};
    uint32_t m_GeometryGPUFence = 0;
    uint32_t m_TrailGPUFence = 0;
    JobFence m_GeometryJobFence;
    JobFence m_TrailJobFence;
    Rand m_Random{0};
    float m_DeltaTime = 1.0f;
    float m_UnscaledDeltaTime = 1.0f;
    bool m_RunJobsInline = false;
    dynamic_array<InstanceID> m_CycleLogged{kMemManager};
    // The frame start's batch while it schedules; null outside.
    JobBatchDispatcher* m_Batch = nullptr;
    // The frame's updates that nothing waits for alone.
    ParticleUpdatePool m_Pool;
    // The room the frame's pool opens with: its roots (0: no pool).
    size_t m_PoolCapacity = 0;
};

// The manager from the particle module's start-up to its clean-up; null outside.
ParticleSystemManager* GetParticleSystemManagerPtr();
ParticleSystemManager& GetParticleSystemManager();
void CreateParticleSystemManager();
void DestroyParticleSystemManager();

// The job body: ParticleSystem::Update with the system's raycast budget;
// tests put another in its place (null restores it).
void SetParticleUpdateFunction(ParticleUpdateFunction function);
ParticleUpdateFunction GetParticleUpdateFunction();

// The clock the manager seeds its generator from at creation (the wall
// clock by default); null restores the wall clock.
void SetParticleSeedClock(ParticleSeedClock clock);
// A fixed seed instead of the clock (the headless player's --seed), or none.
void SetParticleFixedSeed(bool useFixedSeed, uint32_t seed);
