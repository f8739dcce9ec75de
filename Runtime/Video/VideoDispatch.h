#pragma once
// The platform's dispatch library as the video code uses it: the main queue
// is the engine's main-thread list, the global queues a small thread pool,
// and timer sources run on a thread of their own over an injectable clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using DispatchBlock = std::function<void()>;

// Any thread: runs the block on the main thread with the next main-thread callbacks.
void DispatchMainAsync(DispatchBlock block);
// Any thread: runs the block on the main thread and waits for it; inline on the main thread.
void DispatchMainSync(const DispatchBlock& block);

enum DispatchQueuePriority
{
    kDispatchQueuePriorityHigh = 2,
    kDispatchQueuePriorityDefault = 0,
    kDispatchQueuePriorityLow = -2,
};
// Any thread: runs the block on a worker of the global queue of that priority.
void DispatchGlobalAsync(DispatchQueuePriority priority, DispatchBlock block);
// Waits until every block given to the global queues so far has run (tests, shut-down).
void DispatchGlobalDrain();

// Time for timer sources: the steady clock, or a manual one that tests advance.
class DispatchClock
{
public:
    explicit DispatchClock(bool manual = false) : m_Manual(manual) {}
    DispatchClock(const DispatchClock&) = delete;
    DispatchClock& operator=(const DispatchClock&) = delete;

    uint64_t NowNanoseconds();
    // Manual clock: moves time on and wakes the timers that are due.
    void Advance(uint64_t nanoseconds);
    // Manual clock: waits until every timer thread on this clock waits for a later time or has ended.
    void WaitForIdle();

    // The process-wide clock of the video code's timers; tests install a manual one.
    static DispatchClock& Default();
    static void SetDefault(DispatchClock* clock);

private:
    friend class DispatchTimer;
    // Timer thread: waits until the deadline or until the flag is set. False when the flag ended the wait.
    bool WaitUntil(uint64_t deadline, const std::atomic<bool>& cancelled);
    void Wake();
    void ThreadStarted();
    void ThreadEnded();

    bool m_Manual;
    uint64_t m_Now = 0;
    struct Waiter
    {
        uint64_t deadline;
        const std::atomic<bool>* cancelled;
    };
    bool AllWaitersIdle() const;

    int32_t m_Running = 0;
    // Timer threads waiting on the manual clock; one that is due counts as running until it wakes.
    std::vector<Waiter*> m_Waiters;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
};

// A repeating timer source: the first tick comes at once when resumed, then
// one per interval. The handler runs on the timer's thread. Cancel may be
// called from any thread, the handler's own included; it does not wait.
class DispatchTimer : public std::enable_shared_from_this<DispatchTimer>
{
public:
    static std::shared_ptr<DispatchTimer> Create(DispatchClock& clock, uint64_t intervalNanoseconds, DispatchBlock handler);
    void Resume();
    void Cancel();
    int32_t GetFiredCount() const { return m_Fired.load(std::memory_order_acquire); }

    DispatchTimer(DispatchClock& clock, uint64_t interval, DispatchBlock handler) : m_Clock(clock), m_Interval(interval), m_Handler(std::move(handler)) {}

private:
    static void Run(std::shared_ptr<DispatchTimer> self);

    DispatchClock& m_Clock;
    uint64_t m_Interval;
    DispatchBlock m_Handler;
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Resumed{false};
    std::atomic<int32_t> m_Fired{0};
};
