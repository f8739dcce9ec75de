/*
 * Keeps objects named by AssetReference values alive through a table of counts. Constructing,
 * copying, assigning and destroying a reference goes through AddToStorage and RemoveFromStorage to
 * the one storage, and the collector later calls MarkReferencedObjects to mark each ID in the
 * table. The storage object registers that callback when it is built and unregisters it when it is
 * destroyed, so the callback follows the table's lifetime.
 */
#include "Runtime/Misc/AssetReference.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Misc/AssetReferenceStorage.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Misc/UnloadLimits.h"

namespace
{
// Its object registers the collector callback while it exists.
class RegisteredAssetReferenceStorage : public AssetReferenceStorage
{
public:
    RegisteredAssetReferenceStorage() { GlobalCallbacks::Get().extraUnloadRoots.Register(&AssetReferenceStorage::MarkReferencedObjects); }
    ~RegisteredAssetReferenceStorage() { GlobalCallbacks::Get().extraUnloadRoots.Unregister(&AssetReferenceStorage::MarkReferencedObjects); }
};

RuntimeStatic<RegisteredAssetReferenceStorage> s_AssetReferenceStorage("AssetReferenceStorage", "", kMemAssetReference, true, 0, 16);
} // namespace

AssetReferenceStorage* GetAssetReferenceStorage() { return s_AssetReferenceStorage.Get(); }

AssetReferenceStorage::AssetReferenceStorage() : m_Counts(kAssetReferenceEmptyKey, kAssetReferenceDeletedKey, kMemAssetReference)
{
    m_Counts.clear();
}

void AssetReferenceStorage::Add(InstanceID id)
{
    // The table reserves these two values to mark its own buckets, so they must not reach find or
    // insert.
    if (id == kAssetReferenceEmptyKey || id == kAssetReferenceDeletedKey)
        return;
    auto found = m_Counts.find(id);
    // A new entry starts at 0 and shares the increment below, so the first Add leaves a count of
    // 1.
    if (found == m_Counts.end())
        found = m_Counts.insert({id, 0}).first;
    ++found->second;
}

void AssetReferenceStorage::Remove(InstanceID id)
{
    if (id == kAssetReferenceEmptyKey || id == kAssetReferenceDeletedKey)
        return;
    auto found = m_Counts.find(id);
    if (found == m_Counts.end())
        return;
    // Erasing at 0 is what stops the ID from being a root, since marking walks entries without
    // looking at their counts.
    if (--found->second == 0)
        m_Counts.erase(found);
}

int32_t AssetReferenceStorage::GetCount(InstanceID id) const
{
    if (id == kAssetReferenceEmptyKey || id == kAssetReferenceDeletedKey)
        return 0;
    const auto found = m_Counts.find(id);
    return found != m_Counts.end() ? found->second : 0;
}

// Static because it is registered as a plain callback, so it fetches the storage itself.
void AssetReferenceStorage::MarkReferencedObjects(GarbageCollectorWalker& walker)
{
    AssetReferenceStorage* storage = GetAssetReferenceStorage();
    if (storage == nullptr)
        return;
    for (const auto& entry : storage->m_Counts)
        GenericSlowGarbageCollector::MarkInstanceID(entry.first, walker);
}

namespace
{
// Without a storage, references can still be made and destroyed; they are just not counted.
void AddToStorage(InstanceID id)
{
    if (id != kInstanceIDNone)
        if (AssetReferenceStorage* storage = GetAssetReferenceStorage())
            storage->Add(id);
}

void RemoveFromStorage(InstanceID id)
{
    if (id != kInstanceIDNone)
        if (AssetReferenceStorage* storage = GetAssetReferenceStorage())
            storage->Remove(id);
}
} // namespace

AssetReference::AssetReference(InstanceID id) : instanceID(id) { AddToStorage(id); }

AssetReference::~AssetReference() { RemoveFromStorage(instanceID); }

AssetReference& AssetReference::operator=(const AssetReference& other)
{
    // Equal IDs leave the count as it is, which avoids erasing and re-inserting an entry whose
    // only holder is this value.
    if (this == &other || instanceID == other.instanceID)
        return *this;
    RemoveFromStorage(instanceID);
    instanceID = other.instanceID;
    AddToStorage(instanceID);
    return *this;
}
