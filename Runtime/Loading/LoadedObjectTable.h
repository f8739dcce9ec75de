#pragma once
// Internal to the persistent manager: the table of objects it produced and
// has not integrated, an open-addressing map keyed by instance ID (-1 empty,
// -2 deleted: neither is ever an instance ID). Guarded by the manager's
// integration lock.
#include <cstdint>

#include "Runtime/Core/Containers/LabelledDenseHashMap.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Loading/PersistentManager.h"

// A file's objects get IDs in sequence and are produced, found and handed
// over in that order: the low five bits of the ID's half keep runs of 32 IDs
// in neighbouring buckets, the bits above pass a golden-ratio spread that
// places the runs.
struct LoadedObjectIDHash
{
    size_t operator()(int32_t id) const
    {
        const uint64_t key = static_cast<uint32_t>(id) >> 1;
        const uint64_t run = ((key >> 5) * 0x9E3779B97F4A7C15ull) >> 32;
        return static_cast<size_t>((run << 5) | (key & 0x1F));
    }
};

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

    LabelledDenseHashMap<int32_t, LoadedObjectRecord, LoadedObjectIDHash, std::equal_to<int32_t>> records;
};
