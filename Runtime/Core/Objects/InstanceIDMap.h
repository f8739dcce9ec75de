#pragma once
// The map from instance ID to live object. Internal to the object model:
// everyone else goes through Object's lookups, which own the locking rules.
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/ObjectLimits.h"

class Object;

// Open addressing with -1 marking empty and -2 deleted buckets, so neither is
// ever a valid instance ID.
class InstanceIDMap
{
public:
    InstanceIDMap() : m_Map(kInstanceIDMapEmptyKey, kInstanceIDMapDeletedKey, kMemBaseObject)
    {
        // Room for just under half the initial buckets keeps the table at
        // exactly that many buckets until a scene's worth of objects arrives.
        m_Map.resize(kInstanceIDMapInitialBuckets / 2 - 1);
    }

    Object* Find(InstanceID id) const
    {
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return nullptr;
        auto found = m_Map.find(id);
        return found != m_Map.end() ? found->second : nullptr;
    }
    bool Contains(InstanceID id) const { return id != kInstanceIDMapEmptyKey && id != kInstanceIDMapDeletedKey && m_Map.count(id) != 0; }

    void Insert(InstanceID id, Object* object)
    {
        AssertMsg(id != kInstanceIDMapEmptyKey && id != kInstanceIDMapDeletedKey, "instance IDs -1 and -2 are never valid");
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return;
        m_Map[id] = object;
    }
    void Erase(InstanceID id)
    {
        if (id != kInstanceIDMapEmptyKey && id != kInstanceIDMapDeletedKey)
            m_Map.erase(id);
    }
    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

    template <class Function>
    void ForEach(Function&& function) const
    {
        for (const auto& entry : m_Map)
            function(entry.first, entry.second);
    }

private:
    IntHashMap<Object*> m_Map;
};
