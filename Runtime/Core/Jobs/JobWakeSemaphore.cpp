/*
 * Keeps the count with compare-and-swap loops and touches the underlying semaphore only for
 * threads that found the count at zero or below.
 */
#include "Runtime/Core/Jobs/JobWakeSemaphore.h"

#include <climits>

void JobWakeSemaphore::Release(int32_t n)
{
    if (n <= 0)
        return;
    int32_t old = m_Value.load();
    int32_t raised;
    do
    {
        const int64_t wanted = static_cast<int64_t>(old) + n;
        raised = static_cast<int32_t>(wanted > m_Maximum ? (old > m_Maximum ? old : m_Maximum) : wanted);
        if (raised == old)
            return;
    } while (!m_Value.compare_exchange_weak(old, raised));
    // From -3, a release of 2 stores -1 and signals twice; from 0 it signals nobody.
    for (int32_t value = old; value < raised && value < 0; ++value)
        m_Semaphore.Signal();
}

void JobWakeSemaphore::Acquire()
{
    int32_t old = m_Value.load();
    do
    {
        if (old == INT_MIN + 1)
            break;
    } while (!m_Value.compare_exchange_weak(old, old - 1));
    if (old <= 0)
        m_Semaphore.WaitForSignal();
}
