/*
 * Routes RapidJSON's memory requests to the labelled allocation functions. Malloc, Realloc and
 * Free name the same label, because a block obtained through one is later resized or released
 * through another.
 */
#include "Runtime/Serialize/JSON/JSONMemoryAllocator.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Serialize/JSON/JSONLimits.h"

void* JSONMemoryAllocator::Malloc(size_t size)
{
    if (size == 0)
        return nullptr;
    return AllocateWithLabel(size, kJSONAllocationAlignment, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

void* JSONMemoryAllocator::Realloc(void* originalPtr, size_t, size_t newSize)
{
    if (newSize == 0)
    {
        Free(originalPtr);
        return nullptr;
    }
    return ReallocateWithLabel(originalPtr, newSize, kJSONAllocationAlignment, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

void JSONMemoryAllocator::Free(void* ptr)
{
    // Malloc and Realloc answer null for size 0, so null can come back here.
    if (ptr != nullptr)
        FreeWithLabel(ptr, kMemTempAlloc);
}
