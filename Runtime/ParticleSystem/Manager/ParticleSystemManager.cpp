/*
 * Keeps the list of registered particle systems and runs their updates for each frame.
 * StartFrameUpdate finds out which systems are sub-emitters, prepares them, shares out raycasts
 * and schedules every root, followed by the sub-emitters below it. It waits only for updates with
 * triggers or world collisions; FinishFrameUpdate waits for the others and drops systems that are
 * empty and stopped. Updates nobody waits for singly share a pool, the rest get a job each. A
 * system holds its own index in the list, and removal moves the last entry, so loops that may
 * remove check that index before advancing.
 */
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"

#include <algorithm>
#include <ctime>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Manager/ParticlePrepareAhead.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdatePool.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleHooks.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterPreparation.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
constinit ParticleSystemManager* s_Manager = nullptr;
// The frame's update of one system: no fixed step, the system's raycast budget.
void RunParticleSystemUpdate(ParticleUpdateData& data, float deltaTime) { ParticleSystem::Update(data, 0, data.system->m_RaycastBudget, deltaTime); }

// Never null, as the setter puts the default back for null; the update job calls it without a
// test.
constinit ParticleUpdateFunction s_UpdateFunction = &RunParticleSystemUpdate;
// The clock and the fixed seed are read only in the manager's constructor, so they must be set
// before the manager is created. A fixed seed wins over the clock, and a null clock means wall
// time.
constinit ParticleSeedClock s_SeedClock = nullptr;
constinit bool s_UseFixedSeed = false;
constinit uint32_t s_FixedSeed = 0;

uint32_t WallClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

// Runs on a worker (or inline on the main thread): the system's update with
// the frame's delta time, then the record goes.
void ParticleSystemUpdateJob(void* userData)
{
    auto* data = static_cast<ParticleUpdateData*>(userData);
    const ParticleSystemManager& manager = GetParticleSystemManager();
    // Chosen per system, so systems on scaled and unscaled time can be updated in the same frame.
    const float dt = data->mainSettings->useUnscaledTime ? manager.GetUnscaledDeltaTime() : manager.GetDeltaTime();
    s_UpdateFunction(*data, dt);
    // ScheduleSystem builds the record with placement new, so the destructor is called by hand and
    // the memory goes back under the label it was allocated with.
    data->~ParticleUpdateData();
    DeleteWithLabel(data, kMemTempJobAlloc);
}

// Decides both who gets raycasts and whose update is waited for before StartFrameUpdate returns.
bool QueriesTheWorld(const CollisionModule& collision) { return collision.enabled && collision.type == kParticleCollisionWorld; }

} // namespace

ParticleSystemManager::ParticleSystemManager()
{
    m_Systems.reserve(32);
    // The chain of seed 0 first, then the clock's (or the fixed) seed.
    m_Random.SetSeed(0);
    m_Random.SetSeed(s_UseFixedSeed ? s_FixedSeed : (s_SeedClock != nullptr ? s_SeedClock() : WallClockSeconds()));
}

// Systems may outlive the manager; with index -1 they count as unregistered and hold no stale
// place in the list.
ParticleSystemManager::~ParticleSystemManager()
{
    for (ParticleSystem* system : m_Systems)
        system->SetManagerIndex(-1);
    SyncFence(m_GeometryJobFence);
    SyncFence(m_TrailJobFence);
}

void ParticleSystemManager::Add(ParticleSystem& system)
{
    // An index of 0 or more means the system is in the list already, so adding it twice changes
    // nothing.
    if (system.GetManagerIndex() >= 0)
        return;
    system.SetManagerIndex(static_cast<int32_t>(m_Systems.size()));
    m_Systems.push_back(&system);
}

// Fills the gap with the last entry instead of shifting the rest, so the order isn't kept:
// removing B from A, B, C, D leaves A, D, C.
void ParticleSystemManager::Remove(ParticleSystem& system)
{
    const int32_t index = system.GetManagerIndex();
    if (index < 0)
        return;
    system.SetManagerIndex(-1);
    ParticleSystem* last = m_Systems.back();
    m_Systems.pop_back();
    // When the system is itself the last entry the pop is enough; going on would give it back an
    // index it no longer has.
    if (last != &system)
    {
        m_Systems[static_cast<size_t>(index)] = last;
        last->SetManagerIndex(index);
    }
}

void ParticleSystemManager::SetDeltaTimes(float deltaTime, float unscaledDeltaTime)
{
    m_DeltaTime = deltaTime;
    m_UnscaledDeltaTime = unscaledDeltaTime;
}

double ParticleSystemManager::GetCurrentTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void ParticleSystemManager::SetGeometryGPUFences(uint32_t geometry, uint32_t trail)
{
    m_GeometryGPUFence = geometry;
    m_TrailGPUFence = trail;
}

// A GPU fence of 0 means nothing is pending. Each one is zeroed once waited for, so a second call
// returns at once, and its job fence is synced even when there is no device to wait on.
void ParticleSystemManager::WaitGeometryFences()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_GeometryGPUFence != 0)
    {
        if (device != nullptr)
            device->WaitOnCPUFence(m_GeometryGPUFence);
        m_GeometryGPUFence = 0;
        SyncFence(m_GeometryJobFence);
    }
    if (m_TrailGPUFence != 0)
    {
        if (device != nullptr)
            device->WaitOnCPUFence(m_TrailGPUFence);
        m_TrailGPUFence = 0;
        SyncFence(m_TrailJobFence);
    }
}

void ParticleSystemManager::SyncAll()
{
    for (size_t i = 0; i < m_Systems.size();)
    {
        ParticleSystem& system = *m_Systems[i];
        system.SyncJobs(false);
        // A post-update that culled the system moved the last entry here.
        if (system.GetManagerIndex() == static_cast<int32_t>(i))
            ++i;
    }
    WaitGeometryFences();
}

// The sub-emitter walks run every frame and more than once in it, so ids already reported are kept
// and each system is logged only once.
void ParticleSystemManager::LogSubEmitterCycle(ParticleSystem& system)
{
    const InstanceID id = system.GetInstanceID();
    if (std::find(m_CycleLogged.begin(), m_CycleLogged.end(), id) != m_CycleLogged.end())
        return;
    m_CycleLogged.push_back(id);
    ErrorStringObject("A particle system's sub-emitters lead back to itself; the sub-emitter that closes the cycle is left out", id);
}

// Calls visit for each direct sub-emitter that isn't an ancestor in the current walk. path holds
// the systems from the start of the walk down to this one, and must leave as it came. With A
// listing B and B listing A, the walk from A visits B, then finds A on the path, logs B and stops.
// A system reached through two separate branches is no cycle and is visited on both.
template <class Visit>
void ParticleSystemManager::ForEachSubEmitterOffPath(ParticleSystem& system, dynamic_array<ParticleSystem*>& path, Visit visit)
{
    // Most systems have no sub-emitters: nothing to list or to walk.
    if (!system.GetModules().sub.enabled)
        return;
    SubEmitterList list;
    ListSubEmitters(system.GetModules().sub, list);
    path.push_back(&system);
    for (ParticleSystem* subEmitter : list.systems)
    {
        // An edge back into the path would recurse without end.
        if (ContainsSystem(path, subEmitter))
            LogSubEmitterCycle(system);
        else
            visit(*subEmitter);
    }
    path.pop_back();
}

void ParticleSystemManager::MarkSubEmittersOf(ParticleSystem& system, dynamic_array<ParticleSystem*>& path)
{
    ForEachSubEmitterOffPath(system, path, [this, &path](ParticleSystem& subEmitter) {
        MarkAsSubEmitter(subEmitter);
        // A registered sub-emitter gets its own turn in MarkSubEmitters; only an unregistered one
        // has to be followed from here.
        if (subEmitter.GetManagerIndex() < 0)
            MarkSubEmittersOf(subEmitter, path);
    });
}

void ParticleSystemManager::MarkSubEmitters()
{
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    for (size_t i = 0; i < m_Systems.size(); ++i)
        MarkSubEmittersOf(*m_Systems[i], path);
}

// Sets how many raycasts each system may spend this frame. Systems with quality below 1 get their
// full particle count outside the shared budget. The others split the quality level's budget
// equally, and what small systems leave over goes to the rest in list order. With 100 rays and
// counts of 10, 50 and 60, the share is 33, the first pass grants 10, 33 and 33, and the 24 left
// raise that to 10, 50 and 40.
void ParticleSystemManager::DistributeRaycastBudget()
{
    dynamic_array<ParticleSystem*> sharing(kMemTempAlloc);
    for (ParticleSystem* system : m_Systems)
    {
        const CollisionModule& collision = system->GetModules().collision;
        // A change of quality restarts the countdown, so a period from the old setting can't
        // linger.
        if (collision.quality != system->m_CollisionQualitySeen)
        {
            system->m_BudgetRefreshPeriod = collision.quality == kParticleLowCollisionQuality ? kParticleLowQualityRefreshPeriod : 0;
            system->m_BudgetCountdown = system->m_BudgetRefreshPeriod;
            system->m_CollisionQualitySeen = collision.quality;
        }
        // Stored only when it changes: the update jobs read the line.
        int32_t budget = 0;
        if (QueriesTheWorld(collision) && system->m_BudgetCountdown == 0 && system->IsActive())
        {
            if (collision.quality < 1)
                budget = static_cast<int32_t>(system->GetParticles().Count());
            else
                sharing.push_back(system);
        }
        if (system->m_RaycastBudget != budget)
            system->m_RaycastBudget = budget;
        // The countdown is tested above before it moves here. A period of 3 therefore gives three
        // frames without rays and a budget in the fourth; a period of 0 gives one every frame.
        if (system->m_BudgetCountdown != 0)
            --system->m_BudgetCountdown;
        else if (system->m_BudgetRefreshPeriod != 0)
            system->m_BudgetCountdown = system->m_BudgetRefreshPeriod;
    }
    if (sharing.empty())
        return;
    const QualitySetting* level = GetCurrentQualityLevel();
    // Without a quality level there is nothing to share, and these systems get no rays.
    int64_t left = level != nullptr ? level->particleRaycastBudget : 0;
    int64_t share = left / static_cast<int64_t>(sharing.size());
    // A budget smaller than the number of systems gives a share of 0, and the second pass hands
    // the rays out in list order until they run out. A negative budget ends up as 0 here and in
    // the clamp below.
    if (share < 1)
        share = 0;
    for (ParticleSystem* system : sharing)
    {
        const int64_t granted = std::min<int64_t>(share, static_cast<int64_t>(system->GetParticles().Count()));
        system->m_RaycastBudget = static_cast<int32_t>(granted);
        left = std::max<int64_t>(left - granted, 0);
    }
    for (ParticleSystem* system : sharing)
    {
        const int64_t more = std::min<int64_t>(static_cast<int64_t>(system->GetParticles().Count()) - system->m_RaycastBudget, left);
        system->m_RaycastBudget += static_cast<int32_t>(more);
        left -= more;
    }
}

// Appends everything below system to tree, each parent ahead of its own sub-emitters. If the root
// lists S and A, and A lists S too, S is first added at depth 0; on reaching it again at depth 1
// the earlier entry is blanked and S is added after A, with A's fence as its parent.
void ParticleSystemManager::CollectSubEmitterTree(ParticleSystem& system, dynamic_array<TreeEntry>& tree, dynamic_array<ParticleSystem*>& path,
                                                  int32_t depth)
{
    ForEachSubEmitterOffPath(system, path, [&](ParticleSystem& subEmitter) {
        bool deeperAlready = false;
        for (TreeEntry& entry : tree)
        {
            if (entry.system != &subEmitter)
                continue;
            // Blanked rather than erased, so the other entries keep their order;
            // ScheduleSystemTree skips null entries.
            if (entry.depth < depth)
                entry.system = nullptr;
            else if (entry.depth > depth)
                deeperAlready = true;
        }
        // Reached already further down: scheduled there, after all systems above it.
        if (deeperAlready)
            return;
        // Holds the address of the parent's fence, not its value: the parent's job isn't scheduled
        // yet and the fence is read only when this entry's turn comes.
        tree.push_back(TreeEntry{&subEmitter, &system.m_JobFence, depth});
        CollectSubEmitterTree(subEmitter, tree, path, depth + 1);
    });
}

// The tree is walked front to back, so a parent's fence is set by the time its sub-emitters depend
// on it.
void ParticleSystemManager::ScheduleSystemTree(ParticleSystem& root, dynamic_array<TreeEntry>& tree, dynamic_array<ParticleSystem*>& path,
                                               dynamic_array<JobFence*>& collisionFences, double now)
{
    tree.resize_uninitialized(0);
    tree.push_back(TreeEntry{&root, nullptr, 0});
    CollectSubEmitterTree(root, tree, path, 0);
    const bool alone = tree.size() == 1;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        ParticleSystem* system = tree[i].system;
        if (system == nullptr)
            continue;
        if (i > 0)
        {
            // Both fields are set after PlayAsSubEmitter so that these values stand. With
            // emissionStopped set, FinishFrameUpdate drops the sub-emitter from the list once it
            // has no particles.
            system->PlayAsSubEmitter();
            system->GetState().emissionStopped = true;
            system->GetState().stopTime = now;
        }
        ScheduleSystem(*system, tree[i].parentFence, i == 0, alone, collisionFences);
    }
}

// Hands one system's update to the shared pool, to a job of its own or, without a batch, straight
// to the main thread. The system must be prepared by the time its modules are.
void ParticleSystemManager::ScheduleSystem(ParticleSystem& system, JobFence* parentFence, bool isRoot, bool alone, dynamic_array<JobFence*>& collisionFences)
{
    JobBatchDispatcher* batch = m_Batch;
    const ParticleModuleSet& modules = system.GetModules();
    // The counterpart of the test in StartFrameUpdate, which has already prepared sub-emitters and
    // roots with the module on; together they prepare each scheduled system once.
    if (isRoot && !modules.sub.enabled)
        system.PrepareMainThread();
    const bool waitedForAlone = !alone || modules.sub.enabled || modules.trigger.enabled || QueriesTheWorld(modules.collision);
    // Capacity is 0 when jobs run inline or the pool has been closed, and a fence still set means
    // an earlier job of this system, which needs the path below.
    if (!waitedForAlone && m_PoolCapacity > 0 && system.m_JobFence.IsEmpty())
    {
        // Nothing waits for this update alone: it joins the pool.
        if (!m_Pool.IsOpen())
            m_Pool.Open(m_PoolCapacity);
        // Publish comes last: the record has to be complete and the system marked pending by then.
        PrepareModulesOnMainThread(system, m_Pool.Add(system));
        system.m_JobPending = true;
        m_Pool.Publish();
        return;
    }
    auto* data = new (NewWithLabel(sizeof(ParticleUpdateData), kMemTempJobAlloc, 16, __FILE__, __LINE__)) ParticleUpdateData(system);
    PrepareModulesOnMainThread(system, *data);
    for (int64_t e = 0; e < data->entryCount; ++e)
    {
        ParticleSystem& subEmitter = *data->entries[e].system;
        // A sub-emitter is normally scheduled after its parent. One with a job already pending
        // could run alongside this update, so it is reported and waited for on the main thread.
        if (!subEmitter.m_JobPending)
            continue;
        ErrorStringObject("Sub-emitters must be children of the system that spawns them", system.GetInstanceID());
        subEmitter.m_JobPending = false;
        // A job still held in the batch (or in the open pool) must reach
        // the queue before it can be waited for.
        ClosePool();
        if (batch != nullptr)
            batch->Kick();
        SyncFence(subEmitter.m_JobFence);
    }
    system.m_JobPending = true;
    // The fence may stand for a job still held in the batch, so the batch is kicked before the
    // fence is used again.
    if (batch != nullptr && !system.m_JobFence.IsEmpty())
        batch->Kick();
    // Either way the job frees the record, so data must not be touched after this. Run inline, a
    // parent has finished before its sub-emitters start, since the tree lists it first.
    if (m_RunJobsInline || batch == nullptr)
        ParticleSystemUpdateJob(data);
    else
        batch->ScheduleJob(system.m_JobFence, &ParticleSystemUpdateJob, data, parentFence != nullptr ? *parentFence : JobFence());
    if (modules.trigger.enabled || QueriesTheWorld(modules.collision))
        collisionFences.push_back(&system.m_JobFence);
}

// Also called early when a pooled job has to be waited for; from then on ScheduleSystem finds no
// capacity and gives each remaining system its own job.
void ParticleSystemManager::ClosePool()
{
    // One pool a frame: its records stay in use until the frame end.
    m_PoolCapacity = 0;
    if (m_Pool.IsOpen())
        m_Pool.Close();
}

// Must run after the collision fences are synced, since it reads and clears lists that belong to
// the systems' updates.
void ParticleSystemManager::ApplyColliderForces()
{
    // The pushes of the frame's world collisions, on the bodies still alive;
    // the lists are emptied whatever holds them.
    IRaycast* raycast = GetIRaycast();
    dynamic_array<ParticleForceRecord> records(kMemTempAlloc);
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        PrefetchColliderForcesAhead(m_Systems.data(), m_Systems.size(), i);
        ParticleSystem* system = m_Systems[i];
        dynamic_array<ParticleColliderForce>& forces = system->GetState().colliderForces;
        if (raycast != nullptr)
            for (const ParticleColliderForce& push : forces)
            {
                // Pushes hold an id rather than a pointer, so a body destroyed in the meantime is
                // found missing and its push is dropped.
                Object* object = Object::IDToPointer(push.body);
                if (object != nullptr && object->IsDerivedFrom(&NativeType::Rigidbody))
                    records.push_back(ParticleForceRecord{push.force, push.position, static_cast<Rigidbody*>(object)});
            }
        if (!forces.empty())
            forces.clear();
    }
    if (raycast != nullptr && !records.empty())
        raycast->ApplyParticleForces(records);
}

void ParticleSystemManager::StartFrameUpdate()
{
    // Without a time manager the delta times set before stay in use.
    if (const TimeManager* time = GetTimeManagerPtr())
        SetDeltaTimes(time->GetDeltaTime(), time->GetUnscaledDeltaTime());
    // Stored only where set, so that the line stays shared with the jobs
    // that read it.
    for (ParticleSystem* system : m_Systems)
        if (system->GetState().isSubEmitter)
            system->GetState().isSubEmitter = false;
    // Needs all flags cleared first and has to finish before the loop below, which picks the roots
    // by them.
    MarkSubEmitters();
    dynamic_array<ParticleSystem*> roots(kMemTempAlloc);
    for (size_t i = 0; i < m_Systems.size(); ++i)
    {
        ParticleSystem& system = *m_Systems[i];
        // A root without sub-emitters is prepared just before its update is
        // scheduled, so that the first updates start before the last system
        // is prepared; sub-emitters are prepared before any parent reads them.
        if (system.GetState().isSubEmitter || system.GetModules().sub.enabled)
            system.PrepareMainThread();
        if (!system.GetState().isSubEmitter)
            roots.push_back(&system);
    }
    // Comes before the first update is scheduled, because the update jobs read m_RaycastBudget.
    DistributeRaycastBudget();
    WaitGeometryFences();

    const double now = GetCurrentTime();
    dynamic_array<JobFence*> collisionFences(kMemTempAlloc);
    dynamic_array<TreeEntry> tree(kMemTempAlloc);
    dynamic_array<ParticleSystem*> path(kMemTempAlloc);
    {
        JobBatchDispatcher batch(0, kParticleJobsPerKick);
        // Without a job queue m_Batch stays null, and ScheduleSystem then runs each update at once
        // on this thread.
        m_Batch = GetJobQueue() != nullptr ? &batch : nullptr;
        // Only roots can join the pool, each at most once, so their number is room enough.
        m_PoolCapacity = m_Batch != nullptr && !m_RunJobsInline ? roots.size() : 0;
        for (size_t r = 0; r < roots.size(); ++r)
        {
            PrefetchPreparationAhead(roots.data(), roots.size(), r);
            ParticleSystem* root = roots[r];
            // Most roots have no sub-emitters: no tree to walk.
            if (root->GetModules().sub.enabled)
                ScheduleSystemTree(*root, tree, path, collisionFences, now);
            else
                ScheduleSystem(*root, nullptr, true, true, collisionFences);
        }
        // The pool is closed and the batch kicked before the waits below, which need every job in
        // the queue. m_Batch points to a local and is cleared before that goes out of scope.
        ClosePool();
        batch.Kick();
        m_Batch = nullptr;
        // Goes from the last scheduled back, so a sub-emitter is waited for before the parent its
        // job depends on.
        for (size_t i = collisionFences.size(); i-- > 0;)
            SyncFence(*collisionFences[i]);
        ApplyColliderForces();
    }
}

void ParticleSystemManager::FinishFrameUpdate()
{
    for (size_t i = 0; i < m_Systems.size();)
    {
        PrefetchFrameEndAhead(m_Systems.data(), m_Systems.size(), i);
        ParticleSystem& system = *m_Systems[i];
        system.SyncJobs(false);
        // A post-update that culled the system moved the last entry here.
        if (system.GetManagerIndex() != static_cast<int32_t>(i))
            continue;
        ParticleRuntimeState& state = system.GetState();
        // An empty system that may still emit stays. After a removal i isn't advanced, because the
        // last entry has moved into its place.
        if (system.GetParticles().Count() == 0 && state.emissionStopped)
        {
            state.playState = kParticleStopped;
            system.GetModules().lights.ReleaseLights();
            system.RemoveFromManager();
        }
        else
            ++i;
    }
}

ParticleSystemManager* GetParticleSystemManagerPtr() { return s_Manager; }
// Needs a created manager; where there may be none, the pointer form returns null instead.
ParticleSystemManager& GetParticleSystemManager() { return *s_Manager; }

void CreateParticleSystemManager()
{
    if (s_Manager == nullptr)
        s_Manager = new (NewWithLabel(sizeof(ParticleSystemManager), kMemManager, 16, __FILE__, __LINE__)) ParticleSystemManager();
}

// The pointer is null afterwards, so a second call does nothing and a new manager can be created.
void DestroyParticleSystemManager()
{
    if (s_Manager == nullptr)
        return;
    KESTU_DELETE(s_Manager, kMemManager);
    s_Manager = nullptr;
}

void SetParticleUpdateFunction(ParticleUpdateFunction function) { s_UpdateFunction = function != nullptr ? function : &RunParticleSystemUpdate; }
ParticleUpdateFunction GetParticleUpdateFunction() { return s_UpdateFunction; }
void SetParticleSeedClock(ParticleSeedClock clock) { s_SeedClock = clock; }
void SetParticleFixedSeed(bool useFixedSeed, uint32_t seed)
{
    s_UseFixedSeed = useFixedSeed;
    s_FixedSeed = seed;
}
