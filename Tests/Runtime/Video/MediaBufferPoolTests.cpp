/*
 * Checks the pool that keeps returned media buffers for reuse and frees them after a number of
 * idle timer ticks. A manually advanced dispatch clock drives the release timer, so each tick
 * happens when a test asks for it. The pool, its timer and its counters are global: the fixture
 * installs the clock before creating the pool and removes it after the pool is destroyed and the
 * queue is idle. Later tests cover block storage, late returns and use from several threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Threads/FastMutex.h"
#include "Runtime/Video/MediaBufferPool.h"
#include "Runtime/Video/VideoDispatch.h"
#include "Runtime/Video/VideoLimits.h"

namespace
{
class MediaBufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DispatchClock::SetDefault(&m_Clock);
        CreateMediaBufferPool();
    }
    void TearDown() override
    {
        // The pool goes first, then any work still queued is waited for, and only then is the
        // clock withdrawn, as that work may still need it.
        DestroyMediaBufferPool();
        m_Clock.WaitForIdle();
        DispatchClock::SetDefault(nullptr);
    }
    // One second on, and the tick it brings has run.
    void Tick()
    {
        m_Clock.Advance(kMediaBufferReleaseIntervalNs);
        m_Clock.WaitForIdle();
    }
    size_t PoolSize()
    {
        // The size is read under the pool's lock because the timer may change it on another
        // thread. The tests call this only while not holding the lock themselves.
        FastMutexLock lock(GetMediaBufferPoolLock());
        return GetMediaBufferPool()->Size();
    }

    DispatchClock m_Clock{true};
};

TEST_F(MediaBufferPoolTest, OneReturnedBufferIsFreedByTheTenthTickAndTheTimerStops)
{
    void* buffer = AcquireMediaBuffer();
    // The counters are global and carry on across tests, so only the difference from this value
    // means anything.
    const int64_t frees = GetMediaBufferFrees();
    ReturnMediaBuffer(buffer);
    m_Clock.WaitForIdle(); // the first tick comes at once
    EXPECT_TRUE(IsMediaBufferReleaseTimerRunning());
    // Tick 1 has already run, so these are ticks 2 to 9, each of which must leave the buffer
    // alone; the one after the loop is the tenth.
    for (int tick = 2; tick <= 9; ++tick)
    {
        Tick();
        ASSERT_EQ(PoolSize(), 1u) << "tick " << tick;
    }
    Tick();
    EXPECT_EQ(PoolSize(), 0u);
    EXPECT_EQ(GetMediaBufferFrees(), frees + 1);
    EXPECT_FALSE(IsMediaBufferReleaseTimerRunning());
}

TEST_F(MediaBufferPoolTest, AcquiringAfterAReturnGivesTheSameBufferWithoutAllocating)
{
    void* buffer = AcquireMediaBuffer();
    ReturnMediaBuffer(buffer);
    const int64_t allocations = GetMediaBufferAllocations();
    EXPECT_EQ(AcquireMediaBuffer(), buffer);
    EXPECT_EQ(GetMediaBufferAllocations(), allocations);
    // The timer ticks on an empty pool; the next return starts no second one.
    Tick();
    // The timer keeps going after a tick that finds the pool empty because nothing was freed by
    // it; it stopped in the test above once the last buffer was released.
    EXPECT_TRUE(IsMediaBufferReleaseTimerRunning());
    ReturnMediaBuffer(buffer);
    Tick();
    EXPECT_TRUE(IsMediaBufferReleaseTimerRunning());
    EXPECT_EQ(PoolSize(), 1u);
}

TEST_F(MediaBufferPoolTest, ElevenReturnedAtOnceAreFreedOnTheNextTick)
{
    std::vector<void*> buffers;
    for (int i = 0; i < 11; ++i)
        buffers.push_back(AcquireMediaBuffer());
    const int64_t frees = GetMediaBufferFrees();
    {
        // Returned under one hold of the lock, so the timer's first tick sees all eleven.
        FastMutexLock lock(GetMediaBufferPoolLock());
        // Records are pushed directly with zero idle ticks, as ReturnMediaBuffer once per buffer
        // would let a tick run in between.
        for (void* buffer : buffers)
            GetMediaBufferPool()->PushBack({buffer, 0});
        SetMediaBufferReleaseTimer(true);
    }
    m_Clock.WaitForIdle();
    EXPECT_EQ(PoolSize(), 0u);
    EXPECT_EQ(GetMediaBufferFrees(), frees + 11);
    EXPECT_FALSE(IsMediaBufferReleaseTimerRunning());
}

TEST_F(MediaBufferPoolTest, AgeLimitsFollowThePoolSize)
{
    // Size → the tick on which every buffer is freed (the first tick is 1).
    const std::pair<int, int> cases[] = {{2, 9}, {9, 2}, {10, 2}, {12, 1}};
    for (auto [count, lastTick] : cases)
    {
        std::vector<void*> buffers;
        for (int i = 0; i < count; ++i)
            buffers.push_back(AcquireMediaBuffer());
        {
            FastMutexLock lock(GetMediaBufferPoolLock());
            for (void* buffer : buffers)
                GetMediaBufferPool()->PushBack({buffer, 0});
            SetMediaBufferReleaseTimer(true);
        }
        m_Clock.WaitForIdle();
        // Counting starts at 1 because the wait above already let the first tick run. The limit of
        // 20 ends the loop if the pool never empties.
        int tick = 1;
        while (PoolSize() != 0 && tick < 20)
        {
            Tick();
            ++tick;
        }
        EXPECT_EQ(tick, lastTick) << count << " buffers";
    }
}

TEST_F(MediaBufferPoolTest, BlocksGrowAndShrinkWithTheRecords)
{
    // The lock is held throughout, so no timer tick can touch these records. They point at a local
    // variable, not at a real buffer, and must all be gone before the pool is torn down.
    FastMutexLock lock(GetMediaBufferPoolLock());
    MediaBufferPool& pool = *GetMediaBufferPool();
    int marker = 0;
    for (size_t i = 0; i < 3 * MediaBufferPool::kRecordsPerBlock; ++i)
        pool.PushBack({&marker, static_cast<int32_t>(i)});
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    for (size_t i = 0; i < pool.Size(); ++i)
        ASSERT_EQ(pool.At(i).idleTicks, static_cast<int32_t>(i));
    // A block goes once 512 places are empty behind the records.
    for (size_t i = 0; i < 511; ++i)
        pool.PopBack();
    EXPECT_EQ(pool.GetBlockCount(), 3u);
    pool.PopBack();
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // Erasing from index 0 drops all remaining records, and the last two blocks go with them.
    pool.Erase(0);
    EXPECT_EQ(pool.GetBlockCount(), 0u);
}

TEST(MediaBufferPoolCleanup, BuffersPooledOrReturnedAfterDestructionAreFreed)
{
    // The clock is local here because the test destroys the pool itself halfway through, which the
    // fixture would do at the end.
    DispatchClock clock(true);
    DispatchClock::SetDefault(&clock);
    CreateMediaBufferPool();
    void* pooled = AcquireMediaBuffer();
    void* late = AcquireMediaBuffer();
    ReturnMediaBuffer(pooled);
    const int64_t frees = GetMediaBufferFrees();
    DestroyMediaBufferPool();
    // Only the pooled buffer is freed by the destruction; the one still held by the caller is left
    // until its return.
    EXPECT_EQ(GetMediaBufferFrees(), frees + 1);
    ReturnMediaBuffer(late); // the platform lets go of data after clean-up
    EXPECT_EQ(GetMediaBufferFrees(), frees + 2);
    EXPECT_FALSE(IsMediaBufferReleaseTimerRunning());
    // The clock is about to go out of scope, so its queued work must finish first.
    clock.WaitForIdle();
    DispatchClock::SetDefault(nullptr);
}

TEST(FastMutexTest, CountsUnderContention)
{
    FastMutex mutex;
    int64_t total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                FastMutexLock lock(mutex);
                // The counter is a plain integer, so a lock that let two threads in could lose
                // increments. Four threads of 20000 steps each must give exactly 80000.
                ++total;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total, 80000);
}

TEST_F(MediaBufferPoolTest, LoaderThreadsShareThePool)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                ReturnMediaBuffer(AcquireMediaBuffer());
        });
    // These ticks run while the threads are still working, so the timer and the loaders compete
    // for the pool.
    for (int i = 0; i < 5; ++i)
        Tick();
    for (std::thread& thread : threads)
        thread.join();
    // Each thread holds one buffer at a time, so four threads never need more than four. Fewer may
    // remain, depending on how the threads overlapped.
    EXPECT_LE(PoolSize(), 4u);
}
} // namespace
