#pragma once
#include <condition_variable>
#include <mutex>

// A lock with a condition: wait releases the lock while it sleeps. Any thread.
class NSCondition
{
public:
    void lock() { m_Mutex.lock(); }
    void unlock() { m_Mutex.unlock(); }
    // Called with the lock held; may wake without a signal, so callers loop
    // on their own predicate.
    void wait()
    {
        std::unique_lock<std::mutex> held(m_Mutex, std::adopt_lock);
        m_Condition.wait(held);
        held.release();
    }
    void signal() { m_Condition.notify_one(); }
    void broadcast() { m_Condition.notify_all(); }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
};
