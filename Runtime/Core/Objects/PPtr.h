#pragma once
#include "Runtime/Core/Objects/Object.h"

// An object reference held in memory as one instance ID. Its serialized forms
// (a file-relative {file, path ID} pair, or the raw ID) belong to the transfer
// back ends.
class PPtrBase
{
public:
    // 0 gives null; otherwise the map entry (read without the lock: main
    // thread only), or when absent a load from disk.
    static Object* Dereference(const InstanceID* instanceID);

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    bool IsNull() const { return m_InstanceID == kInstanceIDNone; }

protected:
    InstanceID m_InstanceID = kInstanceIDNone;
};

template <class T>
class PPtr : public PPtrBase
{
public:
    PPtr() = default;
    explicit PPtr(InstanceID id) { m_InstanceID = id; }
    PPtr(const T* object) { m_InstanceID = object != nullptr ? object->GetInstanceID() : kInstanceIDNone; }

    // The referenced object when it is alive or loads and is a T, else null:
    // an ID read from data may name an object of another class.
    T* Get() const
    {
        Object* object = Dereference(&m_InstanceID);
        return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
};

static_assert(sizeof(PPtr<Object>) == sizeof(InstanceID), "a reference is one instance ID in memory");
