/*
 * Tests the allocators that hand out small pieces of larger blocks: fixed-size pools, a batch that
 * lays several arrays out in one block, and pages filled by a bump allocator. The numbers are
 * small enough to follow by hand, and most tests check when a new bubble or page is opened.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/BatchAllocator.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Tests/Support/CapturedLog.h"

TEST(MemoryPool, SizesAreRaisedToAWordAndWholePages)
{
    // A 4-byte block is raised to 8, and 5000 bytes to two 4096-byte pages. 8192 / 8 gives 1024
    // blocks, so no bubble space goes to a header.
    MemoryPool tiny(kMemPoolAlloc, false, "tiny", 4, 5000);
    EXPECT_EQ(tiny.GetBlockSize(), 8u);
    EXPECT_EQ(tiny.GetBubbleSize(), 8192u);
    EXPECT_EQ(tiny.GetBlocksPerBubble(), 1024u);
    MemoryPool events(kMemPoolAlloc, false, "EventManager", 32, 4096);
    EXPECT_EQ(events.GetBlocksPerBubble(), 128u);
}

TEST(MemoryPool, BlocksComeInAddressOrderAndTheLastReleasedComesFirst)
{
    const uint64_t before = GetLiveAllocationCount(kMemPoolAlloc);
    MemoryPool pool(kMemPoolAlloc, false, "EventManager", 32, 4096);
    uint8_t* first = static_cast<uint8_t*>(pool.Allocate());
    uint8_t* second = static_cast<uint8_t*>(pool.Allocate());
    EXPECT_EQ(second, first + 32);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_GT(GetLiveAllocationCount(kMemPoolAlloc), before);
    pool.Deallocate(first);
    // The released block goes to the front of the free list, ahead of blocks never used.
    EXPECT_EQ(pool.Allocate(), first);

    // 128 blocks per bubble: the 129th opens a second bubble.
    for (int i = 2; i < 128; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    pool.Allocate();
    EXPECT_EQ(pool.GetBubbleCount(), 2u);

    // This returns the bubbles even though 129 blocks are still out, so those pointers become
    // invalid. The pool itself stays usable.
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_EQ(GetLiveAllocationCount(kMemPoolAlloc), before);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, ARequestLargerThanABlockIsRefusedWithoutTakingABubble)
{
    CapturedLog log;
    MemoryPool pool(kMemPoolAlloc, false, "EventManager", 32, 4096);
    EXPECT_EQ(pool.Allocate(33), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "requested larger amount than block size! requested: 33, blocksize: 32");
    // An empty pool with automatic growth off returns null instead of opening a bubble.
    pool.SetAllocateAutomatically(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
}

TEST(BatchAllocator, OneBlockAlignedForItsStrictestEntryHoldsEveryArray)
{
    struct Header
    {
        float* values;
        uint64_t* ids;
    };
    Header* header = nullptr;
    BatchAllocator batch;
    // Parent -1 means the pointer to fill lies outside the batch. The returned index lets the next
    // entries name fields inside the header by offset.
    const int headerIndex = batch.Add(reinterpret_cast<void**>(&header), -1, sizeof(Header), 1, 8);
    batch.AddField(offsetof(Header, values), headerIndex, sizeof(float), 3, 4);
    batch.AddField(offsetof(Header, ids), headerIndex, sizeof(uint64_t), 2, 16);
    EXPECT_EQ(batch.GetAlignment(), 16u);
    // The header takes bytes 0 to 16 and three floats 16 to 28. The ids need a 16-byte boundary,
    // so they start at 32 and end at 48.
    EXPECT_EQ(batch.GetTotalSize(), 48u);
    // Commit makes the single allocation and writes the three pointers, so header is null until
    // then and one release frees everything.
    void* block = batch.Commit(kMemTempJobAlloc);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(static_cast<void*>(header), block);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(header->values), static_cast<uint8_t*>(block) + 16);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(header->ids), static_cast<uint8_t*>(block) + 32);
    header->ids[1] = 7;
    header->values[2] = 1.0f;
    FreeWithLabel(block, kMemTempJobAlloc);
}

TEST(PagePool, PagesPastTheLimitAreRefusedAndEarlierOnesStay)
{
    CapturedLog log;
    PagePool pool("RenderNodeQueue", kMemDefault);
    for (int i = 0; i < PagePool::kMaxPages; ++i)
        ASSERT_NE(pool.GetPage(16), nullptr);
    EXPECT_EQ(pool.GetPage(16), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB");
    // The refused request leaves the count at the limit, and FreeAllPages makes the pool usable
    // again.
    EXPECT_EQ(pool.GetPageCount(), PagePool::kMaxPages);
    pool.FreeAllPages();
    EXPECT_EQ(pool.GetPageCount(), 0);
    EXPECT_NE(pool.GetPage(16), nullptr);
}

TEST(PageAllocator, BumpsInEightByteStepsAndOpensPagesAsNeeded)
{
    PagePool pool("ScriptableRenderContext", kMemDefault);
    PageAllocator allocator(pool);
    // The allocator opens its first page on construction, before any request.
    EXPECT_EQ(pool.GetPageCount(), 1);
    uint8_t* a = static_cast<uint8_t*>(allocator.Allocate(3));
    uint8_t* b = static_cast<uint8_t*>(allocator.Allocate(8));
    EXPECT_EQ(b, a + 8);
    // The requests of 3 and 8 bytes used 16, so this one fills the page to its last byte. The next
    // single byte has to open a second page.
    allocator.Allocate(PageAllocator::kDefaultPageSize - 16);
    EXPECT_EQ(pool.GetPageCount(), 1);
    allocator.Allocate(1);
    EXPECT_EQ(pool.GetPageCount(), 2);
    // The rest of the second page cannot hold this request, so a third is opened.
    allocator.Allocate(100000);
    EXPECT_EQ(pool.GetPageCount(), 3);
}
