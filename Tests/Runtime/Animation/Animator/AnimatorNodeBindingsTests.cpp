/*
 * Checks that skeleton nodes and typed values are matched by path into a flat table, three entries
 * a node in the order position, rotation, scale, where -1 marks a part without a value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"
#include "Tests/Support/Animation/CountingAllocator.h"
#include "Tests/Support/Animation/TestSkeletons.h"

// The value slots each skeleton node's position, rotation and scale take,
// as the clip steps read them for the root-motion bone.
TEST(AnimatorNodeBindings, EachNodeTakesTheFirstSlotOfEachKindNamedByItsPath)
{
    CountingAllocator allocator;
    gaitrix::Skeleton* skeleton = gaitrix::testing::CreateTestSkeleton(allocator, {-1, 0, 1}, {10, 20, 30});
    gaitrix::ValueArrayConstant* values = gaitrix::CreateValueArrayConstant(gaitrix::kPositionType, 7, allocator);
    const gaitrix::ValueConstant entries[] = {
        {20, gaitrix::kPositionType, 4}, {20, gaitrix::kQuaternionType, 2}, {30, gaitrix::kScaleType, 1},
        {20, gaitrix::kPositionType, 9}, // a second position of node 1 binds nothing
        {20, gaitrix::kFloatType, 3},    // floats are no node's
        {99, gaitrix::kQuaternionType, 0}, {10, gaitrix::kQuaternionType, 5},
    };
    for (uint32_t i = 0; i < 7; ++i)
        values->m_ValueArray[i] = entries[i];
    dynamic_array<int32_t> bindings;
    BuildSkeletonNodeBindings(skeleton, values, bindings);
    // Node 0 (path 10) has only rotation 5, node 1 (path 20) position 4 and rotation 2, node 2
    // (path 30) only scale 1. Path 99 belongs to no node, so its slot 0 appears nowhere.
    const std::vector<int32_t> expected = {-1, 5, -1, 4, 2, -1, -1, -1, 1};
    EXPECT_EQ(std::vector<int32_t>(bindings.begin(), bindings.end()), expected);

    // The list still holds nine entries from the call above, so this also shows that old entries
    // are dropped.
    BuildSkeletonNodeBindings(nullptr, values, bindings);
    EXPECT_TRUE(bindings.empty()) << "no skeleton, no node bindings";
    gaitrix::DestroyValueArrayConstant(values, allocator);
    gaitrix::testing::DestroyTestSkeleton(skeleton, allocator);
}
