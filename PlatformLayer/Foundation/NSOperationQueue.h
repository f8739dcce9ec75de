#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A serial queue of blocks run in order on a thread of its own (named as
// given, at most 15 bytes). Blocks may be added from any thread; the
// destructor waits for the queued ones.
class NSOperationQueue
{
public:
    explicit NSOperationQueue(const char* threadName = "OperationQueue");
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
    const char* m_ThreadName;
    std::thread m_Thread;  // last: it starts running in the constructor
};
