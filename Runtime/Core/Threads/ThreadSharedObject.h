#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/Allocation.h"

// Base of reference-counted records shared between threads. The record keeps
// the label it was allocated under (create it with KESTU_NEW(T, label)(label,
// ...)); it starts with one reference, and the release that drops the last one
// destroys it and frees it under that label. Retain and Release may run on any
// thread.
template <typename T>
class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label) : m_Label(label), m_RefCount(1) {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // acq_rel: the destroying thread sees every write made before the other releases.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            DeleteLabelledObject(static_cast<T*>(this), m_Label);
    }

    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    // Whether this is the only reference, with acquire ordering: a caller that
    // then writes the record in place sees the other holders' reads done.
    bool IsSoleReference() const { return m_RefCount.load(std::memory_order_acquire) == 1; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

protected:
    ~ThreadSharedObject() = default;

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount;
};
