#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobTypes.h"

class ParticleSystem;
struct ParticleUpdateData;

// The frame's updates that nothing waits for alone, run by waves of jobs
// on the workers. The main thread prepares the systems in order and
// publishes each record; a wave's jobs update what is published and not
// taken yet, wait a moment for the next, and end when none comes. The
// system at place i belongs to owner i modulo (workers + 1), the last owner
// being the preparing thread: each worker takes its own first, so it updates
// the same systems from frame to frame and finds their particles still in
// its cache. Another owner's systems are taken only from one that lags
// behind, and the preparing thread's only once the preparation is over.
// All waves together are one fence set, the fence of every system of the pool.
class ParticleUpdatePool
{
public:
    ParticleUpdatePool() = default;
    ~ParticleUpdatePool();
    ParticleUpdatePool(const ParticleUpdatePool&) = delete;
    ParticleUpdatePool& operator=(const ParticleUpdatePool&) = delete;

    bool IsOpen() const { return m_Open; }
    // Main thread: room for capacity systems, after the last pool's jobs.
    void Open(size_t capacity);
    // Main thread, while open and below the capacity: the next record,
    // published by Publish once it is prepared.
    ParticleUpdateData& Add(ParticleSystem& system);
    // Publishes the added records, kParticlePoolPublishBatch at a time (Close
    // publishes the rest); a new wave starts when enough of them wait and
    // fewer jobs than workers are pending.
    void Publish();
    // Publishes, starts the last wave and gives the pool's fence to each of
    // its systems. Nothing may be added until the next Open.
    void Close();

private:
    struct Cursor
    {
        std::atomic<uint32_t> taken{0};
        // Each worker's counter on a cache line of its own.
        char padding[60];
    };
    static void RunWave(void* userData, unsigned index);
    bool Take(uint32_t owner, uint32_t published, uint32_t lead, uint32_t& index);
    // The next system for the thread in the queue's slot to update.
    bool TakeNext(uint32_t slot, uint32_t& index);
    void StartWave(uint32_t jobs);
    ParticleUpdateData& Record(uint32_t index) const;

    // What the jobs read, what the preparing thread changes and what both
    // change lie on cache lines apart, so that a published record costs the
    // waiting workers one miss, not one per field the thread writes.
    unsigned char* m_Records = nullptr;
    // The systems in the order added, read after their records went.
    ParticleSystem** m_Systems = nullptr;
    uint32_t m_Workers = 1;
    uint32_t m_Owners = 2;
    [[maybe_unused]] char m_ReadPadding[64];
    std::atomic<uint32_t> m_Published{0};
    std::atomic<bool> m_Closed{false};
    [[maybe_unused]] char m_PublishedPadding[64];
    // Jobs of the pool's waves that have not ended, started or not: a new
    // wave only makes up the workers' count, so that a busy machine, where
    // the jobs start late, does not pile up waves whose jobs each wake a
    // worker, wait for a system and end with none.
    std::atomic<uint32_t> m_PendingJobs{0};
    [[maybe_unused]] char m_PendingPadding[64];
    size_t m_Capacity = 0;
    uint32_t m_Added = 0;
    uint32_t m_PublishedAtWave = 0;
    bool m_Open = false;
    JobFence m_Waves;
    // The last pool's fence, waited for before its records are reused.
    JobFence m_Fence;
    [[maybe_unused]] char m_PreparingPadding[64];
    Cursor m_Cursors[kMaxJobWorkers + 1];
};
