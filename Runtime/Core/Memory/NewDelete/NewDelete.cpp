// Replaces the global allocation operators, so that no allocation of the
// program bypasses the labels: everything goes through label NewDelete.
#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// Serves the forms without an explicit alignment; the align_val_t forms pass their own value
// instead.
constexpr size_t kNewAlignment = 16;

void* AllocateForNew(size_t size, size_t alignment, const char* file)
{
    return AllocateWithLabel(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}

// A throwing form may not answer null: after the out-of-memory report it
// throws as the language requires.
void* AllocateOrThrow(size_t size, size_t alignment, const char* file)
{
    // The language wants a non-null pointer even for zero bytes, so new char[0] asks for 4 and
    // null is left to mean failure alone.
    if (size == 0)
        size = 4;
    void* ptr = AllocateForNew(size, alignment, file);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}
}

void* operator new(size_t size) { return AllocateOrThrow(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size) { return AllocateOrThrow(size, kNewAlignment, "Overloaded New[]"); }
// Goes around AllocateOrThrow, because an exception leaving a noexcept function would end the
// program.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocateForNew(size, kNewAlignment, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return AllocateForNew(size, kNewAlignment, "Overloaded New[]"); }
// Chosen by the compiler for over-aligned types: one declared alignas(64) arrives here with 64,
// where the plain form would promise just 16.
void* operator new(size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, static_cast<size_t>(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return AllocateForNew(size, static_cast<size_t>(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return AllocateForNew(size, static_cast<size_t>(alignment), "Overloaded New[]"); }

// Every delete form frees under the label that every new form allocates with, so the two sides
// must change together.
void operator delete(void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
// The size is ignored. It can differ from what was requested anyway, since a zero-byte new asked
// for 4.
void operator delete(void* ptr, size_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
// Reached from a new-expression when a constructor throws after the matching nothrow new.
void operator delete(void* ptr, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { FreeWithLabel(ptr, kMemNewDelete); }
