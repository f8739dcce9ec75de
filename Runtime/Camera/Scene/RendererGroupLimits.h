#pragma once
#include <cstdint>

// A 20-bit group index (of a group, of the group it is nested in, of a
// renderer's render node) that names no group.
constexpr uint32_t kRendererGroupNone = 0xFFFFF;
constexpr uint32_t kRendererGroupIndexBits = 20;
static_assert(kRendererGroupNone == (1u << kRendererGroupIndexBits) - 1, "none is the largest 20-bit value");
