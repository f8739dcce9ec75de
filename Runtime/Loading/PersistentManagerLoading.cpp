// The persistent manager's object reads and the hand-over of what was read
// to the main thread.
#include <algorithm>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/LoadedObjectTable.h"
#include "Runtime/Loading/PersistentManager.h"

namespace
{
// Room the pending-object list starts with.
constexpr size_t kPendingObjectsReserve = 100;

void StepProgress(LoadProgress& progress)
{
    progress.done = std::min(progress.done + 1.0f, progress.total);
    if (progress.output != nullptr)
        *progress.output = progress.total == 0.0f ? 1.0f : progress.done * progress.scale / progress.total;
}

void NotifyProgress(LoadProgress* progress, Object& object)
{
    if (progress == nullptr)
        return;
    for (const LoadProgress::Listener& listener : progress->listeners)
        listener.callback(object, listener.userData);
}

// Data read from a file is repaired before anything relies on it; sending
// messages is restricted while it is.
void CheckConsistencyThenAwake(Object& object, int mode)
{
    const InstanceID id = object.GetInstanceID();
    const int32_t previous = SetExecutionRestrictions(kRestrictSendMessage);
    {
        LoadedDataErrorScope damage;
        object.CheckConsistency();
    }
    SetExecutionRestrictions(previous);
    if (Object::IDToPointer(id) == &object)
        object.AwakeAfterLoad(mode);
}

// The file (or the object, or the whole-file read) being read while a read
// runs on this thread, restored afterwards.
template <class T>
class ActiveReadScope
{
public:
    ActiveReadScope(T& active, T value) : m_Active(active), m_Previous(active) { m_Active = value; }
    ~ActiveReadScope() { m_Active = m_Previous; }
    ActiveReadScope(const ActiveReadScope&) = delete;
    ActiveReadScope& operator=(const ActiveReadScope&) = delete;

private:
    T& m_Active;
    T m_Previous;
};
}

constinit thread_local const PersistentManager::WholeFileRead* PersistentManager::s_WholeFileRead = nullptr;

InstanceID PersistentManager::WholeFileRead::Find(int64_t pathID) const
{
    if (pathIDs == nullptr || count == 0)
        return kInstanceIDNone;
    // Path IDs in sequence (as files are written) sit at their distance from the first.
    const uint64_t offset = static_cast<uint64_t>(pathID) - static_cast<uint64_t>(pathIDs[0]);
    if (offset < count && pathIDs[offset] == pathID)
        return instanceIDs[offset];
    const int64_t* found = std::lower_bound(pathIDs, pathIDs + count, pathID);
    return found != pathIDs + count && *found == pathID ? instanceIDs[found - pathIDs] : kInstanceIDNone;
}

// ---------------------------------------------------------------------------
// Producing and reading

Object* PersistentManager::ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID)
{
    ProduceInfo info;
    if (!file.GetProduceInfo(pathID, info))
        return nullptr;
    Object* object = Object::CreateFromType(info.classType, instanceID, info.objectLabel, kCreateObjectDeferred);
    if (object == nullptr)
    {
        if (info.classType != nullptr)
            ErrorString(Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped from the build even though "
                               "it is needed. Try disabling 'Strip Engine Code' in Player Settings.",
                               info.classType->classID));
        else
            ErrorString("Could not produce class with NULL type.");
        return nullptr;
    }

    const ScriptBehaviourServices* services = GetScriptBehaviourServices();
    if (info.script.pathID != 0 && services != nullptr && object->IsDerivedFrom(&NativeType::VurdelBehaviour))
    {
        const int32_t previous = m_ActiveReadFile;
        m_ActiveReadFile = fileIndex;
        const InstanceID script = LocalReferenceToInstanceID({info.script.fileID, info.script.pathID});
        m_ActiveReadFile = previous;
        if (services->setScript != nullptr)
            services->setScript(*object, script);
        // Never loaded here: the script may be what this read is waiting for.
        Object* asset = script != kInstanceIDNone ? Object::InstanceIDToObjectThreadSafe(script, 1) : nullptr;
        if (services->bindScript != nullptr)
            services->bindScript(*object, CheckedObjectCast(asset, &NativeType::VurdelScript));
    }
    return object;
}

Object* PersistentManager::FindOrProduceRecord(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID,
                                               bool requested)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return FindOrProduceRecordLocked(file, fileIndex, pathID, instanceID, requested);
}

Object* PersistentManager::FindOrProduceRecordLocked(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID,
                                                     bool requested)
{
    if (LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID))
    {
        if (requested)
            record->requested = 1;
        return record->object;
    }
    Object* object = ProduceObject(file, fileIndex, pathID, instanceID);
    if (object == nullptr)
        return nullptr;
    m_LoadedObjects->records[instanceID] = LoadedObjectRecord{object, object->GetTypeRecord(), 0, uint8_t(requested ? 1 : 0), 0};
    if (!requested)
        m_UnrequestedRecords.push_back(instanceID);
    return object;
}

// Records may move while the object is read (reads produce further
// records): the object is found again by its ID afterwards.
void PersistentManager::ReadProduced(SerializedFile& file, int32_t fileIndex, int64_t pathID, bool persistent, InstanceID id, Object& object,
                                     LoadProgress* progress)
{
    // A whole-file read holds the file for all of its objects.
    const bool hold = !IsWholeFileReader();
    if (hold)
        file.Retain();
    {
        ActiveReadScope scope(m_ActiveReadFile, fileIndex);
        ActiveReadScope objectScope(m_ActiveReadObject, id);
        file.ReadObject(pathID, 1, persistent, object);
    }
    if (hold)
        file.Release();
    MarkRead(id);
    NotifyProgress(progress, object);
}

void PersistentManager::MarkRead(InstanceID instanceID)
{
    if (OwnsWholeFileRecords())
        return MarkReadLocked(instanceID);
    Mutex::AutoLock lock(m_IntegrationMutex);
    MarkReadLocked(instanceID);
}

void PersistentManager::MarkReadLocked(InstanceID instanceID)
{
    LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID);
    // A held object is marked once its batch's fills have run.
    if (record == nullptr || record->held != 0)
        return;
    record->object->AwakeAfterLoadThreaded();
    record->readDone = 1;
}

bool PersistentManager::DeferUntilBatchRead(DeferredFill fill, void* data)
{
    // Held by the reading thread; any other thread has no read of ours running.
    if (!m_LoadMutex.TryLock())
        return false;
    const InstanceID reading = m_ActiveReadObject;
    if (reading == kInstanceIDNone)
    {
        m_LoadMutex.Unlock();
        return false;
    }
    m_DeferredFills.push_back(PendingFill{fill, data});
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // An object read again outside a batch (a reload) is live and has no record.
        if (LoadedObjectRecord* record = m_LoadedObjects->Find(reading); record != nullptr && record->held == 0)
        {
            record->held = 1;
            m_HeldObjects.push_back(reading);
        }
    }
    m_LoadMutex.Unlock();
    return true;
}

void PersistentManager::RunDeferredFills()
{
    if (m_DeferredFills.empty())
        return;
    dynamic_array<PendingFill> fills(kMemTempAlloc);
    fills.swap(m_DeferredFills);
    for (const PendingFill& pending : fills)
        pending.fill(pending.data);
    Mutex::AutoLock integration(m_IntegrationMutex);
    for (InstanceID id : m_HeldObjects)
    {
        LoadedObjectRecord* record = m_LoadedObjects->Find(id);
        if (record == nullptr)
            continue;
        record->held = 0;
        record->object->AwakeAfterLoadThreaded();
        record->readDone = 1;
    }
    m_HeldObjects.clear();
}

Object* PersistentManager::LoadObject(InstanceID instanceID)
{
    LoadedDataErrorScope damage;
    Mutex::AutoLock lock(m_LoadMutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        if (LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID); record != nullptr && record->requested != 0)
            return record->object;
    }
    FileIndexAndPathID location;
    SerializedFile* file = FindStoredObject(instanceID, location);
    if (file == nullptr)
        return nullptr;
    Object* object = FindOrProduceRecord(*file, location.fileIndex, location.pathID, instanceID, true);
    if (object == nullptr)
        return nullptr;
    ReadProduced(*file, location.fileIndex, location.pathID, true, instanceID, *object, nullptr);
    return object;
}

void PersistentManager::LoadPendingObjects()
{
    Mutex::AutoLock lock(m_LoadMutex);
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    pending.reserve(kPendingObjectsReserve);
    for (;;)
    {
        pending.clear();
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            for (InstanceID id : m_UnrequestedRecords)
            {
                if (const LoadedObjectRecord* record = m_LoadedObjects->Find(id); record != nullptr && record->requested == 0)
                    pending.push_back(id);
            }
            m_UnrequestedRecords.clear();
        }
        if (pending.empty())
            break;
        // In ID order, each once: a record dropped and produced again is listed twice.
        std::sort(pending.begin(), pending.end());
        pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
        for (InstanceID id : pending)
        {
            LoadObject(id);
            // An object that could not be read (its file went away meanwhile)
            // is not asked for again, or this would never end; it integrates
            // with its default values.
            Mutex::AutoLock integration(m_IntegrationMutex);
            if (LoadedObjectRecord* record = m_LoadedObjects->Find(id))
                record->requested = 1;
        }
    }
    RunDeferredFills();
}

void PersistentManager::FilterLoaded(InstanceID* instanceIDs, int32_t count)
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        dynamic_array<InstanceID> produced(kMemTempAlloc);
        produced.reserve(m_LoadedObjects->records.size());
        for (const auto& entry : m_LoadedObjects->records)
            produced.push_back(entry.first);
        std::sort(produced.begin(), produced.end());
        for (int32_t i = 0; i < count; ++i)
        {
            if (std::binary_search(produced.begin(), produced.end(), instanceIDs[i]))
                instanceIDs[i] = kInstanceIDNone;
        }
    }
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
}

// ---------------------------------------------------------------------------
// Reading by instance ID

Object* PersistentManager::ReadObject(InstanceID instanceID)
{
    // Loaded already: reading again would make a second object under the
    // same ID and leak the first.
    if (Object* live = Object::IDToPointer(instanceID))
        return live;
    m_IntegrationMutex.Lock();
    if (LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID); record != nullptr && record->readDone != 0)
        return IntegrateLoadedObject(instanceID);
    m_IntegrationMutex.Unlock();

    Mutex::AutoLock lock(m_LoadMutex);
    if (m_ActiveReadFile != -1)
    {
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# classes may not "
                    "load objects either. See stacktrace.)");
        return nullptr;
    }
    if (LoadObject(instanceID) == nullptr)
        return nullptr;
    IntegrateAllLoadedObjects();
    // An awakening may have destroyed it again.
    return Object::IDToPointer(instanceID);
}

Object* PersistentManager::DereferenceOnLoadingThread(InstanceID instanceID)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    // While a whole-file reader keeps the integration lock no record is
    // integrated, so an ID with a record is not live: the record answers
    // without the map.
    if (OwnsWholeFileRecords())
    {
        if (const LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID))
            return record->object;
    }
    if (Object* object = Object::InstanceIDToObjectThreadSafe(instanceID, 1))
        return object;
    // Callers are inside a read and hold the load lock already; taking it
    // first keeps the lock order for any other caller. Under it nobody else
    // makes the object: one made or handed over while a caller without it
    // waited is found by looking again.
    Mutex::AutoLock lock(m_LoadMutex);
    if (Object* object = Object::InstanceIDToObjectThreadSafe(instanceID, 1))
        return object;
    FileIndexAndPathID location;
    SerializedFile* file = FindStoredObject(instanceID, location);
    if (file == nullptr)
        return nullptr;
    return FindOrProduceRecord(*file, location.fileIndex, location.pathID, instanceID, false);
}

Object* PersistentManager::FindReadObject(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    const LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID);
    return record != nullptr && record->readDone != 0 ? record->object : nullptr;
}

Object* PersistentManager::FindLoadedObject(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    const LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID);
    return record != nullptr ? record->object : nullptr;
}

void PersistentManager::LoadObjects(const InstanceID* instanceIDs, int32_t count, LoadProgress& progress)
{
    if (count <= 0)
        return;
    LoadedDataErrorScope damage;
    Mutex::AutoLock lock(m_LoadMutex);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    FilterLoaded(ids.data(), count);
    for (InstanceID id : ids)
    {
        StepProgress(progress);
        FileIndexAndPathID location;
        SerializedFile* file = id != kInstanceIDNone ? FindStoredObject(id, location) : nullptr;
        if (file == nullptr)
            continue;
        Object* object = FindOrProduceRecord(*file, location.fileIndex, location.pathID, id, true);
        if (object == nullptr)
            continue;
        ReadProduced(*file, location.fileIndex, location.pathID, true, id, *object, &progress);
    }
    LoadPendingObjects();
}

bool PersistentManager::LoadFileCompletely(const char* path, const dynamic_array<int64_t>* pathIDs, dynamic_array<InstanceID>& instanceIDs,
                                           bool preallocate, LoadProgress& progress)
{
    return LoadWholeFile(path, pathIDs, instanceIDs, preallocate, progress, false);
}

bool PersistentManager::LoadWholeFile(const char* path, const dynamic_array<int64_t>* pathIDs, dynamic_array<InstanceID>& instanceIDs,
                                      bool preallocate, LoadProgress& progress, bool ownRecords)
{
    LoadedDataErrorScope damage;
    Mutex::AutoLock lock(m_LoadMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = GetSerializedFile(index);
    if (file == nullptr)
        return true;
    file->Retain();

    dynamic_array<int64_t> ids(kMemTempAlloc);
    if (pathIDs == nullptr)
    {
        dynamic_array<int64_t> stored(kMemTempAlloc);
        file->GetObjectPathIDs(stored);
        for (int64_t pathID : stored)
        {
            if (IsStoredAndAvailable(index, file, pathID))
                ids.push_back(pathID);
        }
        progress.total += static_cast<float>(ids.size());
    }
    else
    {
        ids = *pathIDs;
    }

    // A block makes the file's IDs computable without entering them in the
    // maps. Path IDs too large for it take IDs from the maps instead, and
    // leave the maps again afterwards, so those objects too end up linked to
    // no file.
    bool blockActive = false;
    if (preallocate && !ids.empty())
        blockActive = m_Remapper->BeginPreallocatedBlock(index, *std::max_element(ids.begin(), ids.end())) != kInstanceIDNone;
    if (!blockActive)
        m_Remapper->Reserve(ids.size());
    instanceIDs.resize_uninitialized(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        instanceIDs[i] = m_Remapper->FileAndPathToInstanceID({index, ids[i]});
    FilterLoaded(instanceIDs.data(), static_cast<int32_t>(instanceIDs.size()));

    {
        // The records are made in one locked pass; see WholeFileRead for what
        // the reads may skip.
        const int64_t* sortedPathIDs = std::is_sorted(ids.begin(), ids.end()) ? ids.data() : nullptr;
        const WholeFileRead read{this, index, sortedPathIDs, instanceIDs.data(), ids.size(), ownRecords};
        ActiveReadScope whole(s_WholeFileRead, &read);
        ActiveReadScope scope(m_ActiveReadFile, index);
        dynamic_array<Object*> objects(kMemTempAlloc);
        objects.resize_uninitialized(ids.size());
        m_IntegrationMutex.Lock();
        // One growth of the table for the whole file rather than one per doubling.
        m_LoadedObjects->records.resize(m_LoadedObjects->records.size() + ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            objects[i] = instanceIDs[i] != kInstanceIDNone ? FindOrProduceRecordLocked(*file, index, ids[i], instanceIDs[i], true) : nullptr;
        if (!ownRecords)
            m_IntegrationMutex.Unlock();
        for (size_t i = 0; i < ids.size(); ++i)
        {
            StepProgress(progress);
            if (objects[i] != nullptr)
                ReadProduced(*file, index, ids[i], !preallocate, instanceIDs[i], *objects[i], &progress);
        }
        if (ownRecords)
            m_IntegrationMutex.Unlock();
    }
    LoadPendingObjects();
    if (blockActive)
    {
        m_Remapper->EndPreallocatedBlock();
    }
    else if (preallocate)
    {
        for (InstanceID id : instanceIDs)
            m_Remapper->Remove(id);
    }
    file->Release();
    return false;
}

bool PersistentManager::LoadFileCompletelyAndIntegrate(const char* path)
{
    Mutex::AutoLock lock(m_LoadMutex);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    LoadProgress progress;
    // Integrated on this thread right after: the records are this load's own.
    const bool failed = LoadWholeFile(path, nullptr, ids, false, progress, true);
    IntegrateAllLoadedObjects();
    return failed;
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_LoadMutex);
    FileIndexAndPathID location;
    if (!m_Remapper->InstanceIDToFileAndPath(object.GetInstanceID(), location))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object.GetInstanceID());
        return false;
    }
    SerializedFile* file = FileForLocation(location);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object.GetInstanceID());
        return false;
    }
    file->Retain();
    {
        ActiveReadScope scope(m_ActiveReadFile, location.fileIndex);
        ActiveReadScope objectScope(m_ActiveReadObject, object.GetInstanceID());
        file->ReadObject(location.pathID, 1, true, object);
    }
    file->Release();
    // What the read deferred is filled before the object is awakened.
    LoadPendingObjects();
    object.AwakeAfterLoadThreaded();
    CheckConsistencyThenAwake(object, kAwakeAfterLoadFromFile);
    IntegrateAllLoadedObjects();
    return true;
}

// ---------------------------------------------------------------------------
// Handing over to the main thread

Object* PersistentManager::IntegrateLoadedObject(InstanceID instanceID)
{
    LoadedObjectRecord* record = m_LoadedObjects->Find(instanceID);
    if (record == nullptr || record->readDone == 0)
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = record->object;
    m_LoadedObjects->records.erase(instanceID);
    Object::LockInstanceIDMap();
    Object::RegisterLoadedObject(object);
    Object::UnlockInstanceIDMap();
    m_IntegrationMutex.Unlock();
    CheckConsistencyThenAwake(*object, kAwakeAfterLoadFromFile);
    return object;
}

void PersistentManager::IntegrateEverything()
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    {
        // The load lock first: reading what is still pending needs it, and
        // the loading thread takes the two in this order.
        Mutex::AutoLock lock(m_LoadMutex);
        LoadPendingObjects();
        Mutex::AutoLock integration(m_IntegrationMutex);
        queue.Reserve(m_LoadedObjects->records.size());
        for (const auto& entry : m_LoadedObjects->records)
            queue.Add(*entry.second.object, entry.first, entry.second.type);
        m_LoadedObjects->records.clear();
        // The table hands its records out in hash order: in ID order the
        // registration, checks and awakenings visit the objects (and their
        // map entries) in the order they were made, which is the order they
        // lie in memory.
        queue.SortByInstanceID();
        queue.RegisterObjects();
    }
    queue.AwakeAll(kAwakeAfterLoadFromFile);
}

void PersistentManager::IntegrateAllLoadedObjects()
{
    // Awakening may read further objects.
    for (;;)
    {
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            if (m_LoadedObjects->records.empty())
                return;
        }
        IntegrateEverything();
    }
}

void PersistentManager::CollectLoadedObjects(dynamic_array<InstanceID>& instanceIDs)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        for (const auto& entry : m_LoadedObjects->records)
            queue.Add(*entry.second.object);
    }
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        for (const AwakeAfterLoadQueue::Item& item : queue.GetBucket(bucket))
            instanceIDs.push_back(item.instanceID);
    }
}

void PersistentManager::TakeLoadedObjects(const InstanceID* instanceIDs, int32_t count, AwakeAfterLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    for (int32_t i = 0; i < count; ++i)
    {
        LoadedObjectRecord* record = m_LoadedObjects->Find(instanceIDs[i]);
        if (record == nullptr)
            continue;
        queue.Add(*record->object);
        m_LoadedObjects->records.erase(instanceIDs[i]);
    }
}
