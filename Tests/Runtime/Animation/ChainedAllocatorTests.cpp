/*
 * Exercises ChainedAllocator, which hands out memory by moving a position forward through a chain
 * of blocks. The tests follow the chain with GetBlockCount and BlockAt, and compare a returned
 * pointer with a block's dataStart to see where the allocation landed. Each test has an allocator
 * of its own, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Animation/ChainedAllocator.h"

using gaitrix::memory::ChainedAllocator;

namespace
{
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The index must be below GetBlockCount, since the walk does not look for the end of the chain.
const ChainedAllocator::Block& BlockAt(const ChainedAllocator& allocator, size_t index)
{
    const ChainedAllocator::Block* block = allocator.GetFirstBlock();
    for (size_t i = 0; i < index; ++i)
        block = block->next;
    return *block;
}

// The end may equal the end of the block, so an allocation that fills it completely counts as
// inside.
bool Inside(const ChainedAllocator::Block& block, const void* p, size_t size)
{
    return Address(p) >= Address(block.dataStart) && Address(p) + size <= Address(block.dataStart) + block.capacity;
}
} // namespace

TEST(ChainedAllocator, SmallAllocationsShareOneBlockAtTheirAlignment)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    void* first = allocator.Allocate(10, 4);
    // The first address is a multiple of 4, so ten bytes further on cannot be a multiple of 16 and
    // at least two bytes of padding are needed.
    void* second = allocator.Allocate(4, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(BlockAt(allocator, 0).capacity, 4096u);
    EXPECT_EQ(Address(first) % 4, 0u);
    EXPECT_EQ(Address(second) % 16, 0u);
    EXPECT_GE(Address(second), Address(first) + 10);
    EXPECT_TRUE(Inside(BlockAt(allocator, 0), second, 4));
}

TEST(ChainedAllocator, AnAllocationLargerThanTheBlockSizeGetsABlockOfItsOwnSize)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    // 5000 exceeds the default 4096, so the block takes the request's size instead of a multiple
    // of the default.
    void* p = allocator.Allocate(5000, 16);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(BlockAt(allocator, 0).capacity, 5000u);
    EXPECT_EQ(p, BlockAt(allocator, 0).dataStart);
}

TEST(ChainedAllocator, WhatDoesNotFitStartsTheNextBlock)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    void* first = allocator.Allocate(4000, 4);
    // 96 of the first block's 4096 bytes are left, too few for this request.
    void* second = allocator.Allocate(4000, 4);
    ASSERT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(first, BlockAt(allocator, 0).dataStart);
    EXPECT_EQ(second, BlockAt(allocator, 1).dataStart);
}

TEST(ChainedAllocator, AReservedBlockHoldsExactlyItsSize)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    allocator.Reserve(100);
    ASSERT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(BlockAt(allocator, 0).capacity, 100u);
    // Fits only because the block's data already starts on a 16-byte boundary; any padding would
    // push the end past 100.
    void* p = allocator.Allocate(100, 16);
    EXPECT_EQ(p, BlockAt(allocator, 0).dataStart);
    EXPECT_EQ(Address(p) % 16, 0u);
    EXPECT_EQ(allocator.GetBlockCount(), 1u) << "100 bytes fit the reserved block exactly";
    // One byte more than the reserved block has; the new block goes back to the default size.
    allocator.Allocate(1, 1);
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(BlockAt(allocator, 1).capacity, 4096u);
}

TEST(ChainedAllocator, ReservingNothingAndDeallocatingChangeNothing)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    allocator.Reserve(0);
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    uint8_t* first = static_cast<uint8_t*>(allocator.Allocate(8, 8));
    allocator.Deallocate(first);
    uint8_t* second = static_cast<uint8_t*>(allocator.Allocate(8, 8));
    EXPECT_EQ(second, first + 8) << "the bump position did not move back";
}

TEST(ChainedAllocator, ResetEmptiesTheChainAndItGrowsAgain)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    allocator.Allocate(4000, 4);
    allocator.Allocate(4000, 4);
    // Takes both blocks out of the chain, so pointers handed out before this call must not be used
    // after it.
    allocator.Reset();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    EXPECT_EQ(allocator.GetFirstBlock(), nullptr);
    EXPECT_NE(allocator.Allocate(16, 16), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

TEST(ChainedAllocator, AnImpossibleSizeFailsWithTheChainUnchanged)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    allocator.Allocate(8, 8);
    // Adding the alignment to this size would wrap round: SIZE_MAX - 8 + 16 gives 7, which would
    // look like a tiny request that fits.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
    allocator.Reserve(SIZE_MAX - 8);
    // Reserve returns nothing, so the block count is what shows that it added no block.
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

TEST(ChainedAllocator, AnEmptyRequestOnAnEmptyChainStillGetsABlock)
{
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    // A request for no bytes still returns a usable address, so callers can keep null as the sign
    // of failure.
    void* p = allocator.Allocate(0, 8);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
    EXPECT_EQ(p, allocator.GetFirstBlock()->dataStart);
}
