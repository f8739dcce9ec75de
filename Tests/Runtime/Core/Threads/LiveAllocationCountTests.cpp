#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"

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
