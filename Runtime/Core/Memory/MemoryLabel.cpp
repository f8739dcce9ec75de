/*
 * Turns the label list into a name table indexed by position, so entries must stand in number
 * order.
 */
#include "Runtime/Core/Memory/MemoryLabel.h"

const char* const MemoryLabelNames[kMemLabelCount] = {
#define MEMORY_LABEL(name, number) #name,
#include "Runtime/Core/Memory/MemoryLabels.inc"
#undef MEMORY_LABEL
};

const char* GetMemoryLabelName(int32_t label)
{
    if (label >= 0 && label < kMemLabelCount)
        return MemoryLabelNames[label];
    return "Custom";
}
