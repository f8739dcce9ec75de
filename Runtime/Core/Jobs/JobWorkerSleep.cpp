#include "Runtime/Core/Jobs/JobWorkerSleep.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
void FutexWait(std::atomic<uint32_t>& word, uint32_t expected)
{
    // Returns at once when the word moved on since the ticket; a signal or a
    // spurious return only costs the caller another look at its queue.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word, int32_t count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
}

void JobWorkerSleep::Wake(int32_t count)
{
    if (count <= 0)
        return;
    // Orders the caller's publication of the work before the look at the
    // sleepers; PrepareToSleep orders the other way round, so either the
    // worker sees the work or this sees the worker.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_Sleepers.load(std::memory_order_relaxed) == 0)
        return;
    // A spinner that stops just after this look makes its last look at
    // the queue after its stop, and finds the work (the fence above).
    count -= m_Spinners.load(std::memory_order_relaxed);
    if (count <= 0)
        return;
    m_Epoch.fetch_add(1, std::memory_order_release);
    FutexWake(m_Epoch, count);
}

void JobWorkerSleep::WakeAll()
{
    m_Epoch.fetch_add(1, std::memory_order_seq_cst);
    FutexWake(m_Epoch, INT_MAX);
}

uint32_t JobWorkerSleep::PrepareToSleep()
{
    m_Sleepers.fetch_add(1, std::memory_order_relaxed);
    const uint32_t ticket = m_Epoch.load(std::memory_order_acquire);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return ticket;
}

void JobWorkerSleep::CancelSleep()
{
    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void JobWorkerSleep::Sleep(uint32_t ticket)
{
    FutexWait(m_Epoch, ticket);
    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
}
