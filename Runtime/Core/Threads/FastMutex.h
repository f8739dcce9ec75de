#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Threads/Semaphore.h"

// A lock of an atomic counter and a semaphore: uncontended, Lock and Unlock
// are one atomic add each; only a contended lock touches the semaphore.
// Not recursive.
class FastMutex
{
public:
    FastMutex() = default;
    FastMutex(const FastMutex&) = delete;
    FastMutex& operator=(const FastMutex&) = delete;

    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_acquire) > 0)
            m_Semaphore.WaitForSignal();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_release) > 1)
            m_Semaphore.Signal();
    }

private:
    std::atomic<int32_t> m_Count{0};
    Semaphore m_Semaphore;
};

class FastMutexLock
{
public:
    explicit FastMutexLock(FastMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~FastMutexLock() { m_Mutex.Unlock(); }
    FastMutexLock(const FastMutexLock&) = delete;
    FastMutexLock& operator=(const FastMutexLock&) = delete;

private:
    FastMutex& m_Mutex;
};
