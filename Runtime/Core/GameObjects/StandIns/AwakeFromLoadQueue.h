#pragma once
// Stand-in: the queue of objects waiting for AwakeAfterLoad, until the
// loading layer's queue with its class buckets exists. This one keeps a
// single bucket in the order objects were added.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

class AwakeFromLoadQueue
{
public:
    explicit AwakeFromLoadQueue(MemoryLabel label) : m_Entries(label) {}

    void Add(Object& object);
    // Looks every entry up again by instance ID, skipping objects destroyed
    // meanwhile, and calls AwakeAfterLoad(mode) on it, in queue order.
    void AwakeAll(int mode);

private:
    struct Entry
    {
        Object* object;
        InstanceID instanceID;
    };
    dynamic_array<Entry> m_Entries;
};
