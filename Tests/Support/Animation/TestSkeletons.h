#pragma once
#include <cstdint>
#include <initializer_list>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
namespace testing
{
// A skeleton with these parents; node i's ID is ids[i], or the CRC-32 of
// "node<i>" when no IDs are given. With axes, node i gets frame i (identity
// rotations, positive signs, limits of ±1 radian, length 0.1, decomposition 0).
Skeleton* CreateTestSkeleton(memory::Allocator& allocator, std::initializer_list<int32_t> parents, std::initializer_list<uint32_t> ids = {},
                             bool withAxes = false);
Skeleton* CreateTestSkeleton(memory::Allocator& allocator, uint32_t count, const int32_t* parents, const uint32_t* ids, bool withAxes);
void DestroyTestSkeleton(Skeleton* skeleton, memory::Allocator& allocator);

uint32_t TestNodeID(uint32_t node);
} // namespace testing
} // namespace gaitrix
