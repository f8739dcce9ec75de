#include "Runtime/ParticleSystem/Manager/ParticleUpdatePool.h"

#include <new>

#include "Runtime/Core/Jobs/JobSpin.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"

namespace
{
constexpr uint32_t kFencePrefetchDistance = 8;
constexpr uint32_t kRecordPrefetchDistance = 4;
} // namespace

ParticleUpdatePool::~ParticleUpdatePool()
{
    SyncFence(m_Fence);
    KESTU_FREE(kMemManager, m_Records);
}

ParticleUpdateData& ParticleUpdatePool::Record(uint32_t index) const
{
    return *reinterpret_cast<ParticleUpdateData*>(m_Records + static_cast<size_t>(index) * sizeof(ParticleUpdateData));
}

void ParticleUpdatePool::Open(size_t capacity)
{
    SyncFence(m_Fence);
    if (capacity > m_Capacity)
    {
        KESTU_FREE(kMemManager, m_Records);
        m_Records = static_cast<unsigned char*>(
            KESTU_MALLOC_ALIGNED(kMemManager, capacity * (sizeof(ParticleUpdateData) + sizeof(ParticleSystem*)), alignof(ParticleUpdateData)));
        m_Systems = reinterpret_cast<ParticleSystem**>(m_Records + capacity * sizeof(ParticleUpdateData));
        m_Capacity = capacity;
    }
    // Each worker owns a share, and so does the preparing thread, last; it
    // takes its own once the preparation is over.
    const int workers = GetJobWorkerCount();
    m_Workers = static_cast<uint32_t>(workers > 0 ? workers : 1);
    m_Owners = m_Workers + 1;
    for (uint32_t owner = 0; owner < m_Owners; ++owner)
        m_Cursors[owner].taken.store(0, std::memory_order_relaxed);
    m_Added = 0;
    m_PublishedAtWave = 0;
    m_Published.store(0, std::memory_order_relaxed);
    m_PendingJobs.store(0, std::memory_order_relaxed);
    m_Closed.store(false, std::memory_order_relaxed);
    // One wave per kParticleSystemsPerUpdateWave systems at most, and the last.
    BeginFenceSet(m_Waves, static_cast<int>(capacity / kParticleSystemsPerUpdateWave) + 2);
    m_Open = true;
}

ParticleUpdateData& ParticleUpdatePool::Add(ParticleSystem& system)
{
    // A record a few places on, to be written soon: its lines are asked for now.
    if (m_Added + kRecordPrefetchDistance < m_Capacity)
        __builtin_prefetch(m_Records + static_cast<size_t>(m_Added + kRecordPrefetchDistance) * sizeof(ParticleUpdateData), 1, 3);
    m_Systems[m_Added] = &system;
    return *new (&Record(m_Added++)) ParticleUpdateData(system);
}

void ParticleUpdatePool::StartWave(uint32_t jobs)
{
    m_PublishedAtWave = m_Added;
    m_PendingJobs.fetch_add(jobs, std::memory_order_relaxed);
    AddToFenceSet(m_Waves, &RunWave, this, static_cast<int>(jobs), JobFence());
}

void ParticleUpdatePool::Publish()
{
    if (m_Added % kParticlePoolPublishBatch != 0)
        return;
    m_Published.store(m_Added, std::memory_order_release);
    // A running job takes what is published without a wave; an idle worker
    // needs one, and a wave per few systems keeps its cost small.
    if (m_Added - m_PublishedAtWave < kParticleSystemsPerUpdateWave)
        return;
    const uint32_t pending = m_PendingJobs.load(std::memory_order_relaxed);
    if (pending < m_Workers)
        StartWave(m_Workers - pending);
}

void ParticleUpdatePool::Close()
{
    m_Closed.store(true, std::memory_order_relaxed);
    m_Published.store(m_Added, std::memory_order_release);
    // A job that found nothing may not have ended yet: the last wave takes
    // whatever is left after the last record.
    StartWave(m_Workers);
    KickFenceSet(m_Waves);
    m_Fence = m_Waves;
    m_Waves = JobFence();
    for (uint32_t i = 0; i < m_Added; ++i)
    {
        // The line went cold while the rest was prepared: asked for ahead,
        // as a line to be written.
        if (i + kFencePrefetchDistance < m_Added)
            __builtin_prefetch(&m_Systems[i + kFencePrefetchDistance]->m_JobFence, 1, 3);
        m_Systems[i]->m_JobFence = m_Fence;
    }
    m_Open = false;
}

bool ParticleUpdatePool::Take(uint32_t owner, uint32_t published, uint32_t lead, uint32_t& index)
{
    // The owner's k-th system is at owner + k x owners; only one at least
    // `lead` places before the last published is taken.
    std::atomic<uint32_t>& taken = m_Cursors[owner].taken;
    uint32_t k = taken.load(std::memory_order_relaxed);
    for (;;)
    {
        const uint64_t place = owner + static_cast<uint64_t>(k) * m_Owners;
        if (place + lead >= published)
            return false;
        if (taken.compare_exchange_weak(k, k + 1, std::memory_order_relaxed))
        {
            index = static_cast<uint32_t>(place);
            return true;
        }
    }
}

bool ParticleUpdatePool::TakeNext(uint32_t slot, uint32_t& index)
{
    const uint32_t published = m_Published.load(std::memory_order_acquire);
    const bool closed = m_Closed.load(std::memory_order_relaxed);
    // Any thread other than a worker counts as the preparing one.
    const uint32_t own = slot < m_Workers ? slot : m_Workers;
    if (Take(own, published, 0, index))
        return true;
    // Another owner's systems only when that worker lags behind the
    // preparation, or once it is over: a worker that waits for its next
    // system a moment keeps the others' systems in their caches. The
    // preparing thread's share waits for it until then.
    const uint32_t lead = closed ? 0 : m_Owners * kParticlePoolStealLead;
    for (uint32_t step = 1; step < m_Owners; ++step)
    {
        const uint32_t owner = (own + step) % m_Owners;
        if ((closed || owner != m_Workers) && Take(owner, published, lead, index))
            return true;
    }
    return false;
}

void ParticleUpdatePool::RunWave(void* userData, unsigned /*index*/)
{
    ParticleUpdatePool& pool = *static_cast<ParticleUpdatePool*>(userData);
    const uint32_t slot = static_cast<uint32_t>(GetJobWorkerIndex());
    const ParticleSystemManager& manager = GetParticleSystemManager();
    const ParticleUpdateFunction update = GetParticleUpdateFunction();
    for (;;)
    {
        // The next system may still be being prepared: wait for it a little
        // rather than end and need another wave. Bounded (microseconds of
        // pauses), so that a thread that prepares and runs a wave while it
        // waits itself goes back to preparing, and a worker whose wait runs
        // out ends its job and parks instead of holding a core.
        uint32_t index = 0;
        bool taken = false;
        SpinUntilDone(kParticlePoolWaitTicks, [&] {
            taken = pool.TakeNext(slot, index);
            return taken || pool.m_Closed.load(std::memory_order_relaxed);
        });
        if (!taken)
            break;
        ParticleUpdateData& data = pool.Record(index);
        update(data, data.mainSettings->useUnscaledTime ? manager.GetUnscaledDeltaTime() : manager.GetDeltaTime());
        data.~ParticleUpdateData();
    }
    pool.m_PendingJobs.fetch_sub(1, std::memory_order_relaxed);
}
