#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabel.h"

// The labelled allocation interface. Every allocation of the engine goes
// through these functions; the memory manager routes each label to its
// allocator. Alignments are raised to at least 16.

enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    // The caller handles a null result: no out-of-memory report, and a size
    // overflow is logged as a warning instead of an error.
    kAllocateOptionReturnNullIfOutOfMemory = 1 << 0,
};

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
void FreeWithLabel(void* ptr, MemoryLabel label);
// A null pointer allocates; a size of 0 frees and answers null.
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void DeleteWithLabel(void* ptr, MemoryLabel label) noexcept;

// Blocks currently allocated under the label and not yet freed.
uint64_t GetLiveAllocationCount(MemoryLabel label);

#define KESTU_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define KESTU_MALLOC_ALIGNED(label, size, alignment) AllocateWithLabel((size), (alignment), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define KESTU_MALLOC_NULL(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define KESTU_REALLOC_ALIGNED(label, ptr, size, alignment) ReallocateWithLabel((ptr), (size), (alignment), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define KESTU_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Objects constructed in labelled memory: KESTU_NEW(Foo, kMemDefault)(args...)
// pairs with KESTU_DELETE(pointer, kMemDefault).
#define KESTU_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), __FILE__, __LINE__)) type
#define KESTU_DELETE(ptr, label) DeleteLabelledObject((ptr), (label))

template <typename T>
inline void DeleteLabelledObject(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    // A base pointer need not address the start of the block.
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = const_cast<void*>(dynamic_cast<const volatile void*>(object));
    else
        block = const_cast<void*>(static_cast<const volatile void*>(object));
    object->~T();
    DeleteWithLabel(block, label);
}
