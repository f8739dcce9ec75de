#pragma once
// What the object model asks of the persistent manager, the owner of loaded
// serialized files and of the map between instance IDs and {file, path ID}.
// The manager lives above the object model (Runtime/Loading/PersistentManager.h)
// and installs itself here when it is created; until then no object is on
// disk and every call answers as for an ID that no file holds.
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Serialize/LocalReference.h"

class Object;

class IPersistentManager
{
public:
    virtual ~IPersistentManager() = default;

    // Main thread: the object read from its file and integrated (registered
    // and awakened); null for an ID no file holds and during another read on
    // this thread.
    virtual Object* ReadObject(InstanceID instanceID) = 0;
    // From inside an object read (loading or main thread): the live object,
    // else the object produced for the ID and not yet integrated, produced
    // now (unread) when there is none; never integrates.
    virtual Object* DereferenceOnLoadingThread(InstanceID instanceID) = 0;
    // Any thread: the object the manager produced for the ID and has not
    // integrated yet, or null; never reads.
    virtual Object* FindLoadedObject(InstanceID instanceID) = 0;
    virtual bool IsObjectAvailableOnDisk(InstanceID instanceID) = 0;
    // From inside an object read, on the reading thread: `fill(data)` runs
    // once the batch of reads this read belongs to has read every object it
    // reads, before any object of the batch is handed out, and the object
    // being read is not answered as read before then. For what a read can
    // only complete from objects the same batch reads later. False when no
    // read of the manager runs on this thread: `fill` never runs.
    using DeferredFill = void (*)(void* data);
    virtual bool DeferUntilBatchRead(DeferredFill, void*) { return false; }
    // Relative to the file being read, resp. written, on the thread doing it.
    virtual InstanceID LocalReferenceToInstanceID(const LocalReference& reference) = 0;
    virtual LocalReference InstanceIDToLocalReference(InstanceID instanceID) = 0;
    // Drops the link between the ID and its file; mode 1 also records the
    // path ID as removed so that it is not read again.
    virtual void DetachObject(InstanceID instanceID, int mode) = 0;
    // Main thread: reads a loaded object again from its file and runs its
    // after-load steps; false (reported) when it cannot.
    virtual bool ReloadFromDisk(Object&) { return false; }
};

IPersistentManager* GetPersistentManagerInterface();
// Main thread, at start-up and shut-down.
void SetPersistentManagerInterface(IPersistentManager* manager);

// The object-reference field template's conversions: thin forwards to the
// installed manager; {0, 0} and 0 without one.
LocalReference InstanceIDToLocalReference(InstanceID instanceID);
InstanceID LocalReferenceToInstanceID(const LocalReference& reference);
