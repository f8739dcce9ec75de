#pragma once
// Stand-in: what the object model asks of the persistent manager (the owner
// of loaded serialized files and of the map between instance IDs and
// {file, path ID}). The serialized-file layer derives its manager from this
// class and installs it with SetPersistentManager; until one is installed no
// object is on disk, and these calls answer as for an ID that no file holds.
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Serialize/LocalReference.h"

class Object;

class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // Main thread: the loaded object, or the object read from its file and
    // integrated; null during another load.
    virtual Object* ReadObject(InstanceID instanceID) = 0;
    // Any thread: takes the manager's lock, then the instance-ID map lock;
    // reads from disk when needed and answers the object without integrating it.
    virtual Object* FindOrLoadThreadSafe(InstanceID instanceID) = 0;
    // The object the loading thread has read for the ID and not yet integrated; never reads.
    virtual Object* FindLoadingObject(InstanceID instanceID) = 0;
    virtual bool IsObjectAvailableOnDisk(InstanceID instanceID) = 0;
    virtual InstanceID LocalReferenceToInstanceID(const LocalReference& reference) = 0;
    virtual LocalReference InstanceIDToLocalReference(InstanceID instanceID) = 0;
    // Drops the link between the ID and its file; mode 1 also records the path
    // ID as removed so that it is not read again.
    virtual void DetachObject(InstanceID instanceID, int mode) = 0;
};

PersistentManager* GetPersistentManagerPtr();
// Main thread, at start-up and shut-down.
void SetPersistentManager(PersistentManager* manager);

// Thin forwards to the installed manager's conversions, relative to the file
// being read or written; {0, 0} and 0 without a manager.
LocalReference InstanceIDToLocalReference(InstanceID instanceID);
InstanceID LocalReferenceToInstanceID(const LocalReference& reference);
