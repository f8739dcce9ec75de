#pragma once
// The map from instance ID to live object. Internal to the object model:
// everyone else goes through Object's lookups, which own the locking rules.
#include <unordered_map>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/ObjectLimits.h"

class Object;

// Stand-in storage: std::unordered_map until the engine's IntHashMap (an
// open-addressing map that keeps -1 and -2 as its empty and deleted keys)
// is available. The interface is what Object.cpp needs of either.
class InstanceIDMap
{
public:
    InstanceIDMap() { m_Map.reserve(kInstanceIDMapInitialBuckets); }

    Object* Find(InstanceID id) const
    {
        auto found = m_Map.find(id);
        return found != m_Map.end() ? found->second : nullptr;
    }
    bool Contains(InstanceID id) const { return m_Map.count(id) != 0; }

    void Insert(InstanceID id, Object* object)
    {
        // The open-addressing map keeps these keys as markers.
        AssertMsg(id != kInstanceIDMapEmptyKey && id != kInstanceIDMapDeletedKey, "instance IDs -1 and -2 are never valid");
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return;
        m_Map[id] = object;
    }
    void Erase(InstanceID id) { m_Map.erase(id); }
    size_t Size() const { return m_Map.size(); }

    template <class Function>
    void ForEach(Function&& function) const
    {
        for (const auto& entry : m_Map)
            function(entry.first, entry.second);
    }

private:
    std::unordered_map<InstanceID, Object*> m_Map;
};
