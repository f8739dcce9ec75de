#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial queue of blocks run in order on a thread of its own. Blocks may
// be added from any thread; the destructor waits for the queued ones.
class NSOperationQueue
{
public:
    NSOperationQueue();
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void addOperation(std::function<void()> block);
    // Returns once every block added before the call has run.
    void waitUntilAllOperationsAreFinished();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Blocks;
    bool m_Running = false;  // a block is executing
    bool m_Quit = false;
    std::thread m_Thread;
};
