#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryLimits.h"
#include "Runtime/Core/Threads/Thread.h"

TEST(LiveAllocationCount, BlocksMovingBetweenThreadsAndThreadsThatEndAreCounted)
{
    const uint64_t before = GetLiveAllocationCount(kMemTest);
    std::vector<void*> blocks(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < blocks.size(); ++i)
        threads.emplace_back([&, i] { blocks[i] = KESTU_MALLOC(kMemTest, 32); });
    for (std::thread& thread : threads)
        thread.join();
    // The threads have ended; their blocks still count.
    EXPECT_EQ(GetLiveAllocationCount(kMemTest), before + 8);

    // Freed here, on another thread than their own.
    for (void* block : blocks)
        KESTU_FREE(kMemTest, block);
    EXPECT_EQ(GetLiveAllocationCount(kMemTest), before);

    void* mine = KESTU_MALLOC(kMemTest, 16);
    std::thread([&] { KESTU_FREE(kMemTest, mine); }).join();
    EXPECT_EQ(GetLiveAllocationCount(kMemTest), before);
}

// A thread's stack counts the TempAlloc blocks inside it and the label the
// rest; the live count is the same wherever a block lands or moves.
TEST(LiveAllocationCount, TempAllocBlocksCountInTheStackInTheOverflowAndWhenTheyMove)
{
    const uint64_t before = GetLiveAllocationCount(kMemTempAlloc);
    void* bumped = KESTU_MALLOC(kMemTempAlloc, 64);
    void* aligned = KESTU_MALLOC_ALIGNED(kMemTempAlloc, 64, 64); // through the manager, into the stack
    void* overflow = KESTU_MALLOC(kMemTempAlloc, 2 * kMainThreadTempAllocatorSize);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before + 3);

    // The top grows out of the stack into the overflow, then back to a small block.
    void* moved = KESTU_REALLOC_ALIGNED(kMemTempAlloc, aligned, 2 * kMainThreadTempAllocatorSize, 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before + 3);
    void* fresh = ReallocateWithLabel(nullptr, 32, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before + 4);
    EXPECT_EQ(ReallocateWithLabel(fresh, 0, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__), nullptr);
    KESTU_FREE(kMemTempAlloc, moved);
    KESTU_FREE(kMemTempAlloc, overflow);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before + 1);
    KESTU_FREE(kMemTempAlloc, bumped);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before);
}

namespace
{
// An engine thread that holds one TempAlloc block of its stack (and one freed
// below it) until released.
struct HoldingThread
{
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;

    static void* Entry(void* data)
    {
        HoldingThread& self = *static_cast<HoldingThread*>(data);
        void* first = KESTU_MALLOC(kMemTempAlloc, 48);
        void* second = KESTU_MALLOC(kMemTempAlloc, 48);
        KESTU_FREE(kMemTempAlloc, first); // below the top: only marked
        std::unique_lock<std::mutex> lock(self.mutex);
        self.step = 1;
        self.changed.notify_all();
        self.changed.wait(lock, [&] { return self.step == 2; });
        KESTU_FREE(kMemTempAlloc, second);
        return nullptr;
    }
};
}

TEST(LiveAllocationCount, TempAllocBlocksOfAnotherThreadsStackCountWhileItHoldsThem)
{
    const uint64_t before = GetLiveAllocationCount(kMemTempAlloc);
    HoldingThread holder;
    Thread thread;
    thread.SetName("TempCounts");
    thread.Run(&HoldingThread::Entry, &holder);
    uint64_t seenWhileHeld = 0;
    {
        std::unique_lock<std::mutex> lock(holder.mutex);
        holder.changed.wait(lock, [&] { return holder.step == 1; });
        seenWhileHeld = GetLiveAllocationCount(kMemTempAlloc);
        holder.step = 2;
        holder.changed.notify_all();
    }
    thread.WaitForExit();
    EXPECT_EQ(seenWhileHeld, before + 1);
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before);
}
