/*
 * Covers two small containers: a map kept as sorted pairs, and an owner of one raw allocation that
 * frees it under the label it was given. The block tests watch the label's live allocation count
 * to show that moves neither leak nor free twice.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Containers/OwnedBlock.h"
#include "Runtime/Core/Containers/vector_map.h"

namespace
{
TEST(VectorMapTest, KeepsPairsSortedAndFindsOnlyEqualKeys)
{
    vector_map<int32_t, int> map;
    for (int32_t key : {30, 10, 20, -5})
        EXPECT_TRUE(map.insert(std::make_pair(key, key * 2)).second);
    // A duplicate key is refused and the first value, 10 * 2 = 20, stays.
    EXPECT_FALSE(map.insert(std::make_pair(10, 99)).second);
    EXPECT_EQ(map.find(10)->second, 20);

    int32_t previous = -1000;
    for (const auto& pair : map)
    {
        EXPECT_LT(previous, pair.first);
        previous = pair.first;
    }
    EXPECT_TRUE(map.find(15) == map.end());  // lower bound lands on 20
    EXPECT_TRUE(map.find(31) == map.end());  // past the last key
    EXPECT_EQ(map.lower_bound(15)->first, 20);

    // Inserts between 10 and 20, keeping the order that lookups depend on.
    map[15] = 7;
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.erase(10), 1u);
    EXPECT_EQ(map.erase(10), 0u);
    EXPECT_EQ(map.find(15)->second, 7);
    EXPECT_EQ(map.find(30)->second, 60);
}

TEST(OwnedBlockTest, FreesItsBlockUnderItsLabelOnceWhereverItMoves)
{
    const uint64_t before = GetLiveAllocationCount(kMemUtility);
    {
        OwnedBlock block(KESTU_MALLOC(kMemUtility, 64), kMemUtility);
        EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before + 1);
        OwnedBlock moved(std::move(block));
        // The source is left null, so its destructor has nothing to free.
        EXPECT_EQ(block.get(), nullptr);
        OwnedBlock assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.get_memory_label(), kMemUtility);
        EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before + 1);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before);

    OwnedBlock kept(KESTU_MALLOC(kMemUtility, 8), kMemUtility);
    // Ownership passes to the caller: reset no longer frees the block, so the test must, under the
    // same label.
    void* released = kept.release();
    kept.reset();
    EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before + 1);
    KESTU_FREE(kMemUtility, released);
}
}
