#pragma once
#include <cstddef>
#include <new>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/Allocation.h"

// An array that grows by whole pages of kPageSize elements: elements never
// move, so a reference to one stays valid while others are appended. One
// thread at a time.
template <class T, size_t kPageSize>
class PagedArray
{
public:
    explicit PagedArray(MemoryLabel label) : m_Pages(label), m_Label(label) {}
    ~PagedArray() { clear(); }
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T& operator[](size_t index) { return m_Pages[index / kPageSize][index % kPageSize]; }
    const T& operator[](size_t index) const { return m_Pages[index / kPageSize][index % kPageSize]; }

    T& push_back(const T& value)
    {
        if (m_Size == m_Pages.size() * kPageSize)
            m_Pages.push_back(static_cast<T*>(AllocateWithLabel(sizeof(T) * kPageSize, alignof(T), m_Label, kAllocateOptionNone, __FILE__, __LINE__)));
        T* slot = &m_Pages[m_Size / kPageSize][m_Size % kPageSize];
        new (slot) T(value);
        ++m_Size;
        return *slot;
    }

    void clear()
    {
        for (size_t i = 0; i < m_Size; ++i)
            (*this)[i].~T();
        for (T* page : m_Pages)
            FreeWithLabel(page, m_Label);
        m_Pages.clear();
        m_Size = 0;
    }

private:
    dynamic_array<T*> m_Pages;
    MemoryLabel m_Label;
    size_t m_Size = 0;
};
