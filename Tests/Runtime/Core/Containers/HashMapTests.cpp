/*
 * Pins down the behaviour of the integer and string hash maps that callers can notice: when the
 * bucket array grows and shrinks, what lookup and iteration see after an erase, and which memory
 * label the buckets are counted under. Bucket counts are compared with exact numbers, so a change
 * of the sizing policy shows up here. The allocation checks compare with counts taken at the start
 * of the test, since other live blocks may share the labels.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Containers/StringHashMap.h"

namespace
{
// Handed to every integer map as its two marker keys, so the tests use neither value for a real
// entry.
constexpr int32_t kEmptyKey = -1;
constexpr int32_t kDeletedKey = -2;

// The engine relies on the library's sizing: 32 buckets, growth when the 17th
// key would fill more than half, and shrinking only at the next insertion.
TEST(IntHashMapTest, GrowsAtThe17thKeyAndShrinksOnlyAtTheNextInsertion)
{
    IntHashMap<int> map(kEmptyKey, kDeletedKey);
    EXPECT_EQ(map.bucket_count(), 32u);
    for (int32_t key = 0; key < 16; ++key)
        map.insert(std::make_pair(key * 7, key));
    EXPECT_EQ(map.bucket_count(), 32u);
    map.insert(std::make_pair(1000, 16));
    EXPECT_EQ(map.bucket_count(), 64u);

    // Removes keys 0 to 77 in steps of 7, leaving 84, 91, 98, 105 and 1000. The 64 buckets stay,
    // because erasing alone never resizes.
    for (int32_t key = 0; key < 12; ++key)
        EXPECT_EQ(map.erase(key * 7), 1u);
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map.bucket_count(), 64u);

    // The insertion shrinks the table to 32 buckets before the sixth key is counted in, so the
    // five survivors must come through the move with their values, as checked below.
    map.insert(std::make_pair(2000, 17));
    EXPECT_EQ(map.bucket_count(), 32u);
    EXPECT_EQ(map.size(), 6u);
    for (int32_t key = 12; key < 16; ++key)
        EXPECT_EQ(map.find(key * 7)->second, key);
    EXPECT_EQ(map.find(1000)->second, 16);
}

TEST(IntHashMapTest, FindInsertEraseAndIterationSkipErasedEntries)
{
    IntHashMap<int> map(kEmptyKey, kDeletedKey);
    EXPECT_TRUE(map.find(5) == map.end());

    EXPECT_TRUE(map.insert(std::make_pair(5, 50)).second);
    // Inserting a key that is present changes nothing and returns the existing entry, so the value
    // stays 50.
    const auto again = map.insert(std::make_pair(5, 51));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 50);

    map[-12] = 120;
    map[64] = 640; // same low bits as 5 before hashing
    map.erase(map.find(5));
    map.erase(map.end()); // does nothing
    EXPECT_TRUE(map.find(5) == map.end());

    std::set<int32_t> seen;
    for (const auto& pair : map)
        seen.insert(pair.first);
    EXPECT_EQ(seen, (std::set<int32_t>{-12, 64}));
}

TEST(IntHashMapTest, BucketsLiveUnderTheMapLabelAndFollowItThroughSwaps)
{
    const uint64_t fileBlocks = GetLiveAllocationCount(kMemFile);
    const uint64_t hashMapBlocks = GetLiveAllocationCount(kMemHashMap);
    {
        IntHashMap<int> fileMap(kEmptyKey, kDeletedKey, kMemFile);
        IntHashMap<int> plainMap(kEmptyKey, kDeletedKey);
        EXPECT_EQ(fileMap.get_memory_label(), kMemFile);
        EXPECT_EQ(GetLiveAllocationCount(kMemFile), fileBlocks + 1);
        for (int32_t key = 0; key < 40; ++key)
            fileMap[key] = key;
        plainMap[1] = 1;
        // Growing for 40 keys replaced the bucket array, and the count shows the old one was
        // freed.
        EXPECT_EQ(GetLiveAllocationCount(kMemFile), fileBlocks + 1);

        fileMap.swap(plainMap);
        EXPECT_EQ(fileMap.size(), 1u);
        EXPECT_EQ(plainMap.size(), 40u);
        EXPECT_EQ(plainMap.find(39)->second, 39);
        // A swap exchanges the entries but not the label: fileMap now holds one entry, still under
        // kMemFile.
        EXPECT_EQ(fileMap.get_memory_label(), kMemFile);
        EXPECT_EQ(GetLiveAllocationCount(kMemFile), fileBlocks + 1);
        EXPECT_EQ(GetLiveAllocationCount(kMemHashMap), hashMapBlocks + 1);

        IntHashMap<int> copy(plainMap);
        EXPECT_EQ(copy.get_memory_label(), kMemHashMap);
        EXPECT_EQ(copy.size(), 40u);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemFile), fileBlocks);
    EXPECT_EQ(GetLiveAllocationCount(kMemHashMap), hashMapBlocks);
}

TEST(StringHashMapTest, KeysAreFoundByTheirBytesAndOwnedByTheMap)
{
    StringHashMap<int> map(core::string(""), core::string("<>"));
    const char* longKey = "Archives/level0/sharedassets0.assets"; // longer than the inline text
    map.insert(std::make_pair(core::string(longKey), 1));
    map.insert(std::make_pair(core::string("a"), 2));
    map.insert(std::make_pair(core::string("A"), 3));
    // Every lookup builds a new string, so a hit depends on the text and not on the address, and
    // "a" and "A" stay apart.
    EXPECT_EQ(map.find(core::string(longKey))->second, 1);
    EXPECT_EQ(map.find(core::string("a"))->second, 2);
    EXPECT_EQ(map.find(core::string("A"))->second, 3);
    EXPECT_TRUE(map.find(core::string("b")) == map.end());

    for (int i = 0; i < 100; ++i)
        map[core::string("key number ") + core::string(std::to_string(i))] = i;
    EXPECT_EQ(map.size(), 103u);
    EXPECT_EQ(map.find(core::string("key number 77"))->second, 77);
    map.erase(core::string(longKey));
    EXPECT_TRUE(map.find(core::string(longKey)) == map.end());
    map.clear();
    // Clearing also gives up the larger table that 103 keys needed, and the map stays usable.
    EXPECT_EQ(map.bucket_count(), 32u);
    EXPECT_TRUE(map.empty());
    map[core::string("after")] = 9;
    EXPECT_EQ(map.find(core::string("after"))->second, 9);
}
}
