#pragma once
#include <cstddef>
#include <cstring>
#include <new>

// Storage for runtime records that live until the process ends (classes,
// methods, names). Never freed; any thread.
namespace vurdel
{
void* AllocatePermanent(size_t size, size_t alignment = alignof(std::max_align_t));
const char* CopyPermanentString(const char* text);

template <typename T>
T* NewPermanentArray(size_t count)
{
    if (count == 0)
        return nullptr;
    T* items = static_cast<T*>(AllocatePermanent(sizeof(T) * count, alignof(T)));
    for (size_t i = 0; i < count; ++i)
        new (&items[i]) T();
    return items;
}

template <typename T>
T* NewPermanent()
{
    return new (AllocatePermanent(sizeof(T), alignof(T))) T();
}
}
