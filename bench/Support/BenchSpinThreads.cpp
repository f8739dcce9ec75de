/*
 * Shares out the indices of a run through one 64-bit counter per thread, claimed by
 * compare-and-swap. Begin publishes a run, and the workers and Join both go through RunShares. The
 * body and its data are plain fields, so a new Begin has to wait until Join has returned.
 */
#include "bench/Support/BenchSpinThreads.h"

namespace
{
inline void Pause() { __builtin_ia32_pause(); }
}

SpinThreadTeam::SpinThreadTeam(int workers)
    : m_ThreadCount(static_cast<unsigned>(workers > 0 ? workers : 0) + 1), m_Shares(new Share[m_ThreadCount])
{
    // With 3 workers the thread count is 4: slots 0 to 2 go to workers and slot 3 stays for the
    // thread that calls Join.
    for (unsigned slot = 0; slot + 1 < m_ThreadCount; ++slot)
        m_Threads.emplace_back([this, slot] { WorkerLoop(slot); });
}

SpinThreadTeam::~SpinThreadTeam()
{
    m_Quit.store(true, std::memory_order_release);
    for (std::thread& thread : m_Threads)
        thread.join();
}

void SpinThreadTeam::Begin(Body body, void* userData, unsigned count)
{
    // The last run is complete: no worker reads these until it sees the new number.
    m_Body = body;
    m_UserData = userData;
    m_Count.store(count, std::memory_order_relaxed);
    m_Done.store(0, std::memory_order_relaxed);
    const uint32_t run = m_Run.load(std::memory_order_relaxed) + 1;
    for (unsigned slot = 0; slot < m_ThreadCount; ++slot)
        m_Shares[slot].taken.store(static_cast<uint64_t>(run) << 32, std::memory_order_release);
    m_Run.store(run, std::memory_order_release);
}

void SpinThreadTeam::Join()
{
    RunShares(m_ThreadCount - 1, m_Run.load(std::memory_order_relaxed));
    const unsigned count = m_Count.load(std::memory_order_relaxed);
    while (m_Done.load(std::memory_order_acquire) != count)
        Pause();
}

void SpinThreadTeam::RunShare(unsigned owner, uint32_t run)
{
    std::atomic<uint64_t>& taken = m_Shares[owner].taken;
    uint64_t seen = taken.load(std::memory_order_acquire);
    for (;;)
    {
        // A worker late for its run finds the next run's number and stops.
        if (static_cast<uint32_t>(seen >> 32) != run)
            return;
        // With 4 threads, owner 1 hands out 1, 5 and 9; for a count of 10 the next index, 13, ends
        // the share.
        const uint64_t index = owner + (seen & 0xFFFFFFFFu) * m_ThreadCount;
        if (index >= m_Count.load(std::memory_order_relaxed))
            return;
        if (!taken.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        m_Body(m_UserData, static_cast<unsigned>(index));
        // The release pairs with the acquire in Join, so the caller sees what the body wrote.
        m_Done.fetch_add(1, std::memory_order_release);
        seen = taken.load(std::memory_order_acquire);
    }
}

void SpinThreadTeam::RunShares(unsigned slot, uint32_t run)
{
    // Slot 2 of 4 visits the shares 2, 3, 0, 1.
    for (unsigned step = 0; step < m_ThreadCount; ++step)
        RunShare((slot + step) % m_ThreadCount, run);
}

void SpinThreadTeam::WorkerLoop(unsigned slot)
{
    uint32_t seen = 0;
    for (;;)
    {
        uint32_t run = m_Run.load(std::memory_order_acquire);
        while (run == seen)
        {
            if (m_Quit.load(std::memory_order_acquire))
                return;
            Pause();
            run = m_Run.load(std::memory_order_acquire);
        }
        seen = run;
        RunShares(slot, run);
    }
}
