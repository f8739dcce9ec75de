/*
 * Passes requests on to the system heap and records the returned addresses in an ownership map,
 * which decides what may later be freed, resized or measured. The map is used under the mutex,
 * while the heap calls run outside it. A block is therefore entered before it is returned and
 * taken out before it is freed.
 */
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

IphoneNewLabelAllocator::~IphoneNewLabelAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Owned.Clear();
}

void* IphoneNewLabelAllocator::SystemAllocate(size_t size, int alignment)
{
    // An alignment of 16 goes through posix_memalign, whose blocks free accepts just like those of
    // malloc.
    if (alignment > 8)
    {
        void* ptr = nullptr;
        return posix_memalign(&ptr, static_cast<size_t>(alignment), size) == 0 ? ptr : nullptr;
    }
    return std::malloc(size);
}

bool IphoneNewLabelAllocator::Register(void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t nodeBytes = 0;
    return m_Owned.Insert(ptr, nodeBytes);
}

bool IphoneNewLabelAllocator::Unregister(void* ptr)
{
    Mutex::AutoLock lock(m_Mutex);
    int64_t nodeBytes = 0;
    return m_Owned.Remove(ptr, nodeBytes);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment)
{
    void* ptr = SystemAllocate(size, alignment);
    if (ptr != nullptr && !Register(ptr))
    {
        std::free(ptr);
        return nullptr;
    }
    return ptr;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    // Out of the bitmap before the system heap can hand the address out again.
    if (ptr != nullptr && Unregister(ptr))
        std::free(ptr);
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr != nullptr && !Contains(ptr))
        return nullptr;
    // realloc promises no alignment beyond malloc's own, so a stricter request moves to a new
    // block. Until the copy is done the old block stays registered, and a failure leaves it
    // untouched.
    if (size != 0 && alignment > 8)
    {
        void* moved = SystemAllocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        if (!Register(moved))
        {
            std::free(moved);
            return nullptr;
        }
        if (ptr != nullptr)
        {
            // Shrinking to 40 bytes copies 40; growing copies no more than the old block holds.
            const size_t oldSize = malloc_usable_size(ptr);
            std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
            Deallocate(ptr);
        }
        return moved;
    }
    // realloc may free the old address and another thread may receive it at once, so a later
    // removal could strike out that thread's entry.
    if (ptr != nullptr)
        Unregister(ptr);
    void* result = std::realloc(ptr, size);
    if (result != nullptr)
    {
        if (!Register(result))
        {
            std::free(result);
            return nullptr;
        }
    }
    else if (ptr != nullptr && size != 0)
    {
        // The system kept the old block.
        Register(ptr);
    }
    return result;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    return m_Owned.Contains(ptr);
}

size_t IphoneNewLabelAllocator::GetAllocationSize(const void* ptr) const
{
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
