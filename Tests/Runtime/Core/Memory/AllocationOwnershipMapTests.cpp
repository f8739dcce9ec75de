#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/AllocationOwnershipMap.h"

namespace
{
const void* Address(uint64_t value) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(value)); }
}

// The bitmap stores bits only, so addresses need no memory behind them.
TEST(AllocationOwnershipMap, CoversBlocksInManyFourGigabyteWindows)
{
    AllocationOwnershipMap map;
    std::vector<uint64_t> addresses;
    // Far more distinct upper address halves than a few fixed regions hold,
    // spread as the system heap's mappings are (low heap, mmap area near the top).
    for (uint64_t window = 0; window < 40; ++window)
    {
        addresses.push_back((window << 32) | 0x1230);
        addresses.push_back((uint64_t(0x7F00) + window) << 32 | 0xABC0);
    }
    addresses.push_back(0x7FFFFFFFFFF0);
    for (uint64_t address : addresses)
    {
        int64_t bytes = 0;
        ASSERT_TRUE(map.Insert(Address(address), bytes)) << std::hex << address;
    }
    for (uint64_t address : addresses)
    {
        EXPECT_TRUE(map.Contains(Address(address))) << std::hex << address;
        EXPECT_FALSE(map.Contains(Address(address + 16)));
        EXPECT_FALSE(map.Contains(Address(address ^ (uint64_t(1) << 40))));
    }
    int64_t released = 0;
    for (uint64_t address : addresses)
    {
        int64_t bytes = 0;
        ASSERT_TRUE(map.Remove(Address(address), bytes));
        released -= bytes;
    }
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_GT(released, 0);
}

TEST(AllocationOwnershipMap, NodeBytesAreGivenBackWithTheLastBlock)
{
    AllocationOwnershipMap map;
    int64_t created = 0, second = 0;
    ASSERT_TRUE(map.Insert(Address(0x55550000A000), created));
    ASSERT_TRUE(map.Insert(Address(0x55550000A010), second));
    EXPECT_GT(created, 0);
    EXPECT_EQ(second, 0); // same leaf
    int64_t removed = 0;
    EXPECT_TRUE(map.Remove(Address(0x55550000A000), removed));
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(map.Remove(Address(0x55550000A010), removed));
    EXPECT_EQ(removed, -created);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Remove(Address(0x55550000A010), removed));
}

// Nodes released by one block are used again for the next (a temporary that
// comes and goes alone): they must come back without the bits of before.
TEST(AllocationOwnershipMap, NodesUsedAgainHoldNoBitsOfTheirLastBlocks)
{
    AllocationOwnershipMap map;
    const uint64_t before[] = {0x55550000A000, 0x55550000A010, 0x555500FFFFF0, 0x100000001000};
    for (uint64_t address : before)
    {
        int64_t bytes = 0;
        ASSERT_TRUE(map.Insert(Address(address), bytes));
    }
    for (uint64_t address : before)
    {
        int64_t bytes = 0;
        ASSERT_TRUE(map.Remove(Address(address), bytes));
    }
    ASSERT_TRUE(map.IsEmpty());
    for (int round = 0; round < 3; ++round)
    {
        int64_t created = 0, removed = 0;
        ASSERT_TRUE(map.Insert(Address(0x66660000B000), created));
        EXPECT_GT(created, 0);
        for (uint64_t address : before)
            EXPECT_FALSE(map.Contains(Address(address))) << std::hex << address;
        for (uint64_t address : before)
            EXPECT_FALSE(map.Contains(Address((0x6666ull << 32) | (address & 0xFFFFFFFF)))) << std::hex << address;
        ASSERT_TRUE(map.Remove(Address(0x66660000B000), removed));
        EXPECT_EQ(removed, -created);
    }
}

TEST(AllocationOwnershipMap, AddressesBeyondTheCoveredSpaceAreRefused)
{
    AllocationOwnershipMap map;
    int64_t bytes = 0;
    EXPECT_FALSE(map.Insert(Address(uint64_t(1) << 48), bytes));
    EXPECT_FALSE(map.Insert(Address(0xFFFF800000001000), bytes));
    EXPECT_EQ(bytes, 0);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Contains(Address(0xFFFF800000001000)));
}

// Every address bit from the granule up picks its own entry: two blocks that
// differ in one bit only never share a bit of the map, whichever level that
// bit indexes.
TEST(AllocationOwnershipMap, AddressesThatDifferInOneBitAreToldApart)
{
    const uint64_t base = 0x00007F1234567890ull & ~uint64_t(15);
    for (int bit = 4; bit < AllocationOwnershipMap::kAddressBits; ++bit)
    {
        AllocationOwnershipMap map;
        const uint64_t other = base ^ (uint64_t(1) << bit);
        int64_t bytes = 0;
        ASSERT_TRUE(map.Insert(Address(base), bytes)) << bit;
        EXPECT_FALSE(map.Contains(Address(other))) << bit;
        ASSERT_TRUE(map.Insert(Address(other), bytes)) << bit;
        EXPECT_TRUE(map.Contains(Address(other))) << bit;
        ASSERT_TRUE(map.Remove(Address(base), bytes)) << bit;
        EXPECT_FALSE(map.Contains(Address(base))) << bit;
        EXPECT_TRUE(map.Contains(Address(other))) << bit;
        ASSERT_TRUE(map.Remove(Address(other), bytes)) << bit;
        EXPECT_TRUE(map.IsEmpty()) << bit;
    }
}
