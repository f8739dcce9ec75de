/*
 * Gives each allocator an identifier from a shared atomic counter and builds default release and
 * move operations on the derived class's virtual calls.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <cstring>

namespace
{
constinit std::atomic<int32_t> s_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void* BaseAllocator::MoveToNewBlock(void* ptr, size_t oldSize, size_t size, int alignment)
{
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    // The smaller size bounds the copy: 100 bytes moved to 40 copy 40.
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}
