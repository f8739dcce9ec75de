#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Objects/InstanceID.h"

struct GarbageCollectorWalker;

// A count per instance ID for the objects that asset references hold. Every
// ID with an entry is a root of the unused-asset collector. An entry exists
// exactly while its count is above 0; ID 0 is never entered (it is the
// table's empty key, -1 its deleted key). Nothing is locked: one thread at a
// time (the main thread in the player).
class AssetReferenceStorage
{
public:
    AssetReferenceStorage();

    // One more count for the ID; nothing for 0.
    void Add(InstanceID id);
    // One count less; the entry goes at 0. An ID without an entry changes nothing.
    void Remove(InstanceID id);

    // The count held for the ID, 0 without an entry.
    int32_t GetCount(InstanceID id) const;
    size_t GetEntryCount() const { return m_Counts.size(); }
    size_t GetBucketCount() const { return m_Counts.bucket_count(); }

    // The collector's root callback: every stored ID, in table order, marked live.
    static void MarkReferencedObjects(GarbageCollectorWalker& walker);

private:
    IntHashMap<int32_t> m_Counts;
};

// The process-wide storage, made at runtime initialisation (null before it
// and after clean-up); initialisation also adds the root callback to the
// collector's extra-roots list, clean-up removes it.
AssetReferenceStorage* GetAssetReferenceStorage();
