#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryLimits.h"
#include "Runtime/Core/Memory/TempStackState.h"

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

// The full paths; AllocateWithLabel and FreeWithLabel below take them for
// everything their inline temporary-stack bump does not serve.
void* AllocateWithLabelThroughManager(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line);
void FreeWithLabelThroughManager(void* ptr, MemoryLabel label);

// The live-block count of TempAlloc includes the blocks inside the bound
// stacks, which count them themselves: bound stacks join the count here and
// leave it (with whatever they still hold) when unbound; false when the stack
// was not counted. Off the fast path.
void BeginCountingTempStack(TempStackState& stack);
bool EndCountingTempStack(TempStackState& stack);

namespace allocation_detail
{
// The calling thread's stack when the inline bump may serve it, else null.
inline TempStackState* InlineTempStack()
{
    TempStackState* stack = t_InlineTempStack;
    return stack != nullptr && g_InlineTempStacksOpen ? stack : nullptr;
}
}

// Temporary memory of a thread with a stack is a pointer bump right here;
// anything unusual (a size of 0, a large alignment, a block that does not
// fit, another label) goes through the manager.
inline void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options, const char* file, int line)
{
    if (label == kMemTempAlloc && size != 0 && alignment - 1 < kMinimumAllocationAlignment)
    {
        if (TempStackState* stack = allocation_detail::InlineTempStack())
        {
            if (void* ptr = tempstack::AllocateInBlock(*stack, size, kMinimumAllocationAlignment))
                return ptr;
        }
    }
    return AllocateWithLabelThroughManager(size, alignment, label, options, file, line);
}

inline void FreeWithLabel(void* ptr, MemoryLabel label)
{
    if (label == kMemTempAlloc)
    {
        TempStackState* stack = allocation_detail::InlineTempStack();
        if (stack != nullptr && tempstack::DeallocateInBlock(*stack, ptr))
            return;
    }
    FreeWithLabelThroughManager(ptr, label);
}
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
