/*
 * Checks the heap, in-place and measuring allocators, and the construct and free helpers of the
 * allocator interface, by address, used size and block counts. In the measuring case, requests
 * pass through a measuring allocator to a counting one, and the size it reports then bounds an
 * in-place buffer that must serve the same requests in the same order. The order matters because
 * each alignment gap depends on the blocks before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Tests/Support/Animation/CountingAllocator.h"

namespace
{
using gaitrix::memory::GaitrixAllocator;
using gaitrix::memory::InPlaceAllocator;

uintptr_t BlockAddress(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(GaitrixAllocator, HonoursTheAlignmentAndFreesItsBlocks)
{
    GaitrixAllocator heap;
    for (size_t alignment : {size_t(4), size_t(16), size_t(64)})
    {
        void* block = heap.Allocate(40, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(BlockAddress(block) % alignment, 0u) << alignment;
        heap.Deallocate(block);
    }
}

TEST(InPlaceAllocator, CarvesConsecutiveAlignedBlocksUntilTheBufferIsExhausted)
{
    alignas(16) uint8_t buffer[64];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(3, 1), buffer);
    // The first block ends at 3, so alignment 8 skips 5 bytes. This block ends at 16, where the
    // next one needs no gap, so the used size of 32 includes the gap.
    EXPECT_EQ(allocator.Allocate(8, 8), buffer + 8);
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 16);
    EXPECT_EQ(allocator.GetUsedSize(), 32u);
    // 32 bytes remain: 33 do not fit, and a failed request takes nothing.
    EXPECT_EQ(allocator.Allocate(33, 4), nullptr);
    EXPECT_EQ(allocator.GetUsedSize(), 32u);
    EXPECT_EQ(allocator.Allocate(32, 4), buffer + 32);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
    allocator.Deallocate(buffer);
    // Deallocate gives no room back: the buffer is still full after its first block is released.
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);

    // An alignment gap that runs past the end does not fit either.
    InPlaceAllocator odd(buffer + 1, 16);
    // The first 16-aligned address is buffer + 16, a gap of 15, and 15 + 2 exceeds the 16 bytes.
    // The next request then gets all 16, so the failed one consumed nothing.
    EXPECT_EQ(odd.Allocate(2, 16), nullptr);
    EXPECT_EQ(odd.Allocate(16, 1), buffer + 1);

    // A null buffer serves no request, whatever size is claimed for it.
    InPlaceAllocator none(nullptr, 100);
    EXPECT_EQ(none.Allocate(1, 1), nullptr);
}

struct BlockRequest
{
    size_t size, alignment;
};

// The blocks pass through to the backing allocator, and an in-place buffer of
// the measured size holds the same requests in order, with no byte to spare
// while no alignment exceeds the buffer's.
TEST(MeasuringAllocator, MeasuresTheBufferThatHoldsTheSameBlocksInPlace)
{
    using gaitrix::memory::MeasuringAllocator;
    const std::vector<BlockRequest> sequences[] = {
        {},
        {{40, 8}},
        {{3, 1}, {8, 8}, {16, 16}, {1, 4}, {4, 4}},
        {{1, 1}, {24, 8}, {2, 2}, {1, 16}, {7, 1}, {8, 8}},
        {{5, 4}, {10, 64}, {3, 1}}, // stricter than the buffer: room to spare
    };
    for (size_t k = 0; k < std::size(sequences); ++k)
    {
        CountingAllocator backing;
        MeasuringAllocator measuring(backing);
        std::vector<void*> passed;
        for (const BlockRequest& request : sequences[k])
            passed.push_back(measuring.Allocate(request.size, request.alignment));
        EXPECT_EQ(backing.LiveCount(), sequences[k].size()) << k;
        for (void* block : passed)
            measuring.Free(block);
        EXPECT_EQ(backing.LiveCount(), 0u) << k;

        const size_t size = measuring.GetMeasuredSize();
        alignas(gaitrix::memory::kMeasuredBufferAlignment) uint8_t buffer[256];
        ASSERT_LE(size, sizeof(buffer));
        InPlaceAllocator carve(buffer, size);
        for (const BlockRequest& request : sequences[k])
        {
            void* block = carve.Allocate(request.size, request.alignment);
            ASSERT_NE(block, nullptr) << k;
            EXPECT_EQ(BlockAddress(block) % request.alignment, 0u) << k;
        }
        // The third sequence, for one, places its blocks at 0, 8, 16, 32 and 36 and ends at 40,
        // which must also be the measured size. The last sequence asks for alignment 64 and is
        // exempt.
        if (k != std::size(sequences) - 1)
            EXPECT_EQ(carve.GetUsedSize(), size) << k;
    }
}

TEST(Allocator, ConstructsRecordsAndFreesOnlyBlocksThatExist)
{
    struct Record
    {
        int32_t a = 3;
        float b = 1.5f;
    };
    CountingAllocator allocator;
    Record* record = allocator.Construct<Record>();
    EXPECT_EQ(record->a, 3);
    EXPECT_EQ(allocator.lastAlignment, alignof(Record));
    Record* records = allocator.ConstructArray<Record>(3);
    EXPECT_EQ(records[2].b, 1.5f);
    // A zero count yields null without asking for a block, so the allocation count stays at 2.
    EXPECT_EQ(allocator.ConstructArray<Record>(0), nullptr);
    EXPECT_EQ(allocator.allocations, 2u);

    // Free stops a null pointer before it reaches Deallocate, hence the count of 0.
    allocator.Free(nullptr);
    EXPECT_EQ(allocator.deallocations, 0u);
    allocator.Free(records);
    allocator.Free(record);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownFrees, 0u);
}
} // namespace
