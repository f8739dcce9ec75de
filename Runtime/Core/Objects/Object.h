#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/ObjectLimits.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"

class Object;

// The object model's map from instance ID to live object, there for Object's
// inline lookup: everything else goes through Object's lookups, which own
// its locking rules (null outside the object model's lifetime).
extern InstanceIDMap* g_InstanceIDMap;

// Kinds of object events in use: 0 and 1 a renderer became visible or
// invisible, 2 the object is being destroyed, 3 sent by the animator.
enum ObjectEventKind : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventDestroyed = 2,
    kObjectEventAnimator = 3,
};

using ObjectEventCallback = void (*)(void* userData, Object* object, int32_t kind);

// One listener of an object's event list, from the "EventManager" pool.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
    int32_t referenceCount; // 1 while linked; raised by 1 during an invocation
};
static_assert(sizeof(EventEntry) == kEventEntrySize, "event entries are pool blocks of fixed size");

// Inside every class of the native class table: its static type record and
// the override of GetTypeRecord. Classes outside the table (tests) use
// KESTU_DECLARE_OBJECT_CLASS with a record of their own.
#define KESTU_DECLARE_OBJECT_CLASS(Class, Base, record)                            \
public:                                                                            \
    using Super = Base;                                                            \
    static const TypeRecord* GetTypeRecordStatic() { return (record); }            \
    const TypeRecord* GetTypeRecord() const override { return (record); }          \
                                                                                   \
private:

#define KESTU_DECLARE_NATIVE_CLASS(Class, Base) KESTU_DECLARE_OBJECT_CLASS(Class, Base, &::NativeType::Class)

// Base of every engine object. Objects are made only through the class
// registry (Object::CreateFromType) and destroyed only through
// Object::DestroyObjectImmediately, never with plain new and delete.
//
// Threads: writers of the instance-ID map hold the map lock and run on the
// main thread; plain lookups (IDToPointer, PPtr dereference, FindObjectsOfType)
// read without the lock and run on the main thread only. Other threads use
// DereferenceInstanceID or InstanceIDToObjectThreadSafe, which lock.
class Object
{
public:
    explicit Object(MemoryLabel label);

    // The virtual operations, in slot order.
    virtual ~Object();                                  // 0 complete, 1 deleting destructor
    virtual void MainThreadCleanup();                   // 2 on the main thread during destruction
    virtual void AwakeAfterLoad(int mode);              // 3 after being read, created or activated
    virtual void AwakeAfterLoadThreaded();              // 4 on the reading thread, right after reading
    virtual void CheckConsistency();                    // 5 repairs after loading
    virtual void Reset();                               // 6 fields to their defaults
    virtual void ResetFromContext();                    // 7 fit a new component to its game object
    virtual bool IsScriptBacked() const;                // 8 the engine never makes the script side itself
    virtual const TypeRecord* GetTypeRecord() const;    // 9 every class overrides it
    virtual const char* GetName() const;                // 10
    virtual void SetName(const char* name);             // 11
    virtual bool ClassQuerySlot12() const;              // 12 true for textures, meshes, scripts, some managers
    virtual void SetHideFlags(int hideFlags);           // 13 the only writer of the hide-flag bits
    virtual size_t GetDataMemorySize() const;           // 14 large run-time data, in bytes
    virtual void SetCachedScriptingObject(ScriptingObjectPtr object); // 15
    virtual bool ClassQuerySlot16() const;              // 16 true only for script components
    virtual void VirtualTransfer(StreamWriteTransfer& transfer);       // 17
    virtual void VirtualTransfer(StreamReadTransfer& transfer);        // 18
    virtual void VirtualTransfer(ReferenceRemapTransfer& transfer);    // 19
    virtual void VirtualTransfer(TypeTreeBuildTransfer& transfer);     // 20
    virtual void VirtualTransfer(SwappedStreamReadTransfer& transfer); // 21
    virtual void VirtualTransfer(TypeTreeReadTransfer& transfer);      // 22
    virtual void UnnamedHookSlot23();                   // 23 no class overrides it

    static const TypeRecord* GetTypeRecordStatic() { return &NativeType::Object; }

    InstanceID GetInstanceID() const { return instanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(flags & ((1u << kObjectMemoryLabelBits) - 1)); }
    int GetHideFlags() const { return static_cast<int>((flags >> kObjectHideFlagsShift) & ((1u << kObjectHideFlagsBits) - 1)); }
    bool IsPersistent() const { return (flags & (1u << kObjectPersistentBit)) != 0; }
    // Set once the object is placed in a deletion batch; it stays set until the object is gone.
    bool IsQueuedForDeletion() const { return (flags & (1u << kObjectQueuedForDeletionBit)) != 0; }
    void MarkQueuedForDeletion() { flags |= 1u << kObjectQueuedForDeletionBit; }
    uint32_t GetRuntimeTypeIndex() const { return flags >> kObjectTypeIndexShift; }
    bool IsDerivedFrom(const TypeRecord* type) const { return ::IsDerivedFrom(GetRuntimeTypeIndex(), type); }
    const ScriptingObjectHandle& GetScriptingObjectHandle() const { return scriptingObject; }
    bool HasEvents() const { return eventList != nullptr; }

    // Registration.
    static Object* RegisterWithNewInstanceID(Object* object);
    static Object* RegisterWithNewInstanceIDLockHeld(Object* object);
    // Sets the type bits and inserts under the existing ID; the caller holds the lock.
    static void RegisterLoadedObject(Object* object);
    // Inserts under the existing ID and type bits, taking the lock.
    static void InsertIntoIDMapLocked(Object* object);
    // Null for a null type, a type without factory or a factory that made nothing.
    static Object* CreateFromType(const TypeRecord* type, InstanceID id, MemoryLabel label = kMemBaseObject,
                                  ObjectCreationMode mode = kCreateObjectDefault);
    static void SetIsPersistent(Object* object, bool persistent);
    static MemoryLabel GetMemoryLabel(const Object* object) { return object->GetMemoryLabel(); }

    static void LockInstanceIDMap();
    static void UnlockInstanceIDMap();

    // Lookup.
    // The map entry, without locking and without loading; main thread.
    // Inline: every object reference takes it.
    static Object* IDToPointer(InstanceID id)
    {
        const InstanceIDMap* map = g_InstanceIDMap;
        if (id == kInstanceIDNone || map == nullptr)
            return nullptr;
#if !defined(NDEBUG)
        AssertMayReadIDMapUnlocked();
#endif
        return map->Find(id);
    }
    // Flag bit 0 clear: PPtr dereference. Set: a locked map lookup, then the
    // object the loading thread holds; never loads.
    static Object* InstanceIDToObjectThreadSafe(InstanceID id, int flags);
    // Sets to 0 every ID of the array that the map holds.
    static void ClearLoadedInstanceIDs(InstanceID* ids, int count);
    static void FindObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& result, bool sorted = false);
    static void FindInstanceIDsOfType(const TypeRecord* type, dynamic_array<InstanceID>& result, bool sorted = false);
    // Live objects in the map; main thread.
    static size_t GetLoadedObjectCount();

    // Destruction.
    static void DestroyObjectImmediately(Object* object);
    // Without the persistent manager and without the lock: shut-down only.
    static void DestroyObjectUnlocked(Object* object);
    // For an object that was never registered, or one prepared below.
    static void DeleteUnregistered(Object* object);
    // The first of two deletion steps, on the main thread with the map lock
    // held: event listeners told and dropped, out of the map, the destroyed
    // callback, slot 2, instance ID 0, the script side detached. The second
    // step, DeleteUnregistered, may run on another thread.
    static void PrepareForDeletionLockHeld(Object* object);
    // Called with the instance ID of every object leaving the map for good.
    // Null (the default) to remove. Main thread, at start-up.
    using DestroyedCallback = void (*)(InstanceID id);
    static void SetDestroyedCallback(DestroyedCallback callback);

    // Events. Main thread; the pool is not thread-safe.
    static void AddEvent(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEvent(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const Object* object, ObjectEventCallback callback, void* userData);
    static void InvokeEvent(Object* object, int32_t kind);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    // Asserts the thread may read the map without its lock (the main thread).
    static void AssertMayReadIDMapUnlocked();

    static void Unregister(Object* object);
    static void ReleaseObjectMemory(Object* object);
    void SetRuntimeTypeIndexFromRecord();
    void ReleaseEventList();

    InstanceID instanceID;  // byte offset 8: scripts read it there
    uint32_t flags;         // label 0-10, queued for deletion 11, hide flags 13-19, persistent 20, type index 21-31
    EventEntry* eventList;
    ScriptingObjectHandle scriptingObject;

    friend struct ObjectLayout;
};

// Main-thread lookup: null for 0, the map entry, else a load from disk
// (which refuses runtime IDs).
Object* LoadPersistentObjectByInstanceID(InstanceID id);
// With the flag (from inside an object read): the persistent manager's
// loading-thread dereference, which may produce the object without reading
// it; without: the main-thread dereference.
Object* DereferenceInstanceID(InstanceID id, bool fromLoadingThread);
// A live object in the map, else the persistent manager's answer.
bool IsObjectAvailable(InstanceID id);
// Null for 0; the object in the map or else loaded from disk. Main thread.
Object* ResolveInstanceID(InstanceID id);

// The native bodies of KestuEngine.Object's instance-ID and hide-flag calls.
int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject();
bool Object_DoesObjectWithInstanceIDExist(InstanceID id);
int Object_GetHideFlags(const Object* object);
void Object_SetHideFlags(Object* object, int hideFlags);
