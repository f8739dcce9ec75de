/*
 * Creates, finds and destroys engine objects through a shared map from instance ID to object. A
 * new object comes from its type's factory, receives an ID, caches its type index in the flag word
 * and then enters the map. PPtrBase::Dereference asks the map first and turns to the persistent
 * manager on a miss. Destruction runs the event listeners, erases the map entry, cleans up and
 * frees the memory under the object's label. The map and the event pool exist only between
 * InitializeObjectModel and CleanupObjectModel.
 */
#include "Runtime/Core/Objects/Object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Objects/InstanceIDMap.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"

// Holds no data; its checks stop the build when a field that scripts read at a fixed offset moves.
struct ObjectLayout
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Object, instanceID) == kObjectInstanceIDOffset, "scripts read the instance ID at byte offset 8");
#pragma GCC diagnostic pop
    // The script side reads the native address from the managed object's
    // first field, right after the runtime's header.
    static_assert(kScriptingObjectHeaderSize == 16, "managed engine objects keep the native pointer at byte offset 16");
};

InstanceIDMap* g_InstanceIDMap = nullptr;

namespace
{
// Atomic, so an ID can be drawn without holding the map lock.
constinit std::atomic<int64_t> s_RuntimeInstanceIDCounter{kRuntimeInstanceIDCounterStart};

// Created by the unit's static initialisation, so it exists before any
// runtime initialisation and until process exit.
Mutex s_InstanceIDMapLock;
// Null before InitializeObjectModel and after CleanupObjectModel; entries can be added only in
// between.
MemoryPool* s_EventPool = nullptr;
Object::DestroyedCallback s_DestroyedCallback = nullptr;

constexpr uint32_t kLabelMask = (1u << kObjectMemoryLabelBits) - 1;
constexpr uint32_t kHideFlagsMask = ((1u << kObjectHideFlagsBits) - 1) << kObjectHideFlagsShift;
// The unset index doubles as the mask of its field, so an object without an index has every bit of
// that field set.
constexpr uint32_t kTypeIndexMask = kObjectTypeIndexUnset << kObjectTypeIndexShift;

// Inserts and erases happen on the main thread, and so do the lookups that
// skip the lock: that is what makes reading without the lock sound. Before the
// engine records its main thread there is only one thread.
inline bool IsMainThreadOrUnset()
{
    return GetMainThreadID() == 0 || CurrentThreadIsMainThread();
}
#define AssertMainThreadMapAccess() AssertMsg(IsMainThreadOrUnset(), "the instance-ID map is changed or read without its lock off the main thread")

// For code that runs while the object model is up; functions that may be called outside that time
// test g_InstanceIDMap themselves.
InstanceIDMap& GetMap()
{
    Assert(g_InstanceIDMap != nullptr);
    return *g_InstanceIDMap;
}

void InsertIntoMap(Object* object)
{
    // Takes no lock itself. The object's ID must be set before this, because it is the key.
    AssertMainThreadMapAccess();
    GetMap().Insert(object->GetInstanceID(), object);
}

void InitializeObjectModel(void*)
{
    // The registry comes first because the registration at the end of this function goes into it.
    TypeRegistry::CreateGlobal();
    g_InstanceIDMap = KESTU_NEW(InstanceIDMap, kMemBaseObject)();
    s_EventPool = KESTU_NEW(MemoryPool, kMemManager)(kMemManager, false, "EventManager", kEventEntrySize, kEventPoolBubbleSize, kEventPoolAlignment);

    // Object is not a row of the native class table, whose rows refer to it as a base, so it is
    // registered by hand. It is abstract and is given no factory.
    ClassRegistrationRecord registration = {};
    registration.type = kUnregisteredTypeRecord;
    registration.type.className = "Object";
    registration.type.classNamespace = "";
    registration.type.classID = ClassIDs::Object;
    registration.type.size = static_cast<int32_t>(sizeof(Object));
    registration.type.isAbstract = true;
    registration.destination = &NativeType::Object;
    TypeRegistry::Get().RegisterType(registration);
}

void CleanupObjectModel(void*)
{
    // Tears down in the reverse order of creation. The cleared pointers let later null tests, such
    // as the one in GetLoadedObjectCount, see that the model is gone.
    KESTU_DELETE(s_EventPool, kMemManager);
    s_EventPool = nullptr;
    KESTU_DELETE(g_InstanceIDMap, kMemBaseObject);
    g_InstanceIDMap = nullptr;
    TypeRegistry::DestroyGlobal();
}

// Both functions are local to this unit; this static object is what hands them over for start-up
// and shut-down.
RegisterRuntimeInitializeAndCleanup s_ObjectModelInitialization(&InitializeObjectModel, &CleanupObjectModel, 0);

void ReleaseEventEntry(EventEntry* entry)
{
    // One reference belongs to the object's list and one to each InvokeEvent walk that has yet to
    // pass the entry. The entry returns to the pool when the last one is dropped.
    if (--entry->referenceCount == 0)
        s_EventPool->Deallocate(entry);
}
}

InstanceID AllocateRuntimeInstanceID()
{
    // fetch_sub returns the value from before the subtraction, hence the second - 2: a counter at
    // -100 becomes -102, and -102 is returned. Relaxed order is enough because only the numbers
    // have to differ; no other data is published through the counter.
    return static_cast<InstanceID>(s_RuntimeInstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2);
}

// ---------------------------------------------------------------------------
// Construction and the default virtual operations

Object::Object(MemoryLabel label)
    : instanceID(kInstanceIDNone),
      flags((static_cast<uint32_t>(label) & kLabelMask) | kTypeIndexMask),
      eventList(nullptr)
{
}

Object::~Object() = default;
void Object::MainThreadCleanup() {}
void Object::AwakeAfterLoad(int) {}
void Object::AwakeAfterLoadThreaded() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::ResetFromContext() {}
bool Object::IsScriptBacked() const { return false; }
const TypeRecord* Object::GetTypeRecord() const { return &NativeType::Object; }
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::ClassQuerySlot12() const { return false; }
size_t Object::GetDataMemorySize() const { return 0; }
bool Object::ClassQuerySlot16() const { return false; }
void Object::VirtualTransfer(StreamWriteTransfer&) {}
void Object::VirtualTransfer(StreamReadTransfer&) {}
void Object::VirtualTransfer(ReferenceRemapTransfer&) {}
void Object::VirtualTransfer(TypeTreeBuildTransfer&) {}
void Object::VirtualTransfer(SwappedStreamReadTransfer&) {}
void Object::VirtualTransfer(TypeTreeReadTransfer&) {}
void Object::UnnamedHookSlot23() {}

void Object::SetHideFlags(int hideFlags)
{
    // The old field is cleared first, and the shifted value is masked so that bits too high for
    // the field are dropped instead of spilling into neighbouring flags.
    flags = (flags & ~kHideFlagsMask) | ((static_cast<uint32_t>(hideFlags) << kObjectHideFlagsShift) & kHideFlagsMask);
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr object)
{
    // A non-null object replaces any handle held so far with a strong one. Null cuts the link in
    // both directions: the counterpart loses its native pointer, then the handle is released.
    if (object != nullptr)
    {
        // A handle already held would otherwise leak its runtime handle.
        if (scriptingObject.HasHandle())
            scriptingObject.Release();
        scriptingObject.AcquireStrong(object);
        return;
    }
    if (!scriptingObject.HasHandle())
        return;
    // Scripts then see the object as destroyed. A weak counterpart may have
    // been collected already.
    if (ScriptingObjectPtr counterpart = scriptingObject.Resolve())
        ScriptingObjectSetCachedPtr(counterpart, nullptr);
    scriptingObject.Release();
}

void Object::SetRuntimeTypeIndexFromRecord()
{
    // A type that has no index yet carries kRuntimeTypeIndexUnassigned, which passes the assertion
    // and is stored as the unset value. Any other index too large for the field asserts, and is
    // also stored as unset rather than cut to a wrong index.
    const uint32_t index = GetTypeRecord()->runtimeTypeIndex;
    AssertMsg(index < kObjectTypeIndexUnset || index == kRuntimeTypeIndexUnassigned, "runtime type index does not fit the flag word");
    const uint32_t bits = index < kObjectTypeIndexUnset ? index : kObjectTypeIndexUnset;
    flags = (flags & ~kTypeIndexMask) | (bits << kObjectTypeIndexShift);
}

// ---------------------------------------------------------------------------
// Registration

void Object::LockInstanceIDMap() { s_InstanceIDMapLock.Lock(); }
// Pairs with LockInstanceIDMap, around calls to the functions that expect the lock to be held.
void Object::UnlockInstanceIDMap() { s_InstanceIDMapLock.Unlock(); }

Object* Object::RegisterWithNewInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    return RegisterWithNewInstanceIDLockHeld(object);
}

Object* Object::RegisterWithNewInstanceIDLockHeld(Object* object)
{
    // The ID must come before the insertion, which uses it as the key. The caller already holds
    // the map lock.
    object->instanceID = AllocateRuntimeInstanceID();
    object->SetRuntimeTypeIndexFromRecord();
    InsertIntoMap(object);
    return object;
}

void Object::RegisterLoadedObject(Object* object)
{
    // The object must already carry its ID; only the type index and the map entry are added. No
    // lock is taken here.
    object->SetRuntimeTypeIndexFromRecord();
    InsertIntoMap(object);
}

void Object::InsertIntoIDMapLocked(Object* object)
{
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    InsertIntoMap(object);
}

Object* Object::CreateFromType(const TypeRecord* type, InstanceID id, MemoryLabel label, ObjectCreationMode mode)
{
    // Abstract types, and types whose own unit added no factory, end here.
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // Without a given ID the object gets a runtime ID and enters the map at once, even in deferred
    // mode. The mode then decides only whether the lock is taken here or is already held.
    if (id == kInstanceIDNone)
    {
        if (mode == kCreateObjectLockHeld)
            RegisterWithNewInstanceIDLockHeld(object);
        else
            RegisterWithNewInstanceID(object);
        return object;
    }

    // A given ID is kept as it is. The type index is set in all modes, so a deferred object lacks
    // only its map entry.
    object->instanceID = id;
    object->SetRuntimeTypeIndexFromRecord();
    if (mode == kCreateObjectDefault)
        InsertIntoIDMapLocked(object);
    else if (mode == kCreateObjectLockHeld)
        InsertIntoMap(object);
    // kCreateObjectDeferred: the persistent manager integrates it later.
    return object;
}

void Object::SetIsPersistent(Object* object, bool persistent)
{
    // Changes the flag only; DestroyObjectImmediately uses this state to decide whether the
    // persistent manager has to detach the object first.
    const uint32_t bit = 1u << kObjectPersistentBit;
    object->flags = persistent ? (object->flags | bit) : (object->flags & ~bit);
}

// ---------------------------------------------------------------------------
// Lookup

void Object::AssertMayReadIDMapUnlocked()
{
    AssertMainThreadMapAccess();
}

Object* PPtrBase::Dereference(const InstanceID* instanceID)
{
    // An ID missing from the map falls through to a load, so this call may create the object.
    // IsObjectAvailable answers the question of existence without asking for a read.
    const InstanceID id = *instanceID;
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* object = Object::IDToPointer(id))
        return object;
    return LoadPersistentObjectByInstanceID(id);
}

Object* LoadPersistentObjectByInstanceID(InstanceID id)
{
    if (id <= kInstanceIDNone)
        return nullptr; // runtime objects are never on disk
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->ReadObject(id) : nullptr;
}

Object* ResolveInstanceID(InstanceID id)
{
    return PPtrBase::Dereference(&id);
}

Object* DereferenceInstanceID(InstanceID id, bool fromLoadingThread)
{
    if (id == kInstanceIDNone)
        return nullptr;
    // The loading thread must not use the unlocked map lookup, so it goes through the persistent
    // manager. With no manager present, the map is searched under its lock and nothing is loaded.
    if (!fromLoadingThread)
        return PPtrBase::Dereference(&id);
    if (IPersistentManager* manager = GetPersistentManagerInterface())
        return manager->DereferenceOnLoadingThread(id);
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->Find(id) : nullptr;
}

Object* Object::InstanceIDToObjectThreadSafe(InstanceID id, int lookupFlags)
{
    // With bit 0 clear this is the ordinary lookup, which may load. With it set, the search covers
    // only objects that already exist, in the map or in the loader's hands.
    if ((lookupFlags & 1) == 0)
        return PPtrBase::Dereference(&id);
    if (id == kInstanceIDNone)
        return nullptr;
    {
        // The lock is dropped before the manager is asked, because the manager's lock comes before
        // the map lock; keeping it would turn that order round.
        Mutex::AutoLock lock(s_InstanceIDMapLock);
        if (Object* object = g_InstanceIDMap != nullptr ? g_InstanceIDMap->Find(id) : nullptr)
            return object;
    }
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (manager == nullptr)
        return nullptr;
    if (Object* loading = manager->FindLoadedObject(id))
        return loading;
    // The main thread hands an object over from the loader to the map under
    // the loader's lock: one handed over since the first look is in the map
    // now. Without this second look it would seem made by nobody, and a
    // reading thread would make a second object under its ID.
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->Find(id) : nullptr;
}

bool IsObjectAvailable(InstanceID id)
{
    if (id == kInstanceIDNone)
        return false;
    // This lookup takes no lock; Object_DoesObjectWithInstanceIDExist makes the same test under
    // the map lock.
    if (Object::IDToPointer(id) != nullptr)
        return true;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsObjectAvailableOnDisk(id);
}

void Object::ClearLoadedInstanceIDs(InstanceID* ids, int count)
{
    // The persistent manager may call this while it loads on another thread.
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    // Loaded IDs are overwritten in place and the array keeps its length: with only 7 in the map,
    // 5, 7, 9 becomes 5, kInstanceIDNone, 9.
    for (int i = 0; i < count; ++i)
    {
        if (ids[i] != kInstanceIDNone && GetMap().Contains(ids[i]))
            ids[i] = kInstanceIDNone;
    }
}

void Object::FindObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& result, bool sorted)
{
    if (type == nullptr)
        return;
    AssertMainThreadMapAccess();
    // Results are appended to what the caller passed in. Remembering the old size keeps the sort
    // away from earlier entries: with 3 on entry, sorting starts at index 3.
    const size_t first = result.size();
    GetMap().ForEach([&](InstanceID, Object* object) {
        if (object != nullptr && object->IsDerivedFrom(type))
            result.push_back(object);
    });
    if (sorted)
        std::sort(result.begin() + first, result.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfType(const TypeRecord* type, dynamic_array<InstanceID>& result, bool sorted)
{
    if (type == nullptr)
        return;
    AssertMainThreadMapAccess();
    const size_t first = result.size();
    // The same walk as in FindObjectsOfType, but the map's keys are collected, so the sort needs
    // no access to the objects.
    GetMap().ForEach([&](InstanceID id, Object* object) {
        if (object != nullptr && object->IsDerivedFrom(type))
            result.push_back(id);
    });
    if (sorted)
        std::sort(result.begin() + first, result.end());
}

size_t Object::GetLoadedObjectCount()
{
    // Zero before initialisation and after cleanup.
    return g_InstanceIDMap != nullptr ? g_InstanceIDMap->Size() : 0;
}

// ---------------------------------------------------------------------------
// Destruction

void Object::Unregister(Object* object)
{
    // Listeners run first, while the object can still be found under its ID. The ID field stays
    // set through the destroyed callback and MainThreadCleanup, so both can still use it, and is
    // cleared only afterwards. The scripting counterpart is cut off last.
    object->ReleaseEventList();
    AssertMainThreadMapAccess();
    GetMap().Erase(object->instanceID);
    if (s_DestroyedCallback != nullptr)
        s_DestroyedCallback(object->instanceID);
    object->MainThreadCleanup();
    object->instanceID = kInstanceIDNone;
    if (object->scriptingObject.HasHandle())
        object->SetCachedScriptingObject(nullptr);
}

void Object::ReleaseObjectMemory(Object* object)
{
    // Label and block address are both taken before the destructor runs. The label lives in the
    // object's flag word, and dynamic_cast to void* finds the start of the most derived object,
    // which is the address to free, only while that object is alive.
    const MemoryLabel label = object->GetMemoryLabel();
    void* block = dynamic_cast<void*>(object);
    object->~Object();
    FreeWithLabel(block, label);
}

void Object::DestroyObjectImmediately(Object* object)
{
    if (object == nullptr)
        return;
    // Detached first, so a later lookup of the ID does not read it back; the
    // persistent manager's lock comes before the map lock.
    if (object->IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->DetachObject(object->instanceID, 1);
    }
    // Held to the end of the function, so listeners, MainThreadCleanup and the destructor all run
    // with the map lock held.
    Mutex::AutoLock lock(s_InstanceIDMapLock);
    Unregister(object);
    ReleaseObjectMemory(object);
}

void Object::DestroyObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    // Takes no lock and does not ask the persistent manager to detach the object; both are left to
    // the caller.
    Unregister(object);
    ReleaseObjectMemory(object);
}

void Object::PrepareForDeletionLockHeld(Object* object)
{
    // First half of a destruction in two steps: the object leaves the map and loses its ID, but
    // its memory stays until DeleteUnregistered.
    if (object != nullptr)
        Unregister(object);
}

void Object::SetDestroyedCallback(DestroyedCallback callback) { s_DestroyedCallback = callback; }

void Object::DeleteUnregistered(Object* object)
{
    // Second half, for an object that is no longer in the map. No lock is taken, as no map entry
    // leads to the object.
    if (object != nullptr)
        ReleaseObjectMemory(object);
}

// ---------------------------------------------------------------------------
// Events

void Object::AddEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    Assert(s_EventPool != nullptr);
    if (s_EventPool == nullptr)
        return;
    EventEntry* entry = static_cast<EventEntry*>(s_EventPool->Allocate());
    entry->userData = userData;
    entry->callback = callback;
    entry->referenceCount = 1;
    // New entries go to the front, so the latest listener is called first. Adding the same pair
    // twice makes two entries, and each is called.
    entry->next = object->eventList;
    object->eventList = entry;
}

void Object::RemoveEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    // Walking by the address of the link lets the head be removed like any other entry. Only the
    // first match goes, which is the latest added of several equal pairs.
    for (EventEntry** link = &object->eventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next; // the entry keeps its own next for a walk that holds it
            ReleaseEventEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(const Object* object, ObjectEventCallback callback, void* userData)
{
    for (const EventEntry* entry = object->eventList; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(Object* object, int32_t kind)
{
    // Every entry gets an extra reference before the first call, so no listener can cause an entry
    // to be freed while the walk still needs it.
    EventEntry* head = object->eventList;
    for (EventEntry* entry = head; entry != nullptr; entry = entry->next)
        ++entry->referenceCount;

    // The next entry is read before the call: a listener that removes the
    // entry after its own would otherwise unlink it from under the walk, which
    // then never drops that entry's extra reference. Removed entries keep
    // their next pointers, so the walk follows the list as it was when it
    // started; listeners added meanwhile sit before that head and are not called.
    for (EventEntry* entry = head; entry != nullptr;)
    {
        EventEntry* next = entry->next;
        // With one walk running, a count of 2 means that the entry is still in the list. If an
        // earlier listener removed it, the count is down to 1: the callback is skipped and the
        // release below returns the entry to the pool.
        if (entry->referenceCount > 1)
            entry->callback(entry->userData, object, kind);
        ReleaseEventEntry(entry);
        entry = next;
    }
}

void Object::ReleaseEventList()
{
    if (eventList == nullptr)
        return;
    // Listeners may change the list during this call, so the head is read again afterwards. An
    // entry added by a listener meanwhile is released below without being called.
    InvokeEvent(this, kObjectEventDestroyed);
    EventEntry* entry = eventList;
    eventList = nullptr;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        ReleaseEventEntry(entry);
        entry = next;
    }
}

// ---------------------------------------------------------------------------
// Native bodies of the scripting calls

int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<int32_t>(kObjectInstanceIDOffset);
}

bool Object_DoesObjectWithInstanceIDExist(InstanceID id)
{
    if (id == kInstanceIDNone)
        return false;
    {
        // The inner block ends the lock before the persistent manager is asked, as in
        // InstanceIDToObjectThreadSafe.
        Mutex::AutoLock lock(s_InstanceIDMapLock);
        if (g_InstanceIDMap != nullptr && g_InstanceIDMap->Find(id) != nullptr)
            return true;
    }
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsObjectAvailableOnDisk(id);
}

// The object must not be null here or in the setter below.
int Object_GetHideFlags(const Object* object) { return object->GetHideFlags(); }
void Object_SetHideFlags(Object* object, int hideFlags) { object->SetHideFlags(hideFlags); }
