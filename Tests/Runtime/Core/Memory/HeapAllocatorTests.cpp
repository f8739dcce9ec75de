/*
 * Exercises two heaps over the same low-level allocator: one carves blocks out of pools, the other
 * keeps a header in front of each block and finds its blocks by exact address. The usual path is
 * to allocate, compare the pointer, header and counters with worked numbers, release, and expect
 * the live counters back at zero. Each test that allocates makes its own heap, so counters start
 * from zero and can be compared exactly. Some tests read the bytes in front of a block directly
 * and so depend on the header layout. The last tests switch on thread caches, where a released
 * block waits for reuse but counts as free.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/KestuDefaultAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/ThreadBlockCache.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Heap = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultHeap = KestuDefaultAllocator<LowLevelAllocator>;
constexpr uint32_t kPoolSize = 0x100000;
}

TEST(DynamicHeapAllocator, RequestSizesFollowTheSecondLevelSteps)
{
    struct Case
    {
        size_t size;
        size_t alignment;
        size_t rounded;
    };
    // The step widens with the size: 1000 goes to 1008, the next multiple of 16, while 5000 goes
    // to 5120 although 5008 is already a multiple of 16. A size already on a step, such as 32,
    // stays as it is, and 1 is raised to 16.
    const Case cases[] = {{33, 16, 48}, {1000, 8, 1008}, {5000, 8, 5120}, {32, 16, 32}, {1, 16, 16}, {65, 16, 80}};
    for (const Case& c : cases)
        EXPECT_EQ(Heap::RoundedRequestSize(c.size, c.alignment), c.rounded) << c.size << " aligned " << c.alignment;
    // Rounding this size up to a multiple of 16 would wrap past the end of size_t. Zero is the
    // answer for a size that cannot be rounded, so a caller can tell it from a real result.
    EXPECT_EQ(Heap::RoundedRequestSize(SIZE_MAX - 10, 16), 0u);
}

TEST(DynamicHeapAllocator, PoolsComeAndGoWithTheirBlocks)
{
    // The second argument is the split size. With zero there is no split, so the 100-byte and the
    // 3000-byte request below share a single pool.
    Heap heap(kPoolSize, 0, true, nullptr, "test heap");
    void* a = heap.Allocate(100, 16);
    void* b = heap.Allocate(3000, 64);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_EQ(heap.GetReservedBytes(), kPoolSize);
    EXPECT_EQ(heap.GetAllocationCount(), 2);
    // Used bytes count what the blocks really occupy, as GetAllocationSize reports it, not the 100
    // and 3000 bytes that were asked for.
    EXPECT_EQ(heap.GetUsedBytes(), heap.GetAllocationSize(a) + heap.GetAllocationSize(b));
    EXPECT_TRUE(heap.Contains(a));
    EXPECT_EQ(heap.CheckPools(), 0);

    EXPECT_TRUE(heap.TryDeallocate(a));
    heap.Deallocate(b);
    // Releasing the last block of a pool gives the whole pool back at once, so the reserved bytes
    // fall to zero without a separate clean-up call.
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    // The peak is a high-water mark and survives the releases that bring the live counters to
    // zero.
    EXPECT_GT(heap.GetPeakUsedBytes(), 0u);
    int local = 0;
    // TryDeallocate reports a foreign pointer through its result, whereas null counts as a
    // successful release of nothing.
    EXPECT_FALSE(heap.TryDeallocate(&local));
    EXPECT_TRUE(heap.TryDeallocate(nullptr));
}

TEST(DynamicHeapAllocator, BlocksOfHalfAPoolTakeTheLargeBlockPath)
{
    Heap heap(kPoolSize, 0, true, nullptr, "test heap");
    // Half of the 1 MiB pool is 524288 bytes, which is already enough to bypass the pools: the
    // pool count stays at zero and the large-block count goes to one.
    const size_t size = kPoolSize / 2;
    uint8_t* large = static_cast<uint8_t*>(heap.Allocate(size, 64));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 64, 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1);
    EXPECT_EQ(heap.GetAllocationSize(large), size);
    uint64_t header;
    // The eight bytes before the block hold its size shifted left by one, so the size is read back
    // with a shift to the right. memcpy reads them without breaking the aliasing rules.
    std::memcpy(&header, large - 8, sizeof(header));
    EXPECT_EQ(header >> 1, size);
    EXPECT_TRUE(heap.Contains(large));
    // A large block is recognised by its exact start, so an address inside it is not reported as
    // owned.
    EXPECT_FALSE(heap.Contains(large + 16));
    EXPECT_EQ(heap.GetUsedBytes(), size);
    // The 71 bytes equal an eight-byte header plus the 63 bytes that may be needed to reach a
    // 64-byte boundary. They are kept apart from the used bytes, which stay at exactly the
    // requested size.
    EXPECT_EQ(heap.GetOverheadBytes(), 64u + 7u);

    heap.Deallocate(large);
    EXPECT_EQ(heap.GetLargeBlockCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetOverheadBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
}

TEST(DynamicHeapAllocator, ReallocationKeepsTheBytesWhenTheBlockMovesToTheLargePath)
{
    Heap heap(kPoolSize, 0, true, nullptr, "test heap");
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(200, 16));
    for (int i = 0; i < 200; ++i)
        block[i] = static_cast<uint8_t>(i);
    uint8_t* grown = static_cast<uint8_t*>(heap.Reallocate(block, 400, 16));
    ASSERT_NE(grown, nullptr);
    // A request of a full pool size has to leave the pools. The copy must be made before the old
    // block is released, and that release empties the only pool, which is why the pool count is
    // zero afterwards.
    uint8_t* large = static_cast<uint8_t*>(heap.Reallocate(grown, kPoolSize, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(heap.GetLargeBlockCount(), 1);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(large[i], static_cast<uint8_t>(i));
    uint8_t* back = static_cast<uint8_t*>(heap.Reallocate(large, 100, 16));
    // Shrinking to 100 bytes keeps only the first 100, so the comparison stops there. The block
    // returns to a pool and the large block is gone.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(back[i], static_cast<uint8_t>(i));
    EXPECT_EQ(heap.GetLargeBlockCount(), 0);
    // Reallocating to zero is a release: the result is null and the block no longer counts, so it
    // must not be released again.
    EXPECT_EQ(heap.Reallocate(back, 0, 16), nullptr);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST(DynamicHeapAllocator, ASplitSizeSendsSmallRequestsToTheirOwnPools)
{
    // With a split size of 256, the 64-byte request and the 4096-byte request go to different
    // pools. Without the split both would fit in one, as in the pool test above.
    Heap heap(kPoolSize, 256, true, nullptr, "test heap");
    void* small = heap.Allocate(64, 16);
    void* big = heap.Allocate(4096, 16);
    EXPECT_EQ(heap.GetPoolCount(), 2);
    // Each pool lives only as long as its own blocks, so releasing the small one drops its pool
    // and leaves the other untouched.
    heap.Deallocate(small);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    heap.Deallocate(big);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(DynamicHeapAllocator, StaysConsistentThroughASeededRandomRun)
{
    Heap heap(256 * 1024, 0, true, nullptr, "test heap");
    // A fixed seed repeats the same sequence on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<void*> live;
    for (int step = 0; step < 3000; ++step)
    {
        // About two steps in three allocate, so the live set grows to roughly 1000 blocks over
        // 3000 steps. An empty set forces an allocation, which also keeps the modulo by
        // live.size() below from dividing by zero.
        if (live.empty() || random() % 3 != 0)
        {
            // Sizes run from 16 to 70015 bytes, under half of the 256 KiB pool, and alignments are
            // 16, 32 or 64.
            void* ptr = heap.Allocate(16 + random() % 70000, 16 << (random() % 3));
            ASSERT_NE(ptr, nullptr);
            live.push_back(ptr);
        }
        else
        {
            const size_t index = random() % live.size();
            heap.Deallocate(live[index]);
            // Overwriting the released entry with the last one and dropping the tail removes it
            // without shifting the rest. It also works when the chosen entry is the last.
            live[index] = live.back();
            live.pop_back();
        }
    }
    // The checks run while many blocks are still live, so they see used and free ranges mixed
    // together rather than an empty heap.
    EXPECT_EQ(heap.CheckPools(), 0);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (void* ptr : live)
        heap.Deallocate(ptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetLargeBlockCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

TEST(KestuDefaultAllocator, ABlockBehindAPadKeepsThePadLengthAndTheSizeInItsHeader)
{
    // The eight-byte header sits directly before the block, so the address after it has to be
    // aligned. From 0x1000 the header ends at 0x1008, and 8 more bytes reach 0x1010; from 0x1008
    // it ends at 0x1010 already. For 64 bytes, 0x1008 plus 56 gives 0x1040.
    EXPECT_EQ(DefaultHeap::PaddingFor(0x1000, 16), 8u);
    EXPECT_EQ(DefaultHeap::PaddingFor(0x1008, 16), 0u);
    EXPECT_EQ(DefaultHeap::PaddingFor(0x1000, 64), 56u);

    DefaultHeap heap("ALLOC_DEFAULT");
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(40, 16));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    uint64_t header;
    std::memcpy(&header, block - 8, sizeof(header));
    EXPECT_EQ(header >> 1, 40u);
    // The low bit of the header says that a pad lies in front of it. Only then does the four-byte
    // pad length exist, directly before the header and so 12 bytes before the block.
    if ((header & 1) != 0)
    {
        uint32_t padding;
        std::memcpy(&padding, block - 12, sizeof(padding));
        EXPECT_EQ(padding, 8u); // the system heap hands out 16-aligned memory
        // Size 40 shifted left by one is 80, and the pad bit makes it 81.
        EXPECT_EQ(header, 81u);
    }
    EXPECT_EQ(heap.GetAllocationSize(block), 40u);
    heap.Deallocate(block);
}

TEST(KestuDefaultAllocator, StatisticsAndBitmapNodesReturnToZero)
{
    DefaultHeap heap("ALLOC_DEFAULT");
    void* block = heap.Allocate(40, 16);
    EXPECT_EQ(heap.GetUsedBytes(), 40u);
    // The 63 bytes are the 40 requested, eight for the header and up to 15 to reach a 16-byte
    // boundary. The bitmap's nodes show up in the overhead but not here.
    EXPECT_EQ(heap.GetReservedBytes(), 63u);
    EXPECT_GT(heap.GetOverheadBytes(), 23u); // the bitmap's nodes count too
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    // Zero overhead means the bitmap's nodes went away together with the last block.
    EXPECT_EQ(heap.GetOverheadBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetPeakUsedBytes(), 40u);
}

TEST(KestuDefaultAllocator, OwnershipIsExact)
{
    DefaultHeap heap("ALLOC_DEFAULT");
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(64, 16));
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_FALSE(heap.Contains(block + 16));
    EXPECT_FALSE(heap.Contains(nullptr));
    int local = 0;
    EXPECT_FALSE(heap.Contains(&local));
    // This address lies just below 2^46, far from the heap's blocks, and the lookup has to answer
    // false for it as well.
    EXPECT_FALSE(heap.Contains(reinterpret_cast<void*>(uintptr_t(0x3FF) << 36)));

    // A block released twice, or one it never made, is reported and left alone.
    heap.Deallocate(block);
    // The capture starts after the valid release, so the two counted messages belong to the
    // repeated release and the foreign pointer.
    CapturedLog log;
    heap.Deallocate(block);
    heap.Deallocate(&local);
    EXPECT_EQ(log.CountContaining("its allocator does not own"), 2u);
    EXPECT_FALSE(heap.TryDeallocate(&local));
}

TEST(KestuDefaultAllocator, ReallocationKeepsTheBytesAndTheNewAlignment)
{
    DefaultHeap heap("ALLOC_DEFAULT");
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(40, 16));
    for (int i = 0; i < 40; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    uint8_t* grown = static_cast<uint8_t*>(heap.Reallocate(block, 4000, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 64, 0u);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(grown[i], static_cast<uint8_t>(i + 1));
    EXPECT_EQ(heap.GetAllocationSize(grown), 4000u);
    EXPECT_TRUE(heap.Contains(grown));
    // Exactly 4000 used bytes and one allocation show that the old 40-byte block was released when
    // its contents moved.
    EXPECT_EQ(heap.GetUsedBytes(), 4000u);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    heap.Deallocate(grown);
    EXPECT_EQ(heap.GetOverheadBytes(), 0u);
}

TEST(KestuDefaultAllocatorThreadCaches, SizeClassesCoverEveryCachedSize)
{
    // Each size fits its class, and the class below it would be too small.
    for (size_t size = 1; size <= threadcache::kMaxCachedSize; size += (size < 1024 ? 1 : 97))
    {
        const int sizeClass = threadcache::SizeClass(size);
        ASSERT_GE(threadcache::ClassSize(sizeClass), size) << size;
        // Class zero has no smaller neighbour to compare with.
        if (sizeClass > 0)
            ASSERT_LT(threadcache::ClassSize(sizeClass - 1), size) << size;
    }
    // Steps of 97 can pass over the largest cached size, so it is checked on its own: its class
    // must match it exactly.
    EXPECT_EQ(threadcache::ClassSize(threadcache::SizeClass(threadcache::kMaxCachedSize)), threadcache::kMaxCachedSize);
}

TEST(KestuDefaultAllocatorThreadCaches, ACachedBlockIsNotOwnedAndTheStatisticsStayExact)
{
    DefaultHeap heap("ALLOC_DEFAULT");
    heap.EnableThreadCaches();
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(40, 16));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap.GetAllocationSize(block), 40u);
    EXPECT_EQ(heap.GetUsedBytes(), 40u);
    EXPECT_EQ(heap.GetReservedBytes(), 63u);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_TRUE(heap.Contains(block));

    heap.Deallocate(block);
    EXPECT_FALSE(heap.Contains(block));
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    // The memory is still held by the cache, yet it no longer counts as reserved, because the
    // statistics follow blocks handed out to callers.
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetPeakUsedBytes(), 40u);
    {
        // The block waits in the bin: a second release is refused.
        CapturedLog log;
        heap.Deallocate(block);
        EXPECT_EQ(log.CountContaining("its allocator does not own"), 1u);
        EXPECT_FALSE(heap.TryDeallocate(block));
    }

    // The next request of its class on this thread takes it back, with its own size.
    uint8_t* again = static_cast<uint8_t*>(heap.Allocate(33, 16));
    // Requests of 40 and 33 bytes fall into the same class, so the same address comes back. The
    // recorded size must be rewritten to 33, or the statistics would be wrong on the next release.
    EXPECT_EQ(again, block);
    EXPECT_EQ(heap.GetAllocationSize(again), 33u);
    EXPECT_EQ(heap.GetUsedBytes(), 33u);
    EXPECT_EQ(heap.GetAllocationCount(), 1);
    EXPECT_TRUE(heap.Contains(again));
    heap.Deallocate(again);
    EXPECT_EQ(heap.GetAllocationCount(), 0);
}

TEST(KestuDefaultAllocatorThreadCaches, BlocksMadeOnOneThreadAndReleasedOnOthersAddUpToZero)
{
    DefaultHeap heap("ALLOC_DEFAULT");
    heap.EnableThreadCaches();
    std::mt19937 random(7);
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i)
    {
        // Cached sizes, an aligned request and sizes past the cached range.
        const size_t size = i % 50 == 0 ? threadcache::kMaxCachedSize + 1 + random() % 1000 : 1 + random() % 5000;
        void* block = heap.Allocate(size, i % 7 == 0 ? 64 : 16);
        ASSERT_NE(block, nullptr);
        // Filling the full requested size would damage a neighbour's header if two blocks
        // overlapped, and the later releases would then fail.
        std::memset(block, 0x5A, size);
        blocks.push_back(block);
    }
    EXPECT_EQ(heap.GetAllocationCount(), 600);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The thread number is captured by value because the loop changes it. The heap and the
        // vector can be captured by reference since the threads are joined before either goes
        // away.
        threads.emplace_back([&heap, &blocks, t] {
            // Each thread takes every fourth index from its own start, so the 600 blocks split
            // into four separate sets of 150 and none is released twice.
            for (size_t i = static_cast<size_t>(t); i < blocks.size(); i += 4)
                EXPECT_TRUE(heap.TryDeallocate(blocks[i]));
            // What the thread released it may take again.
            void* reused = heap.Allocate(100, 16);
            EXPECT_TRUE(heap.Contains(reused));
            heap.Deallocate(reused);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The counters are read only after all joins, when no release is still under way.
    EXPECT_EQ(heap.GetAllocationCount(), 0);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetReservedBytes(), 0u);
    for (void* block : blocks)
        EXPECT_FALSE(heap.Contains(block));
}
