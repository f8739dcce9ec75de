#pragma once
#include <cstdint>

// Every allocation names one of these labels; the label picks the allocator
// and groups the allocation in statistics and reports.
enum MemoryLabel : int32_t
{
#define MEMORY_LABEL(name, number) kMem##name = number,
#include "Runtime/Core/Memory/MemoryLabels.inc"
#undef MEMORY_LABEL
};

constexpr int32_t kMemLabelCount = 137;          // fixed labels 0..136
constexpr int32_t kMemCustomLabelFirst = 137;    // custom labels 137..648
constexpr int32_t kMemCustomLabelCount = 512;    // slots for custom labels
constexpr int32_t kMemTotalLabelCount = kMemCustomLabelFirst + kMemCustomLabelCount;

static_assert(kMemAssetReference == kMemLabelCount - 1, "the label table has 137 fixed entries");

inline bool IsCustomMemoryLabel(int32_t label) { return label >= kMemCustomLabelFirst; }
inline bool IsValidMemoryLabel(int32_t label) { return label >= 0 && label < kMemTotalLabelCount; }

// The label's name from the fixed table; "Custom" for custom labels.
const char* GetMemoryLabelName(int32_t label);
