/*
 * Creates and destroys a clip set's curve indices through an allocator that counts live blocks.
 * One test reads the fields of a fresh set, the other hangs extra arrays on a set by hand. Both
 * end by expecting no block left alive.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"

using namespace gaitrix;

TEST(ClipSetCurveIndices, ANewSetHasClearedEntriesAndNoGravitySlot)
{
    CountingAllocator allocator;
    ClipSetCurveIndices* set = CreateClipSetCurveIndices(3, allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->entryCount, 3u);
    EXPECT_EQ(set->valueConstant, nullptr);
    EXPECT_EQ(set->gravityWeightIndex, -1);
    EXPECT_EQ(set->parameter, -1);
    EXPECT_EQ(set->hasRootMotion, 0);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(set->entries[i].clip, nullptr);
        EXPECT_EQ(set->entries[i].neededCurveCount, 0);
        EXPECT_EQ(set->entries[i].floatIndices, nullptr);
        EXPECT_EQ(set->entries[i].discreteValues, nullptr);
        EXPECT_EQ(set->entries[i].discreteValueCount, 0u);
    }
    DestroyClipSetCurveIndices(set, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ClipSetCurveIndices, DestroyFreesTheIndexArraysAndTheValueConstant)
{
    CountingAllocator allocator;
    ClipSetCurveIndices* set = CreateClipSetCurveIndices(2, allocator);
    set->valueConstant = CreateValueArrayConstant(kFloatType, 4, allocator);
    // Three arrays of entry 1 are set while entry 0 stays bare, so destroying has to pass over
    // null arrays as well as free filled ones.
    set->entries[1].positionIndices = allocator.ConstructArray<int16_t>(2);
    set->entries[1].rotationOrders = allocator.ConstructArray<int16_t>(1);
    set->entries[1].intIndices = allocator.ConstructArray<int16_t>(5);
    DestroyClipSetCurveIndices(set, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownFrees, 0u);
    // A null set must be accepted as nothing to free.
    DestroyClipSetCurveIndices(nullptr, allocator);
}
