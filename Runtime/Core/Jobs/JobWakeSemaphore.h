#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Threads/Semaphore.h"

// Wakes sleeping workers: a count that may go negative (workers asleep) and
// never rises above the worker count, so that wake-ups are capped. Any thread.
class JobWakeSemaphore
{
public:
    explicit JobWakeSemaphore(int64_t maximum) : m_Maximum(maximum) {}

    // Raises the count by n (capped); signals once for every sleeper it passes.
    void Release(int32_t n);
    // Lowers the count; sleeps when nothing was left.
    void Acquire();
    int32_t GetValue() const { return m_Value.load(); }

private:
    std::atomic<int32_t> m_Value{0};
    int64_t m_Maximum;
    Semaphore m_Semaphore;
};
