#pragma once
#include <cstddef>

#include "Runtime/Core/Memory/Allocation.h"

// A fixed-size array for one subtree walk: inside the object (on the caller's
// stack) up to N elements, from the temporary allocator beyond. Elements are
// left uninitialised; the walk writes each before it reads it.
template <class T, size_t N>
class CloneWalkArray
{
public:
    explicit CloneWalkArray(size_t count)
        : m_Data(count <= N ? m_Inline
                            : static_cast<T*>(AllocateWithLabel(count * sizeof(T), alignof(T), kMemTempAlloc, kAllocateOptionNone,
                                                                __FILE__, __LINE__)))
    {
    }
    ~CloneWalkArray()
    {
        if (m_Data != m_Inline)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    CloneWalkArray(const CloneWalkArray&) = delete;
    CloneWalkArray& operator=(const CloneWalkArray&) = delete;

    T& operator[](size_t index) { return m_Data[index]; }
    T* data() { return m_Data; }
    bool IsOnStack() const { return m_Data == m_Inline; }

private:
    T m_Inline[N];
    T* m_Data;
};
