#pragma once
#include <cstddef>

// The system heap, without labels or statistics: what the allocators take
// their own memory from. Any thread.
void* LowLevelAllocate(size_t size);
// Zero-filled; an overflowing count x size is logged and answers null.
void* LowLevelCAllocate(size_t count, size_t size);
void* LowLevelReallocate(void* ptr, size_t size);
// The size hint is not needed by the system heap; null is ignored.
void LowLevelFree(void* ptr, size_t sizeHint = 0);

// Has the system heap keep memory it was given back at its top instead of
// returning it to the system at once. Called once, before the allocators
// start.
void KeepLowLevelHeapTop();

// The template argument of the heap allocators.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return LowLevelAllocate(size); }
    static void* Realloc(void* ptr, size_t size) { return LowLevelReallocate(ptr, size); }
    static void Free(void* ptr, size_t size = 0) { LowLevelFree(ptr, size); }
};
