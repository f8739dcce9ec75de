/*
 * Checks dynamic_array: how it reads braces, grows, borrows foreign memory, copies, and handles
 * elements that own memory. Each array carries a memory label, and several tests compare the live
 * allocation count of a label before and after a scope to show that everything allocated was
 * released. Capacity is checked exactly, so a change in growth policy fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"

namespace
{
TEST(DynamicArray, ABracedLabelNamesTheLabelAndBracedValuesAreElements)
{
    struct Holder
    {
        // A lone label in braces picks the constructor that takes a label and leaves the array
        // empty. The exception is an array whose elements are labels, as in `labels` below, where
        // it becomes an element.
        dynamic_array<uint8_t> bytes{kMemTempAlloc};
        dynamic_array<uint64_t> offsets{kMemDefault};
    };
    const Holder holder;
    EXPECT_TRUE(holder.bytes.empty());
    EXPECT_EQ(holder.bytes.get_memory_label(), kMemTempAlloc);
    EXPECT_TRUE(holder.offsets.empty());
    EXPECT_EQ(holder.offsets.get_memory_label(), kMemDefault);

    const dynamic_array<uint8_t> values{1, 2, 3};
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[2], 3);
    const dynamic_array<MemoryLabel> labels{kMemDefault};
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], kMemDefault);
}

TEST(DynamicArray, PushBackDoublesTheCapacityFromOne)
{
    dynamic_array<int> values;
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        values.push_back(i);
        capacities.push_back(values.capacity());
    }
    // One entry per push: growth happens when the array is full, at pushes 1, 2, 3, 5 and 9.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(values[i], i);
}

TEST(DynamicArray, ResizeGrowsToTwiceTheCapacityUnlessExactOrLarger)
{
    struct Case { size_t from; size_t to; bool exact; size_t capacity; };
    // From capacity 10, a resize to 15 takes the doubled 20, while 25 exceeds 20 and is taken as
    // is. Exact gives 15, and shrinking to 5 keeps the 10.
    const Case cases[] = {{10, 15, false, 20}, {10, 25, false, 25}, {10, 15, true, 15}, {10, 5, false, 10}};
    for (const Case& c : cases)
    {
        dynamic_array<int> values;
        values.reserve(c.from);
        values.resize_uninitialized(c.to, c.exact);
        EXPECT_EQ(values.capacity(), c.capacity);
        EXPECT_EQ(values.size(), c.to);
    }
}

TEST(DynamicArray, ForeignStorageIsCopiedOutAndNeverFreed)
{
    const uint64_t before = GetLiveAllocationCount(kMemDynamicArray);
    int foreign[3] = {1, 2, 3};
    {
        dynamic_array<int> values;
        values.assign_external(foreign, foreign + 3);
        EXPECT_FALSE(values.owns_data());
        // Room for 2 is already there in the borrowed 3, so the array stays on the foreign memory.
        // Reserving 5 forces a copy into an allocation of its own.
        values.reserve(2);
        EXPECT_FALSE(values.owns_data());
        EXPECT_EQ(values.capacity(), 3u);

        values.reserve(5);
        EXPECT_TRUE(values.owns_data());
        EXPECT_EQ(values.capacity(), 5u);
        EXPECT_EQ(GetLiveAllocationCount(kMemDynamicArray), before + 1);
        // The write must land in the copy, leaving the lender's first element at 1.
        values[0] = 9;
        EXPECT_EQ(foreign[0], 1);
        EXPECT_EQ(values[2], 3);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemDynamicArray), before);

    dynamic_array<int> lent;
    lent.assign_external(foreign, foreign + 3);
    lent.clear_dealloc(); // only forgotten
    EXPECT_EQ(lent.data(), nullptr);
    EXPECT_EQ(foreign[2], 3);
}

TEST(DynamicArray, CopyTakesTheSourceLabelAndAssignmentKeepsTheTargets)
{
    dynamic_array<int> source(kMemTransform);
    for (int i = 0; i < 5; ++i)
        source.push_back(i);
    dynamic_array<int> copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemTransform);
    // The source has grown to capacity 8 by doubling, but the copy is allocated for its 5
    // elements.
    EXPECT_EQ(copy.capacity(), 5u);

    dynamic_array<int> target(kMemRenderer);
    target = source;
    EXPECT_EQ(target.get_memory_label(), kMemRenderer);
    EXPECT_EQ(target.size(), 5u);
    // Self-assignment must not clear the elements before copying them.
    target = target;
    EXPECT_EQ(target.size(), 5u);
}

TEST(DynamicArray, InsertAndEraseKeepTheOrder)
{
    dynamic_array<int> values{1, 2, 5};
    const int middle[] = {3, 4};
    // The range goes before the 5, giving {1, 2, 3, 4, 5}. The next insert takes a count and a
    // value, so it puts two zeros in front.
    values.insert(values.begin() + 2, middle, middle + 2);
    values.insert(values.begin(), 2, 0);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
    values.erase(values.begin(), values.begin() + 2);
    values.erase(values.begin() + 1);
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{1, 3, 4, 5}));
    // Fills the gap with the last element instead of shifting the rest, so {1, 3, 4, 5} becomes
    // {5, 3, 4} and the order is not kept.
    values.erase_swap_back(values.begin());
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{5, 3, 4}));
}

TEST(DynamicArray, ElementsWithOwnershipAreConstructedMovedAndDestroyed)
{
    // A string that is leaked when elements are shifted, moved or erased would leave this count
    // higher at the end.
    const uint64_t before = GetLiveAllocationCount(kMemString);
    {
        dynamic_array<core::string> names;
        for (int i = 0; i < 20; ++i)
            names.emplace_back(std::string(20, static_cast<char>('a' + i)).c_str());
        names.push_back(names[0]); // an element of the array itself, while it grows
        EXPECT_EQ(names[20], names[0]);
        names.insert(names.begin() + 1, core::string("inserted and long enough"));
        // The insert moved the original second name to index 2, so this erase removes that name
        // and leaves the inserted one at index 1.
        names.erase(names.begin() + 2);
        EXPECT_EQ(names[1], "inserted and long enough");
        dynamic_array<core::string> copy(names);
        EXPECT_EQ(copy.size(), names.size());
        EXPECT_EQ(copy[3], names[3]);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemString), before);
}
}
