/*
 * Runs blocks on the main thread, on a small worker pool or repeatedly on timer threads. A
 * main-thread block travels as a heap object through the engine's callback list, and a global one
 * through the pool's locked deque. A resumed timer gets its own thread, which alternates between
 * waiting on its DispatchClock and calling its handler until cancelled. The clock counts timer
 * threads that are awake and lists those asleep, which lets WaitForIdle tell when a manual advance
 * has been fully worked off. Timer threads hold a reference to their timer, so a running timer
 * lives until it is cancelled.
 */
#include "Runtime/Video/VideoDispatch.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadId.h"

namespace
{
void RunQueuedBlock(void* data)
{
    // Takes over the block allocated by DispatchMainAsync and frees it after the call.
    std::unique_ptr<DispatchBlock> block(static_cast<DispatchBlock*>(data));
    (*block)();
}

// A few workers shared by the global queues; the priority only orders nothing
// here, since the video code's blocks are short and independent.
class GlobalQueuePool
{
public:
    // Two blocks can run at the same time, so blocks start in the order given but may finish in
    // another.
    static constexpr int kWorkers = 2;

    GlobalQueuePool()
    {
        for (int i = 0; i < kWorkers; ++i)
            m_Threads.emplace_back([this] { Work(); });
    }
    // Blocks still queued are run before the workers leave, because Work returns only once the
    // deque is empty.
    ~GlobalQueuePool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Set under the lock, so a worker cannot test the condition, miss the change and then
            // sleep through the notification.
            m_Quit = true;
        }
        m_Changed.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Add(DispatchBlock block)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Blocks.push_back(std::move(block));
            ++m_Pending;
        }
        // Workers and Drain share one condition variable. Waking a single thread could pick a
        // waiting Drain and leave the block lying.
        m_Changed.notify_all();
    }
    // Must not be called from a block in the pool: that block is itself still pending, so the wait
    // would never end.
    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Pending == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Changed.wait(lock, [this] { return m_Quit || !m_Blocks.empty(); });
            if (m_Blocks.empty())
                return;
            DispatchBlock block = std::move(m_Blocks.front());
            m_Blocks.pop_front();
            // Released while the block runs, so that it can add further blocks and the other
            // worker can carry on.
            lock.unlock();
            block();
            lock.lock();
            // Counted down after the call and not when the block is taken out, so m_Pending covers
            // queued and running blocks and Drain waits for both.
            --m_Pending;
            m_Changed.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<DispatchBlock> m_Blocks;
    int64_t m_Pending = 0;
    bool m_Quit = false;
    // Declared last, so the mutex, condition and deque exist before the constructor starts threads
    // that use them.
    std::vector<std::thread> m_Threads;
};

GlobalQueuePool& GlobalPool()
{
    static GlobalQueuePool pool;
    return pool;
}

std::atomic<DispatchClock*> s_DefaultClock{nullptr};

// Timer threads are joined at exit, after their timers are cancelled, so
// none outlives the clock it waits on.
class TimerThreads
{
public:
    ~TimerThreads()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto& entry : m_Threads)
        {
            // Cancelled before the join, since a repeating timer's thread would otherwise never
            // end. A timer that is already gone has left its loop.
            if (auto timer = entry.first.lock())
                timer->Cancel();
            entry.second.join();
        }
    }
    void Add(const std::shared_ptr<DispatchTimer>& timer, std::thread thread)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Threads of timers that have gone are joined here, so the list stays short.
        for (auto it = m_Threads.begin(); it != m_Threads.end();)
        {
            // The thread holds a reference until its loop is over, so an expired timer means that
            // only the last steps of Run remain and the join is short.
            if (it->first.expired())
            {
                it->second.join();
                it = m_Threads.erase(it);
            }
            else
            {
                ++it;
            }
        }
        m_Threads.emplace_back(timer, std::move(thread));
    }

private:
    std::mutex m_Mutex;
    std::vector<std::pair<std::weak_ptr<DispatchTimer>, std::thread>> m_Threads;
};

TimerThreads& GetTimerThreads()
{
    static TimerThreads threads;
    return threads;
}
} // namespace

void DispatchMainAsync(DispatchBlock block)
{
    QueueMainThreadCallback(&RunQueuedBlock, new DispatchBlock(std::move(block)));
}

void DispatchMainSync(const DispatchBlock& block)
{
    // Queuing and waiting here would block the very thread that has to run the block.
    if (CurrentThreadIsMainThread())
    {
        block();
        return;
    }
    Semaphore done;
    // Capturing by reference works because this function does not return before the block has
    // signalled.
    DispatchMainAsync([&block, &done] {
        block();
        done.Signal();
    });
    done.WaitForSignal();
}

void DispatchGlobalAsync(DispatchQueuePriority, DispatchBlock block) { GlobalPool().Add(std::move(block)); }

void DispatchGlobalDrain() { GlobalPool().Drain(); }

uint64_t DispatchClock::NowNanoseconds()
{
    if (!m_Manual)
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Now;
}

void DispatchClock::Advance(uint64_t nanoseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Now += nanoseconds;
    }
    m_Changed.notify_all();
}

void DispatchClock::WaitForIdle()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Running == 0 && AllWaitersIdle(); });
}

// Called with m_Mutex held. A sleeper whose deadline has come counts as busy although it has not
// woken: after Advance from 0 to 100, a waiter for 100 keeps WaitForIdle waiting until its tick
// has run.
bool DispatchClock::AllWaitersIdle() const
{
    for (const Waiter* waiter : m_Waiters)
        if (waiter->deadline <= m_Now || waiter->cancelled->load(std::memory_order_acquire))
            return false;
    return true;
}

DispatchClock& DispatchClock::Default()
{
    static DispatchClock steady;
    DispatchClock* installed = s_DefaultClock.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : steady;
}

// The clock is not owned and has to outlive its use; null brings back the steady clock.
void DispatchClock::SetDefault(DispatchClock* clock) { s_DefaultClock.store(clock, std::memory_order_release); }

bool DispatchClock::WaitUntil(uint64_t deadline, const std::atomic<bool>& cancelled)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Manual)
    {
        const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline));
        m_Changed.wait_until(lock, until, [&] { return cancelled.load(std::memory_order_acquire); });
        return !cancelled.load(std::memory_order_acquire);
    }
    // A deadline already reached returns at once without registering a waiter, so the thread stays
    // counted as running.
    if (m_Now < deadline && !cancelled.load(std::memory_order_acquire))
    {
        // Lives on this thread's stack; the list may hold its address because it is erased before
        // the block ends.
        Waiter waiter{deadline, &cancelled};
        m_Waiters.push_back(&waiter);
        --m_Running;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_Now >= deadline || cancelled.load(std::memory_order_acquire); });
        // Counted as running again before the waiter is removed, all under one lock, so
        // WaitForIdle never sees the thread in neither place.
        ++m_Running;
        m_Waiters.erase(std::find(m_Waiters.begin(), m_Waiters.end(), &waiter));
    }
    // Cancellation wins even when the deadline has passed too, so no further tick follows.
    return !cancelled.load(std::memory_order_acquire);
}

void DispatchClock::Wake()
{
    // Under the lock, so a waiter that checked the flag is asleep before the wake-up.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Changed.notify_all();
}

void DispatchClock::ThreadStarted()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Running;
}

void DispatchClock::ThreadEnded()
{
    // Notified under the lock: a test may destroy the clock as soon as WaitForIdle returns.
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_Running;
    m_Changed.notify_all();
}

std::shared_ptr<DispatchTimer> DispatchTimer::Create(DispatchClock& clock, uint64_t intervalNanoseconds, DispatchBlock handler)
{
    return std::make_shared<DispatchTimer>(clock, intervalNanoseconds, std::move(handler));
}

void DispatchTimer::Resume()
{
    // A second Resume does nothing. As m_Cancelled is never cleared, a cancelled timer cannot be
    // started again.
    if (m_Resumed.exchange(true))
        return;
    // Counted before the thread exists, so WaitForIdle sees the first tick coming.
    m_Clock.ThreadStarted();
    TimerThreads& threads = GetTimerThreads();
    std::shared_ptr<DispatchTimer> self = shared_from_this();
    threads.Add(self, std::thread(&DispatchTimer::Run, self));
}

void DispatchTimer::Cancel()
{
    m_Cancelled.store(true, std::memory_order_release);
    m_Clock.Wake();
}

void DispatchTimer::Run(std::shared_ptr<DispatchTimer> self)
{
    DispatchTimer& timer = *self;
    // The first deadline is the present moment, which makes the first tick immediate.
    uint64_t next = timer.m_Clock.NowNanoseconds();
    while (timer.m_Clock.WaitUntil(next, timer.m_Cancelled))
    {
        timer.m_Handler();
        timer.m_Fired.fetch_add(1, std::memory_order_acq_rel);
        // Counted from the last deadline and not from now, so slow handlers cause no drift and
        // missed ticks are made up. With interval 100 and a start at 0, advancing by 250 gives the
        // ticks for 100 and 200, then a wait for 300.
        next += timer.m_Interval;
    }
    // Fetched before the reset, after which the timer may no longer exist.
    DispatchClock& clock = timer.m_Clock;
    // The last reference may go here; the thread object itself is joined by the list.
    self.reset();
    clock.ThreadEnded();
}
