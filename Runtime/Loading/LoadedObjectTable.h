#pragma once
// Internal to the persistent manager: the table of objects it produced and
// has not integrated, an open-addressing map keyed by instance ID (-1 empty,
// -2 deleted: neither is ever an instance ID). Guarded by the manager's
// integration lock.
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Loading/PersistentManager.h"

struct LoadedObjectTable
{
    explicit LoadedObjectTable(MemoryLabel label) : records(kInstanceIDMapEmptyKey, kInstanceIDMapDeletedKey, label) {}

    LoadedObjectRecord* Find(InstanceID id)
    {
        if (id == kInstanceIDMapEmptyKey || id == kInstanceIDMapDeletedKey)
            return nullptr;
        auto found = records.find(id);
        return found != records.end() ? &found->second : nullptr;
    }

    IntHashMap<LoadedObjectRecord> records;
};
