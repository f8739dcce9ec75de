#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class ParticleBuffer;
class ParticleSystemRenderer;
class Rigidbody;
class Transform;
struct ParticleEmissionState;
struct ParticleUpdateData;
struct ParticleMainSettings;
struct ParticleModuleSet;
struct ParticleRuntimeState;
struct SubEmitterEmitRequest;
struct SubEmitterEntry;

// Where the emitter sits, as UpdateTransformInfo computes it.
struct ParticleTransformInfo
{
    Matrix4x4f emitterMatrix;
    Matrix4x4f emitterInSpaceMatrix;
    Matrix3x3f emitterRotation;
    Vector3f shapeScale;
    Vector3f particleScale;
};

// The component that makes its game object a particle emitter. It owns its
// main settings and runtime state; the particle store and the 22 modules
// live as long as the store's reference count, which the frame's geometry
// jobs share. Everything here runs on the main thread, and completes the
// system's pending update job (SyncJobs) before it touches the records.
// Aligned to a cache line: what the update jobs read of the component and
// what only the main thread writes lie on lines apart.
class alignas(64) ParticleSystem : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(ParticleSystem, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ParticleSystem(MemoryLabel label);
    ~ParticleSystem() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    // A new system's settings, a seed drawn from the manager, every module reset.
    void Reset() override;
    void Deactivate(int mode) override;

    // The type record's start-up and clean-up: the manager, the property
    // binding, the message handlers and the two frame slots.
    static void InitializeClass();
    static void CleanupClass();

    ParticleBuffer& GetParticles() const { return *m_Particles; }
    ParticleMainSettings& GetMainSettings() const { return *m_MainSettings; }
    ParticleRuntimeState& GetState() const { return *m_State; }
    ParticleModuleSet& GetModules() const { return *m_Modules; }

    // Completes the pending update job and finishes it on the main thread
    // (PostUpdate), unless the frame's delta time is 0; then, when asked,
    // waits for the shared geometry work as well.
    void SyncJobs(bool waitForGeometry);
    // The main-thread step after an update: bounds to the renderer, the
    // scaling-mode transform notification.
    void PostUpdate();
    // Before an update is scheduled: the previous emitter position, the
    // transform info with its inverse, the rigidbody velocity source. What
    // did not change since the last preparation is left as it is: the
    // inverse is kept while the emitter matrix is the same, and the
    // transform and body lookups while the object structure count stands.
    void PrepareMainThread();
    // The emitter velocity's rigidbody, on the game object or above, while
    // the world plays: off without one or for a kinematic one.
    void UpdateRigidbodySource();
    ParticleTransformInfo ComputeTransformInfo() const;
    // The same from the given emitter transform (null: the identity).
    ParticleTransformInfo ComputeTransformInfo(const Transform* source) const;
    void UpdateTransformInfo();
    // The transform the last preparation looked up, while the object
    // structure has not changed since; null otherwise.
    const Transform* GetKeptTransform() const;
    AABB GetWorldBounds() const;
    // The local bounds from the particles, or for a procedural system from
    // its settings, grown by the size margin (ParticleSystemBounds.cpp).
    void ComputeBounds();
    // The margin the bounds grow by on every side for the particles' size.
    float ComputeSizeMargin() const;
    // The particles' state follows from their ages alone: the system may be
    // culled while invisible and prewarmed in closed form.
    bool IsProcedural() const;

    // Play control (ParticleSystemPlayControl.cpp). Play restarts a stopped
    // system (a new seed with autoRandomSeed, the start delay, the cycle from
    // 0), continues a paused one, and adds it to the update list.
    void Play(bool allowPrewarm = true);
    // Emission stops; without stopEmittingOnly, or with nothing left alive,
    // the system is cleared and stopped at once.
    void Stop(bool stopEmittingOnly);
    void Pause();
    void Clear();
    // Clear, and a system whose emission is stopped is stopped.
    void ClearAndSettle();
    // Advances by t seconds now; flag bit 0 the fixed step, bit 1 restart
    // first. Leaves the system paused and out of the update list.
    void Simulate(uint32_t flags, float t);
    // How much of a restarted span of t seconds must be simulated with
    // particles (`firstTime`, already divided by the simulation speed): the
    // longest life, or the longest sub-emitter chain, of its end. The time
    // before only moves the cycle time and the emission carry, counted here.
    // False when nothing could be alive, or when the times lose the step's
    // precision (logged).
    bool ComputePrewarm(float& firstTime, float t);
    // The largest time plus the sum of the longest start lifetimes along any
    // chain of sub-emitters below the system (0 without one); an edge that
    // closes a cycle is left out.
    float LongestSubEmitterChain(float time) const;
    // Sub-emitters filled by a simulated span get their bounds.
    void RefreshSubEmitterBounds();
    bool IsPlaying() const;
    // Whether anything can still live at the time, for a culled system.
    bool IsAliveAt(double time) const;
    // The restart steps of the modules, here and in every sub-emitter.
    void RestartModules();
    // The particles the system may hold at its peak, as reserved at Play:
    // at most 50000 and maxNumParticles, in multiples of 32.
    size_t EstimateCapacity() const;
    // One update on the main thread, as Simulate runs it.
    void UpdateOnce(uint32_t flags, float t);
    // Scheduled below a parent: starts playing with emission stopped when
    // its game object is active.
    void PlayAsSubEmitter();
    // Invisible procedural systems are not simulated; they catch up when seen again.
    void TryCull();
    ParticleSystemRenderer* FindRenderer() const;
    void Cull();
    void CatchUpAfterCulling();
    // Play, pause and stop a transform and, with children, everything below
    // it; sub-emitters are left to their parents (the visited list).
    static void PlayHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& visited);
    static void PauseHierarchy(Transform& transform, bool withChildren, dynamic_array<ParticleSystem*>& visited);
    static void StopHierarchy(Transform& transform, bool withChildren, int32_t stopBehaviour, dynamic_array<ParticleSystem*>& visited);
    // What the scripts' Play, Pause and Stop do: the pending job and the
    // frame's geometry work completed, then the hierarchy operation from
    // this system's transform. Stop behaviour 0 clears, 1 stops emitting only.
    void PlayFromScript(bool withChildren);
    void PauseFromScript(bool withChildren);
    void StopFromScript(bool withChildren, int32_t stopBehaviour);

    void AddToManager();
    void RemoveFromManager();
    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int32_t index) { m_ManagerIndex = index; }

    // Completes the pending job; a new parent hands the root system's
    // playOnAwake down the systems below it.
    void OnTransformChanged(uint32_t changeMask);

    // The simulation of one update (Simulation/ParticleSystemUpdate.cpp): on
    // the system's job, or on the main thread for Simulate. Flags: bit 0 the
    // fixed time step, bit 1 procedural (record emissions instead of stepping).
    static void Update(ParticleUpdateData& data, uint32_t flags, int32_t raycastBudget, float deltaTime);
    // A step that never exceeds the maximum particle time step and divides dt evenly.
    static float StepSize(float dt, bool fixedStep, bool unscaled);
    // A backlog of more than 5 (10) seconds is stepped at least min(cycle
    // length, 0.2 s (1 s)) at a time, so that it is worked off.
    static float BacklogStep(float accumulated, float previous, float step, float lengthInSec);
    static void AdvanceTime(ParticleUpdateData& data, ParticleBuffer& buffer, uint32_t flags, float step);
    // One step of the particles from `from` on; kills decrement a positive counter.
    static void SimulateStep(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t* counter, float dt);
    static void Emit(ParticleUpdateData& data, ParticleBuffer& buffer, uint32_t rateCount, uint32_t totalCount, float cycleTime, float dt, float backlog);
    // Start values and pre-ageing of the block's `*counter` particles; the
    // counter drops with every new particle that dies at once.
    static void InitializeNewParticles(ParticleUpdateData& data, const ParticleEmissionState& emission, bool isWorld, const Vector3f& emitterVelocity,
                                       const Matrix4x4f& emitterMatrix, ParticleBuffer& buffer, size_t blockStart, uint32_t rateCount, float dt,
                                       float cycleTime, float backlog, size_t* counter, bool shapeFlag);
    static void ApplyStartVelocity(ParticleSystem& system, const ParticleMainSettings& settings, ParticleBuffer& buffer, size_t from,
                                   const Vector3f& emitterVelocity, float cycleTime, bool applySpeed, bool isWorld);
    // The procedural update: an emission recorded instead of spawned, cut to
    // maxNumParticles over every pending record; and at the update's end all
    // pending records' particles created at once, placed from their ages
    // (ParticleSystemProceduralEmission.cpp).
    static void RecordEmission(ParticleUpdateData& data, uint32_t rateCount, uint32_t totalCount, float cycleTime, float dt);
    static void SpawnRecordedEmissions(ParticleUpdateData& data, ParticleBuffer& buffer);
    // A positive delay eats the time: delay -= t, t = max(-delay, 0), delay = max(delay, 0).
    static void ConsumeStartDelay(float& delay, float& t);
    // The module passes, each calling the enabled modules in their order;
    // `dts` gives each particle its own step (null: dt for all).
    static void ModuleVelocityPass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to, float dt, const float* dts, bool first);
    static void ModuleSizePass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to);
    static void ModuleEventPass(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, float dt);

    // Sub-emitter emission (Simulation/ParticleSystemSubEmitterEmission.cpp), on the
    // parent's update thread. One parent particle's request to the entry's
    // system: kind 0 birth (a the time reached in the entry's window, b the
    // step, c the window), 1 collision, 2 death; the entry number counts
    // within its kind.
    static void EmitFromParticle(ParticleEmissionState& emission, const SubEmitterEntry& entry, ParticleUpdateData& data, const ParticleBuffer& buffer,
                                 int32_t kind, int64_t entryNumber, size_t particle, float a, float b, float c);
    // Spawns and steps one request's particles in the sub-emitter.
    static void EmitSubEmitterParticles(ParticleSystem& subEmitter, const SubEmitterEmitRequest& request);
    // Every death entry's request for a particle about to be removed.
    static void EmitDeathSubEmitters(ParticleUpdateData& data, const ParticleBuffer& buffer, size_t particle);
    // The birth entries' requests for the particles [from, to), each with
    // its own step (dts[i - from], or dt for all when dts is null).
    static void EmitBirthSubEmitters(ParticleUpdateData& data, ParticleBuffer& buffer, size_t from, size_t to, float dt, const float* dts);

    // The topmost system reached by climbing parents that carry one.
    ParticleSystem* FindRootSystem();
    // Sets the value here and in every child system, down to a child without one.
    void SetPlayOnAwakeRecursive(bool playOnAwake);

    // The raycast budget the manager hands each frame's update, which the
    // update job reads, and its bookkeeping.
    int32_t m_CollisionQualitySeen = 0;
    int32_t m_BudgetRefreshPeriod = 0;
    int32_t m_BudgetCountdown = 0;
    int32_t m_RaycastBudget = 0;

private:
    // After a read: procedural again, culling blocked, a changed scaling mode
    // announced to the transform; a version-1 record's inherited velocity
    // turns into the InheritVelocity module.
    void AfterRead(int32_t scalingModeBefore, bool storedVersion1);

    // The game object's transform and renderer, and the body above it, as
    // the object model answered while its structure count was `version`;
    // the body is looked up only when the velocity needs it. Main thread.
    struct ObjectLookup
    {
        uint64_t version = ~uint64_t{0};
        Transform* transform = nullptr;
        ParticleSystemRenderer* renderer = nullptr;
        bool bodyKnown = false;
        Rigidbody* body = nullptr;
        const Transform* bodyTransform = nullptr;
    };
    // The lookup brought up to the current structure count.
    const ObjectLookup& LookUpObjects();
    // The velocity body (null for none), looked up once per structure count.
    Rigidbody* LookUpVelocityBody();

    ParticleBuffer* m_Particles = nullptr;
    ParticleMainSettings* m_MainSettings = nullptr;
    ParticleRuntimeState* m_State = nullptr;
    ParticleModuleSet* m_Modules = nullptr;
    int32_t m_ManagerIndex = -1;

public:
    // The frame's scheduling state (the manager's), written on the main
    // thread only; a line of its own with the lookups below.
    alignas(64) bool m_JobPending = false;
    JobFence m_JobFence;

private:
    ObjectLookup m_Lookup;
};

// The particle count above which an update splits its independent passes
// into ranges on the workers (kParticleSplitThreshold); main thread, while
// no update runs.
void SetParticleSplitThreshold(size_t particles);
// How many ranges a split pass over count particles makes with workerCount
// workers: one per thread, at least kParticleSplitRange particles each, at
// most kParticleMaxSplitRanges. Any thread.
size_t CountParticleSplitRanges(size_t count, int workerCount);
// What runs the ranges of a split pass: run(userData, index) for every index
// below rangeCount, all complete on return. By default a for-each on the job
// queue that the updating thread helps with; benchmarks put plain threads in
// its place to measure the queue against (null restores the default). Main
// thread, while no update runs.
using ParticleRangeRunner = void (*)(void (*run)(void* userData, unsigned index), void* userData, unsigned rangeCount);
void SetParticleRangeRunner(ParticleRangeRunner runner);

// The transfer is defined with the six back ends in ParticleSystem.cpp.
