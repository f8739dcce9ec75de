#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/InstanceIDRemapper.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

class AwakeAfterLoadQueue;
struct LoadedObjectTable;

// One known path of the file table. Entries are never removed.
struct PersistentFileEntry
{
    SerializedFile* file = nullptr;              // a reference held, or none
    dynamic_array<int64_t>* removedPathIDs = nullptr; // destroyed while loaded: no longer stored
    int32_t openResult = kSerializedFileOpened;  // of the last open attempt
};

// An object the manager produced and has not integrated yet; the table's key
// is its instance ID.
struct LoadedObjectRecord
{
    Object* object;
    const TypeRecord* type; // the object's class: handing over need not touch the object
    uint8_t readDone;  // its data has been read
    uint8_t requested; // 0: produced only for a reference met while reading
    uint8_t held;      // read, waiting for the batch's deferred fills
};

// Progress of a batch read: done counts up to total; the output (when set)
// gets done x scale / total after each object, 1 when total is 0; each
// callback is called with every object read.
struct LoadProgress
{
    using Callback = void (*)(Object& object, void* userData);
    struct Listener
    {
        Callback callback;
        void* userData;
    };

    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<Listener> listeners{kMemTempAlloc};
};

// The single owner of what ties live objects to serialized files: the file
// table (opened on first use), the map between instance IDs and {file index,
// path ID}, and the objects produced from files but not yet handed to the
// object model. Objects are read on the main thread when a reference to one
// that is not in memory is dereferenced, or in batches on the loading thread;
// they are registered with the object model and awakened only on the main
// thread.
//
// Locks, always in this order: the load lock (file table, remapper, files,
// every object read), then the integration lock (the produced-object table),
// then the instance-ID map's lock. Both of the manager's locks are recursive.
// Subclasses name files: slots 2 to 5.
class PersistentManager : public IPersistentManager
{
public:
    explicit PersistentManager(MemoryLabel label);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // ---- Naming files (the subclass's)

    virtual int32_t InsertFileIdentifier(const ExternalReference& reference, bool create) = 0;
    // -1 when the path is unknown and create is false.
    virtual int32_t InsertPathName(const char* path, bool create) = 0;
    virtual core::string GetPathName(int32_t fileIndex) = 0;
    virtual ExternalReference GetFileIdentifier(int32_t fileIndex) = 0;

    // ---- The file table

    // The file of the index, opened on first use; null when it does not exist
    // or does not open (the entry keeps the open result).
    SerializedFile* GetSerializedFile(int32_t fileIndex);
    SerializedFile* GetSerializedFileByPath(const char* path);
    // An empty target removes the path's remap; an existing remap is kept.
    void SetPathRemap(const char* from, const char* to);
    void CloseFile(const char* path, bool discardRemovedPathIDs);
    bool IsKeptOpen(const char* path);
    void UnloadUnusedSerializedFiles();
    // The message for a file that did not open; empty when nothing failed.
    core::string GetLoadErrorMessage(const char* path);
    int32_t GetOpenResult(int32_t fileIndex);

    // ---- Objects by instance ID

    InstanceID GetInstanceIDForPath(const char* path, int64_t pathID);
    bool InstanceIDToFileAndPath(InstanceID instanceID, FileIndexAndPathID& location);
    const TypeRecord* GetClassOfPersistentObject(InstanceID instanceID);
    void GetClassesAndLocations(const dynamic_array<InstanceID>& instanceIDs, dynamic_array<const TypeRecord*>& classes,
                                dynamic_array<FileIndexAndPathID>& locations);
    void GetObjectsOfFile(const char* path, dynamic_array<int64_t>& pathIDs, dynamic_array<const TypeRecord*>& classes);
    bool IsObjectAvailableOnDisk(InstanceID instanceID) override;
    void DetachObject(InstanceID instanceID, int mode) override;

    // Main thread.
    Object* ReadObject(InstanceID instanceID) override;
    Object* DereferenceOnLoadingThread(InstanceID instanceID) override;
    // Loading thread (or the main thread): reads the objects in the order
    // given, skipping those already loaded.
    void LoadObjects(const InstanceID* instanceIDs, int32_t count, LoadProgress& progress);
    // Reads the file's objects (all of them when pathIDs is null); with
    // preallocation their IDs are computed from a reserved block and the
    // objects are not linked to the file. True when the file did not open.
    bool LoadFileCompletely(const char* path, const dynamic_array<int64_t>* pathIDs, dynamic_array<InstanceID>& instanceIDs, bool preallocate,
                            LoadProgress& progress);
    // Main thread: loads every object of the file and integrates them.
    bool LoadFileCompletelyAndIntegrate(const char* path);
    // Main thread: reads the object's stored data again.
    bool ReloadFromDisk(Object& object) override;
    // The object once read and not held for its batch's deferred fills.
    Object* FindReadObject(InstanceID instanceID);
    Object* FindLoadedObject(InstanceID instanceID) override;
    bool DeferUntilBatchRead(DeferredFill fill, void* data) override;

    // ---- Handing over to the main thread

    // The caller holds the integration lock (usually through TryLock); the
    // call releases it. Main thread.
    Object* IntegrateLoadedObject(InstanceID instanceID);
    // Main thread.
    void IntegrateAllLoadedObjects();
    // The IDs of every produced object, grouped by awake bucket.
    void CollectLoadedObjects(dynamic_array<InstanceID>& instanceIDs);
    void TakeLoadedObjects(const InstanceID* instanceIDs, int32_t count, AwakeAfterLoadQueue& queue);

    // ---- References inside object data

    InstanceID LocalReferenceToInstanceID(const LocalReference& reference) override;
    LocalReference InstanceIDToLocalReference(InstanceID instanceID) override;
    // The file references are written relative to (-1 for none); the thread
    // that writes holds the load lock while it is set.
    void SetActiveWriteFile(int32_t fileIndex) { m_ActiveWriteFile = fileIndex; }

    Mutex& GetLoadMutex() { return m_LoadMutex; }
    Mutex& GetIntegrationMutex() { return m_IntegrationMutex; }

protected:
    // A new entry with empty per-file maps; answers its index.
    int32_t AddFileEntry();
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    struct PathRemap
    {
        core::string from;
        core::string to;
    };
    using LocalFileMap = vector_map<int32_t, int32_t>;

    bool IsStoredAndAvailable(int32_t fileIndex, SerializedFile* file, int64_t pathID);
    // Under the load lock.
    SerializedFile* FileForLocation(const FileIndexAndPathID& location);
    // The open file that stores the object of the ID, with its location; null
    // when the ID is unknown or the object is not available.
    SerializedFile* FindStoredObject(InstanceID instanceID, FileIndexAndPathID& location);
    void RegisterExternalReferences(int32_t fileIndex, SerializedFile& file);
    // Under the load lock: relative to the file being read.
    InstanceID ResolveLocalReference(const LocalReference& reference);
    const core::string* FindPathRemap(const char* from) const;

    Object* LoadObject(InstanceID instanceID);
    // The produced object of the ID (made when there is none); the caller
    // holds the load lock (and, for the Locked form, the integration lock).
    Object* FindOrProduceRecord(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID, bool requested);
    Object* FindOrProduceRecordLocked(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID, bool requested);
    Object* ProduceObject(SerializedFile& file, int32_t fileIndex, int64_t pathID, InstanceID instanceID);
    void ReadProduced(SerializedFile& file, int32_t fileIndex, int64_t pathID, bool persistent, InstanceID instanceID, Object& object,
                      LoadProgress* progress);
    void MarkRead(InstanceID instanceID);
    void MarkReadLocked(InstanceID instanceID);
    // LoadFileCompletely; ownRecords as WholeFileRead::ownsRecords.
    bool LoadWholeFile(const char* path, const dynamic_array<int64_t>* pathIDs, dynamic_array<InstanceID>& instanceIDs, bool preallocate,
                       LoadProgress& progress, bool ownRecords);
    // What the thread that reads a file whole for this manager holds. It
    // keeps the load lock for the whole read, so nothing else changes the
    // remapper or the file table: references resolve without locking each,
    // those inside the file through the IDs the load computed for its path
    // IDs. With ownsRecords it keeps the integration lock too, from the
    // making of the file's records to the end of its reads: nothing else
    // changes the records then (and an ID with a record is not in the
    // instance-ID map), so its reads find records and mark them read without
    // locking each. Only a load that integrates on its own thread afterwards
    // owns its records: a loading thread's read leaves the lock free between
    // objects for the main thread's time-sliced integration and lookups.
    struct WholeFileRead
    {
        const PersistentManager* manager;
        int32_t fileIndex;
        const int64_t* pathIDs; // ascending, or null
        const InstanceID* instanceIDs; // of the path IDs; 0 for objects loaded already
        size_t count;
        bool ownsRecords;

        // 0 when the path ID is not among the load's (the remapper answers).
        InstanceID Find(int64_t pathID) const;
    };
    bool IsWholeFileReader() const { return s_WholeFileRead != nullptr && s_WholeFileRead->manager == this; }
    bool OwnsWholeFileRecords() const { return IsWholeFileReader() && s_WholeFileRead->ownsRecords; }
    // Reads every object produced for a reference and not read yet, then
    // runs the deferred fills and releases the objects they held: the end of
    // every batch of reads. The caller holds the load lock.
    void LoadPendingObjects();
    void RunDeferredFills();
    void FilterLoaded(InstanceID* instanceIDs, int32_t count);
    // Moves every produced object into one queue, registers and awakens it.
    void IntegrateEverything();

    MemoryLabel m_Label;
    dynamic_array<PersistentFileEntry> m_Files;
    dynamic_array<LocalFileMap> m_GlobalToLocal;
    dynamic_array<LocalFileMap> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper;
    dynamic_array<PathRemap> m_PathRemaps;
    int32_t m_ActiveReadFile = -1;
    int32_t m_ActiveWriteFile = -1;
    dynamic_array<core::string> m_KeptOpen;
    struct PendingFill
    {
        DeferredFill fill;
        void* data;
    };
    // The three guarded by the load lock.
    InstanceID m_ActiveReadObject = kInstanceIDNone;  // while its data is read
    dynamic_array<PendingFill> m_DeferredFills;
    dynamic_array<InstanceID> m_HeldObjects;  // read, released by the fills' end
    // IDs of records produced without being asked for (references met while
    // reading), for LoadPendingObjects; may name records gone or asked for
    // since. Under the integration lock.
    dynamic_array<InstanceID> m_UnrequestedRecords;
    Mutex m_KeptOpenMutex;
    // Set by LoadWholeFile for the span described at WholeFileRead.
    static constinit thread_local const WholeFileRead* s_WholeFileRead;
    Mutex m_LoadMutex;
    Mutex m_IntegrationMutex;
    LoadedObjectTable* m_LoadedObjects;
};

// The single instance; null before CreatePersistentManager and after
// DestroyPersistentManager.
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
// Engine start and shut-down, main thread. Creation also registers the
// type-tree reader's conversions and makes the manager the object model's.
void CreatePersistentManager();
void DestroyPersistentManager();
