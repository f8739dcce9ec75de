#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A queue of blocks run on threads of its own, named after the queue (cut
// to the 15 bytes a thread name holds). Serial by default: one thread runs
// the blocks in order. With a higher maximum, up to that many blocks run at
// once, each queued block starting in order on the first free thread;
// threads are made as the queue needs them. Blocks may be added from any
// thread; the destructor waits for the queued ones.
class NSOperationQueue
{
public:
    explicit NSOperationQueue(const char* name = "OperationQueue");
    ~NSOperationQueue();
    NSOperationQueue(const NSOperationQueue&) = delete;
    NSOperationQueue& operator=(const NSOperationQueue&) = delete;

    void addOperation(std::function<void()> block);
    // Returns once every block added before the call has run.
    void waitUntilAllOperationsAreFinished();

    // At least 1; lowering it never stops a running block.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    const std::string& name() const { return m_Name; }

private:
    void Run();

    const std::string m_Name;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Blocks;
    int m_Running = 0;  // blocks executing
    int m_Waiting = 0;  // threads waiting for a block
    int m_MaxConcurrent = 1;
    bool m_Quit = false;
    std::vector<std::thread> m_Threads;
};
