#pragma once
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/Memory/Allocation.h"

// Room for up to count elements collected during one subtree or ancestor
// walk: on the stack up to 124 entries, else one TempAlloc block.
template <class T>
class TransformPairBuffer
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "plain records only");

public:
    explicit TransformPairBuffer(uint32_t count)
    {
        if (count > kTransformStackBufferEntries)
            m_Heap = static_cast<T*>(AllocateWithLabel(sizeof(T) * count, alignof(T), kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    }
    ~TransformPairBuffer() { FreeWithLabel(m_Heap, kMemTempAlloc); }
    TransformPairBuffer(const TransformPairBuffer&) = delete;
    TransformPairBuffer& operator=(const TransformPairBuffer&) = delete;

    T* data() { return m_Heap != nullptr ? m_Heap : m_Stack; }
    T& operator[](uint32_t i) { return data()[i]; }
    bool IsOnHeap() const { return m_Heap != nullptr; }

private:
    T m_Stack[kTransformStackBufferEntries];
    T* m_Heap = nullptr;
};
