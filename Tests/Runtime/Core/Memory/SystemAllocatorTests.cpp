/*
 * Exercises two allocators that sit directly on system memory. The label heap is probed with
 * blocks it handed out, a malloc block and a stack array, to show that it answers for and releases
 * only its own. The debug allocator is checked for its layout, a tagged header in front of the
 * data and a guard page right behind it, and a child process then proves that one byte past the
 * end faults.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Memory/DebugAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

TEST(IphoneNewLabelAllocator, OwnsExactlyTheBlocksItHandedOut)
{
    IphoneNewLabelAllocator heap("IOS new_delete");
    EXPECT_FALSE(heap.Contains(nullptr));
    void* block = heap.Allocate(100, 16);
    EXPECT_TRUE(heap.Contains(block));
    EXPECT_GE(heap.GetAllocationSize(block), 100u);
    EXPECT_EQ(heap.GetUsedBytes(), 0u); // the system heap keeps no statistics here

    // Neither a block of the system heap it did not hand out nor any other
    // memory is ever asked about or freed.
    void* foreign = std::malloc(32);
    // Aligned like a real block, so alignment alone cannot give it away.
    alignas(16) uint8_t local[32];
    EXPECT_FALSE(heap.Contains(foreign));
    EXPECT_FALSE(heap.Contains(local));
    EXPECT_EQ(heap.GetAllocationSize(local), 0u);
    heap.Deallocate(local);
    heap.Deallocate(foreign);
    EXPECT_FALSE(heap.TryDeallocate(foreign));
    // This free is valid only because both calls above left the foreign block alone.
    std::free(foreign);

    heap.Deallocate(block);
    EXPECT_FALSE(heap.Contains(block));
}

TEST(IphoneNewLabelAllocator, ReallocationKeepsBytesAndToZeroReleases)
{
    IphoneNewLabelAllocator heap("IOS new_delete");
    uint8_t* block = static_cast<uint8_t*>(heap.Allocate(40, 8));
    std::memset(block, 3, 40);
    uint8_t* aligned = static_cast<uint8_t*>(heap.Reallocate(block, 4000, 64));
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    // Byte 39 is the last of the original 40, so the whole old content was carried over.
    EXPECT_EQ(aligned[39], 3);
    EXPECT_FALSE(heap.Contains(block));
    uint8_t* plain = static_cast<uint8_t*>(heap.Reallocate(aligned, 100, 8));
    EXPECT_TRUE(heap.Contains(plain));
    EXPECT_EQ(plain[0], 3);
    EXPECT_EQ(heap.Reallocate(plain, 0, 16), nullptr);
    EXPECT_FALSE(heap.Contains(plain));
}

TEST(DebugAllocator, EachBlockEndsAtItsGuardPageBehindATaggedHeader)
{
    DebugAllocator debug("ALLOC_DEBUG");
    const size_t page = debug.GetPageSize();
    uint8_t* block = static_cast<uint8_t*>(debug.Allocate(256, 16));
    ASSERT_NE(block, nullptr);
    // The data is pushed against the end of its page, so the first byte behind it is already in
    // the guard page.
    EXPECT_EQ((reinterpret_cast<uintptr_t>(block) + 256) % page, 0u);
    uint32_t tag;
    std::memcpy(&tag, block - 4, sizeof(tag));
    EXPECT_EQ(tag, 0x0D09F00Du);
    EXPECT_TRUE(debug.Contains(block));
    EXPECT_EQ(debug.GetAllocationSize(block), 256u);
    EXPECT_EQ(debug.GetUsedBytes(), 256u);
    // One page holds the header and the 256 bytes, the other is the guard.
    EXPECT_EQ(debug.GetReservedBytes(), 2 * page);
    std::memset(block, 1, 256);

    uint8_t* moved = static_cast<uint8_t*>(debug.Reallocate(block, 1000, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
    EXPECT_EQ(moved[255], 1);
    debug.Deallocate(moved);
    EXPECT_EQ(debug.GetUsedBytes(), 0u);
    EXPECT_EQ(debug.GetReservedBytes(), 0u);
    EXPECT_EQ(debug.GetAllocationCount(), 0);
}

TEST(DebugAllocatorDeathTest, WritingPastTheEndFaults)
{
    // The threadsafe style starts the test binary afresh for the child, which runs this test from
    // its beginning up to the death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DebugAllocator debug("ALLOC_DEBUG");
    uint8_t* block = static_cast<uint8_t*>(debug.Allocate(96, 16));
    // 96 is a multiple of 16, so the block can be aligned and still end exactly at the guard page;
    // byte 95 is the last valid one.
    block[95] = 1;
    // The volatile access keeps the compiler from dropping a store whose result is never read.
    EXPECT_DEATH({ static_cast<volatile uint8_t*>(block)[96] = 1; }, "");
    debug.Deallocate(block);
}
