#pragma once
#include <cstddef>

// The allocator RapidJSON documents, their value pools and their parser
// stacks take memory from: the memory manager, label TempAlloc, alignment 16.
// Stateless, so any instance frees what another allocated. Any thread.
class JSONMemoryAllocator
{
public:
    static const bool kNeedFree = true;

    // Null for size 0.
    void* Malloc(size_t size);
    // A null pointer allocates; size 0 frees and answers null.
    void* Realloc(void* originalPtr, size_t originalSize, size_t newSize);
    static void Free(void* ptr);
};
