#pragma once
// A weak reference through a counted shared record: the target makes the
// record (one reference of its own) and clears it when it dies; every weak
// reference holds one more and answers null from then on.
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Utilities/WeakPtrSharedData.h"

template <class T>
class WeakPtr
{
public:
    class SharedData final : public WeakPtrSharedData
    {
    public:
        SharedData(MemoryLabel label, T* target) : WeakPtrSharedData(label), m_Target(target) {}
        void* GetTarget() const override { return m_Target; }
        T* Target() const { return m_Target; }
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };

    // The record a target makes for itself (count 1, its own reference).
    static SharedData* CreateSharedData(T* target, MemoryLabel label) { return KESTU_NEW(SharedData, label)(label, target); }
    // The target's death: no weak reference reaches it from now on.
    static void ReleaseSharedData(SharedData*& data)
    {
        if (data == nullptr)
            return;
        data->ClearTarget();
        data->Release();
        data = nullptr;
    }

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data != nullptr)
            m_Data->Retain();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr& operator=(const WeakPtr& other)
    {
        if (other.m_Data != nullptr)
            other.m_Data->Retain();
        SharedData* old = m_Data;
        m_Data = other.m_Data;
        if (old != nullptr)
            old->Release();
        return *this;
    }
    ~WeakPtr() { Reset(); }

    void Reset()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }
    T* Get() const { return m_Data != nullptr ? m_Data->Target() : nullptr; }
    SharedData* GetSharedData() const { return m_Data; }

private:
    SharedData* m_Data = nullptr;
};
