#pragma once
#include <cstddef>
#include <limits>

#include "Runtime/Core/Memory/Allocation.h"

// An allocator for library containers (the hash maps' dense_hash_map, standard
// containers) that takes its blocks under a memory label. It spells out the
// full classic allocator interface because the hash-map library still reads
// rebind, pointer and the other member types. Copies share the label.
template <typename T>
class LabelledAllocator
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;

    template <typename U>
    struct rebind
    {
        using other = LabelledAllocator<U>;
    };

    LabelledAllocator(MemoryLabel label = kMemSTL) : m_Label(label) {}
    template <typename U>
    LabelledAllocator(const LabelledAllocator<U>& other) : m_Label(other.get_memory_label()) {}

    T* allocate(size_t count, const void* = nullptr)
    {
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), alignof(T), m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, m_Label); }
    size_t max_size() const { return std::numeric_limits<size_t>::max() / sizeof(T); }

    MemoryLabel get_memory_label() const { return m_Label; }

    template <typename U>
    bool operator==(const LabelledAllocator<U>& other) const { return m_Label == other.get_memory_label(); }

private:
    MemoryLabel m_Label;
};
