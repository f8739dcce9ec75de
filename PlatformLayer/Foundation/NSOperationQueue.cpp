#include "PlatformLayer/Foundation/NSOperationQueue.h"

#include <algorithm>

#include <pthread.h>

namespace
{
// A Linux thread name holds 15 bytes and its terminator.
constexpr size_t kThreadNameBytes = 15;
}

NSOperationQueue::NSOperationQueue(const char* name) : m_Name(name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Threads.emplace_back([this] { Run(); });
}

NSOperationQueue::~NSOperationQueue()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
        threads.swap(m_Threads);
    }
    m_Wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void NSOperationQueue::addOperation(std::function<void()> block)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(std::move(block));
        // Another thread when every one is busy and the maximum allows it.
        const int pending = static_cast<int>(m_Blocks.size());
        if (pending > m_Waiting && static_cast<int>(m_Threads.size()) < m_MaxConcurrent)
            m_Threads.emplace_back([this] { Run(); });
    }
    m_Wake.notify_one();
}

void NSOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Blocks.empty() && m_Running == 0; });
}

void NSOperationQueue::setMaxConcurrentOperationCount(int count)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_MaxConcurrent = std::max(1, count);
}

int NSOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_MaxConcurrent;
}

void NSOperationQueue::Run()
{
    const std::string threadName = m_Name.substr(0, kThreadNameBytes);
    pthread_setname_np(pthread_self(), threadName.c_str());
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        ++m_Waiting;
        // A thread beyond a lowered maximum waits until others finish.
        m_Wake.wait(lock, [this] { return (m_Quit && m_Blocks.empty()) || (!m_Blocks.empty() && m_Running < m_MaxConcurrent); });
        --m_Waiting;
        // Queued blocks still run after the quit request: the destructor
        // promises to wait for them.
        if (m_Blocks.empty())
            return;
        std::function<void()> block = std::move(m_Blocks.front());
        m_Blocks.pop_front();
        ++m_Running;
        lock.unlock();
        block();
        lock.lock();
        --m_Running;
        if (m_Blocks.empty() && m_Running == 0)
            m_Idle.notify_all();
        else
            m_Wake.notify_one();
    }
}
