#pragma once
#include <semaphore.h>

// A counting semaphore created with count 0. Any thread may signal and wait.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one, waking one waiter.
    void Signal();
    // Waits without time limit until the count is positive, then takes one.
    void WaitForSignal();
    // Drops any pending signals: the count is 0 again.
    void Reset();

private:
    sem_t m_Semaphore;
};
