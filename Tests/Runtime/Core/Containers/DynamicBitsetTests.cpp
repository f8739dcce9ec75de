/*
 * Walks one bitset through growing, shrinking and emptying, checking the bits, the 32-bit words
 * and the live allocation count along the way; each step builds on the bits the last one left.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/dynamic_bitset.h"

namespace
{
TEST(DynamicBitset, ResizingKeepsOldBitsGivesNewOnesTheValueAndClearsTheTail)
{
    const uint64_t before = GetLiveAllocationCount(kMemPermanent);
    {
        dynamic_bitset bits(kMemPermanent);
        EXPECT_FALSE(bits.test(0));
        bits.resize(5, true);
        EXPECT_EQ(bits.word_count(), 1u);
        EXPECT_EQ(bits.words()[0], 0x1Fu); // bits past the last one stay clear
        bits.reset(2);
        bits.resize(40, true);
        EXPECT_EQ(bits.word_count(), 2u);
        EXPECT_TRUE(bits.test(1));
        EXPECT_FALSE(bits.test(2));
        for (size_t i = 5; i < 40; ++i)
            EXPECT_TRUE(bits.test(i)) << i;
        // Bits 32 to 39 are 40 - 32 = 8 bits of the second word, hence 0xFF.
        EXPECT_EQ(bits.words()[1], 0xFFu);
        EXPECT_FALSE(bits.test(40));

        bits.resize(33);
        EXPECT_EQ(bits.words()[1], 0x1u);
        bits.resize(64, false);
        // Bit 40 lies in the range just added with false.
        EXPECT_FALSE(bits.test(40));
        EXPECT_EQ(GetLiveAllocationCount(kMemPermanent), before + 1);
        bits.resize(0);
        EXPECT_EQ(bits.size(), 0u);
        EXPECT_EQ(GetLiveAllocationCount(kMemPermanent), before);
        // Gives the destructor a block to free.
        bits.resize(3);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemPermanent), before);
}
}
