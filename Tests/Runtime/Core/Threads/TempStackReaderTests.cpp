#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

// Other threads read a temporary stack's statistics while its owner pushes,
// pops, marks, resizes and writes over the headers of popped blocks. What
// they read must never crash and must always be something the stack could
// have held: the owner keeps a fixed base below its churn, so every read
// taken during the churn lies between the base and the base plus the churn.
namespace
{
constexpr size_t kChurnSizes[] = {16, 48, 200, 1000, 33, 4000, 8};
constexpr int kChurnDepth = 4;
constexpr size_t kGrowth = 64;
constexpr int kRounds = 20000;
// The base: two live blocks with a marked one between them.
constexpr size_t kBaseSizes[] = {40, 24, 100};
constexpr uint64_t kBaseUsed = 140;
constexpr int32_t kBaseBlocks = 2;
constexpr uint64_t kChurnMostUsed = 4000 + 1000 + 200 + 48 + kGrowth;

// Words that look like headers (addresses inside the block, sizes), so that a
// reader that trusted a popped header would go astray. Atomic stores: the
// readers' loads of popped headers are races the stack allows for.
void Scribble(void* ptr, size_t size)
{
    uint64_t* words = static_cast<uint64_t*>(ptr);
    for (size_t i = 0; i < size / sizeof(uint64_t); ++i)
    {
        const uint64_t word = (i & 1) != 0 ? (uint64_t(i) << 32) | 0x80000010u : reinterpret_cast<uintptr_t>(words + i + 2);
        __atomic_store_n(&words[i], word, __ATOMIC_RELAXED);
    }
}

struct Churn
{
    std::atomic<bool> churning{false};
    std::atomic<bool> done{false};
    uint64_t peak = 0; // the owner's own account of the highest live bytes

    // allocate (size), release (ptr), resize (ptr, size) -> ptr
    template <typename Allocate, typename Release, typename Resize>
    void Run(Allocate allocate, Release release, Resize resize)
    {
        uint64_t used = 0;
        auto take = [&](size_t size) {
            void* ptr = allocate(size);
            used += size;
            peak = std::max(peak, used);
            return ptr;
        };
        void* base[3];
        for (int i = 0; i < 3; ++i)
            base[i] = take(kBaseSizes[i]);
        release(base[1]);
        used -= kBaseSizes[1];
        churning = true;
        for (int round = 0; round < kRounds; ++round)
        {
            const int depth = 1 + round % kChurnDepth;
            void* blocks[kChurnDepth];
            size_t sizes[kChurnDepth];
            for (int d = 0; d < depth; ++d)
            {
                sizes[d] = kChurnSizes[(round + d * 3) % std::size(kChurnSizes)];
                blocks[d] = take(sizes[d]);
                Scribble(blocks[d], sizes[d]);
            }
            int bottom = 0;
            if (round % 3 == 1 && depth > 1)
            {
                // Marked below the top; the last pop runs past it.
                release(blocks[0]);
                used -= sizes[0];
                bottom = 1;
            }
            else if (round % 3 == 2)
            {
                void* grown = resize(blocks[depth - 1], sizes[depth - 1] + kGrowth);
                EXPECT_EQ(grown, blocks[depth - 1]); // the top grows in place
                used += kGrowth;
                peak = std::max(peak, used);
                sizes[depth - 1] += kGrowth;
            }
            for (int d = depth - 1; d >= bottom; --d)
            {
                release(blocks[d]);
                used -= sizes[d];
            }
        }
        churning = false;
        release(base[2]);
        release(base[0]);
        done = true;
    }
};

// Reads until the owner is done; the strict bounds apply to reads taken
// wholly during the churn.
template <typename Read>
void ReadWhileOwnerWorks(Churn& churn, Read read)
{
    int strictReads = 0;
    uint64_t lastPeak = 0;
    while (!churn.done)
    {
        const bool before = churn.churning;
        const auto [used, blocks, overhead, peak] = read();
        const bool after = churn.churning;
        EXPECT_GE(peak, lastPeak); // the peak never goes down
        lastPeak = peak;
        EXPECT_EQ(overhead % 16, 0u);
        if (!before || !after)
            continue;
        ++strictReads;
        ASSERT_GE(used, kBaseUsed);
        ASSERT_LE(used, kBaseUsed + kChurnMostUsed);
        ASSERT_GE(blocks, uint64_t(kBaseBlocks));
        ASSERT_LE(blocks, uint64_t(kBaseBlocks + kChurnDepth));
        ASSERT_GE(overhead, kBaseBlocks * 16u);
        ASSERT_LE(overhead, (kBaseBlocks + kChurnDepth) * 16u);
    }
    ::testing::Test::RecordProperty("strictReads", strictReads);
}

struct Reading
{
    uint64_t used;
    uint64_t blocks;
    uint64_t overhead;
    uint64_t peak;
};
}

TEST(TempStackReaders, AStacksStatisticsReadFromAnotherThreadStayWithinWhatItHolds)
{
    StackAllocator stack{GetMemoryManager(), 64 * 1024, kMemTempOverflow, "shared stack"};
    Churn churn;
    std::thread owner([&] {
        churn.Run([&](size_t size) { return stack.Allocate(size, 16); }, [&](void* ptr) { stack.Deallocate(ptr); },
                  [&](void* ptr, size_t size) { return stack.Reallocate(ptr, size, 16); });
    });
    ReadWhileOwnerWorks(churn, [&] {
        return Reading{stack.GetUsedBytes(), static_cast<uint64_t>(stack.GetAllocationCount()), stack.GetOverheadBytes(),
                       stack.GetPeakUsedBytes()};
    });
    owner.join();
    EXPECT_EQ(stack.GetUsedBytes(), 0u);
    EXPECT_EQ(stack.GetAllocationCount(), 0);
    EXPECT_EQ(stack.GetPeakUsedBytes(), churn.peak);
    EXPECT_EQ(stack.GetTop(), nullptr);
}

namespace
{
struct EngineThreadChurn
{
    Churn churn;
    static void* Entry(void* data)
    {
        static_cast<EngineThreadChurn*>(data)->churn.Run(
            [](size_t size) { return KESTU_MALLOC(kMemTempAlloc, size); }, [](void* ptr) { KESTU_FREE(kMemTempAlloc, ptr); },
            [](void* ptr, size_t size) { return KESTU_REALLOC_ALIGNED(kMemTempAlloc, ptr, size, 16); });
        return nullptr;
    }
};
}

// The same through what the engine asks of every thread's stack: the
// label's live count and the thread-temporary allocator's sums.
TEST(TempStackReaders, TheLabelCountAndTheSumsOverThreadsReadAnEngineThreadsStackWhileItWorks)
{
    TLSAllocator<StackAllocator>* front = GetMemoryManager().GetThreadTempAllocator();
    const uint64_t liveBefore = GetLiveAllocationCount(kMemTempAlloc);
    const uint64_t usedBefore = front->GetUsedBytes();
    const uint64_t overheadBefore = front->GetOverheadBytes();
    EngineThreadChurn engine;
    Thread thread;
    thread.SetName("TempChurn");
    thread.Run(&EngineThreadChurn::Entry, &engine);
    ReadWhileOwnerWorks(engine.churn, [&] {
        return Reading{front->GetUsedBytes() - usedBefore, GetLiveAllocationCount(kMemTempAlloc) - liveBefore,
                       front->GetOverheadBytes() - overheadBefore, 0};
    });
    thread.WaitForExit();
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), liveBefore);
    EXPECT_EQ(front->GetUsedBytes(), usedBefore);
}
