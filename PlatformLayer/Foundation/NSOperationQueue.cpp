#include "PlatformLayer/Foundation/NSOperationQueue.h"

#include <pthread.h>

NSOperationQueue::NSOperationQueue(const char* threadName) : m_ThreadName(threadName), m_Thread([this] { Run(); })
{
}

NSOperationQueue::~NSOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void NSOperationQueue::addOperation(std::function<void()> block)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(std::move(block));
    }
    m_Wake.notify_one();
}

void NSOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Blocks.empty() && !m_Running; });
}

void NSOperationQueue::Run()
{
    pthread_setname_np(pthread_self(), m_ThreadName);
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Blocks.empty(); });
        // Queued blocks still run after the quit request: the destructor
        // promises to wait for them.
        if (m_Blocks.empty())
            return;
        std::function<void()> block = std::move(m_Blocks.front());
        m_Blocks.pop_front();
        m_Running = true;
        lock.unlock();
        block();
        lock.lock();
        m_Running = false;
        if (m_Blocks.empty())
            m_Idle.notify_all();
    }
}
