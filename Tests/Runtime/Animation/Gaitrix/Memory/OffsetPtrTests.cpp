/*
 * Checks a pointer stored as the distance from its own address to its target. Assigning or copying
 * the field recomputes the distance, while a byte copy keeps it, so a field and its target have to
 * move together in one block.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Gaitrix/Memory/OffsetPtr.h"

namespace
{
using gaitrix::OffsetPtr;

struct Pair
{
    OffsetPtr<int32_t> first;
    OffsetPtr<int32_t> second;
    int32_t values[2];
};

// Signed, so that the distance to a target at a lower address comes out negative.
intptr_t FieldAddress(const void* p) { return reinterpret_cast<intptr_t>(p); }

TEST(OffsetPtr, StoresTheDistanceFromItsOwnAddressAndZeroForNull)
{
    Pair pair{};
    EXPECT_EQ(pair.first.GetOffset(), 0);
    EXPECT_TRUE(pair.first.IsNull());
    EXPECT_EQ(pair.first.Get(), nullptr);

    pair.first = &pair.values[0];
    pair.second = &pair.values[1];
    EXPECT_EQ(pair.first.GetOffset(), FieldAddress(&pair.values[0]) - FieldAddress(&pair.first));
    EXPECT_EQ(pair.first.GetOffset(), 16);
    // The field second sits at 8 and its target, values[1], at 20, hence 12.
    EXPECT_EQ(pair.second.GetOffset(), 12);
    EXPECT_EQ(pair.second.Get(), &pair.values[1]);

    // A target before the field gives a negative distance.
    int32_t before[1] = {5};
    OffsetPtr<int32_t> back(before);
    EXPECT_EQ(back.GetOffset(), FieldAddress(before) - FieldAddress(&back));
    EXPECT_EQ(*back, 5);

    pair.first = nullptr;
    EXPECT_EQ(pair.first.GetOffset(), 0);
}

TEST(OffsetPtr, CopyingTheFieldKeepsTheTargetAndCopyingTheBytesMovesIt)
{
    Pair pair{};
    pair.values[0] = 7;
    pair.values[1] = 9;
    pair.first = &pair.values[0];
    pair.second = &pair.values[1];

    OffsetPtr<int32_t> copy = pair.first;
    EXPECT_EQ(copy.Get(), &pair.values[0]);
    EXPECT_NE(copy.GetOffset(), pair.first.GetOffset());

    Pair moved;
    // The offsets 16 and 12 travel unchanged and now lead from the fields of moved to its own
    // values.
    std::memcpy(static_cast<void*>(&moved), &pair, sizeof(Pair));
    EXPECT_EQ(moved.first.Get(), &moved.values[0]);
    EXPECT_EQ(moved.second.Get(), &moved.values[1]);
    EXPECT_EQ(moved.second[0], 9);
}
} // namespace
