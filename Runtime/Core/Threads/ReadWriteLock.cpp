/*
 * Packs holding readers, waiting readers and writers into one word, so one atomic step both counts
 * a thread and tells it whether to sleep. The unlocking side hands the lock over through a
 * semaphore, and a woken thread is already counted as holder.
 */
#include "Runtime/Core/Threads/ReadWriteLock.h"

namespace
{
constexpr int kCountBits = 21;
// Each count reaches at most 2097151; one more would carry into its neighbour.
constexpr uint64_t kCountMask = (uint64_t(1) << kCountBits) - 1;
constexpr int kReadersShift = 0;
constexpr int kWaitingShift = kCountBits;
constexpr int kWritersShift = 2 * kCountBits;

uint64_t Readers(uint64_t state) { return (state >> kReadersShift) & kCountMask; }
uint64_t WaitingReaders(uint64_t state) { return (state >> kWaitingShift) & kCountMask; }
uint64_t Writers(uint64_t state) { return (state >> kWritersShift) & kCountMask; }

constexpr uint64_t kOneReader = uint64_t(1) << kReadersShift;
constexpr uint64_t kOneWaitingReader = uint64_t(1) << kWaitingShift;
constexpr uint64_t kOneWriter = uint64_t(1) << kWritersShift;
}

void ReadWriteLock::ReadLock()
{
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    do
    {
        next = Writers(state) == 0 ? state + kOneReader : state + kOneWaitingReader;
    } while (!m_State.compare_exchange_weak(state, next, std::memory_order_acquire, std::memory_order_relaxed));
    // A successful swap leaves state at the value before it, so this test matches the choice made
    // in the loop.
    if (Writers(state) != 0)
        m_ReadersWaiting.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    const uint64_t state = m_State.fetch_sub(kOneReader, std::memory_order_release);
    // The fetch returns the old count, so 1 means the last reader is leaving and one writer can
    // go.
    if (Readers(state) == 1 && Writers(state) != 0)
        m_WritersWaiting.Signal();
}

void ReadWriteLock::WriteLock()
{
    const uint64_t state = m_State.fetch_add(kOneWriter, std::memory_order_acquire);
    if (Readers(state) != 0 || Writers(state) != 0)
        m_WritersWaiting.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint64_t state = m_State.load(std::memory_order_relaxed);
    uint64_t next;
    uint64_t released;
    do
    {
        released = WaitingReaders(state);
        next = state - kOneWriter;
        // Waiting readers become holders in the same swap. With 2 writers and 3 waiting readers,
        // the result is 1 writer, 0 waiting and 3 readers; the last of those wakes the writer.
        if (released != 0)
            next = (next & ~((kCountMask << kWaitingShift) | (kCountMask << kReadersShift))) | (released << kReadersShift);
    } while (!m_State.compare_exchange_weak(state, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    if (released != 0)
    {
        for (uint64_t i = 0; i < released; ++i)
            m_ReadersWaiting.Signal();
    }
    else if (Writers(next) != 0)
    {
        m_WritersWaiting.Signal();
    }
}
