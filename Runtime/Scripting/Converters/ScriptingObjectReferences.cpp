#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scripting/ScriptingObjectHandle.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/TransferFlags.h"

namespace
{
// A cell waiting for the script instance of an object its load reads later.
// The strong handle keeps the cell's owner alive (and, the collector never
// moving objects, in place).
struct DeferredReference
{
    ScriptingObjectHandle owner;
    size_t offset;
    InstanceID target;
    ScriptingClassPtr elementClass;
};

void StoreCell(void* cell, ScriptingObjectPtr value) { std::memcpy(cell, &value, sizeof(value)); }

// A reference read from a file may name an object of any class: a field or
// element only ever holds an instance of its own class (or one derived from
// it), as the scripts' language guarantees; any other reads as none.
ScriptingObjectPtr OfElementClass(ScriptingObjectPtr value, ScriptingClassPtr elementClass)
{
    if (value == nullptr || elementClass == nullptr || ScriptingClassIsSubclassOf(ScriptingObjectGetClass(value), elementClass))
        return value;
    return nullptr;
}

// On the reading thread, once the batch is read: nothing of it has been
// handed out yet, so the owner is still the reader's alone.
void FillDeferredReference(void* data)
{
    DeferredReference* entry = static_cast<DeferredReference*>(data);
    if (ScriptingObjectPtr value = OfElementClass(GetOrCreateScriptingWrapper(Object::InstanceIDToObjectThreadSafe(entry->target, 1)),
                                                  entry->elementClass))
        StoreCell(reinterpret_cast<char*>(entry->owner.Resolve()) + entry->offset, value);
    entry->owner.Release();
    KESTU_DELETE(entry, kMemSerialization);
}

Object* ObjectFromInstanceID(InstanceID instanceID, int32_t transferFlags)
{
    if ((transferFlags & kTransferResolveReferencesWithoutLoading) == 0)
        return Object::InstanceIDToObjectThreadSafe(instanceID, 0);
    // While a file is read: the locked map, then the objects the reads have
    // made, else the object is made without being read. Never a load.
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->DereferenceOnLoadingThread(instanceID) : Object::InstanceIDToObjectThreadSafe(instanceID, 1);
}
} // namespace

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr, int32_t transferFlags)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    return GetOrCreateScriptingWrapper(ObjectFromInstanceID(instanceID, transferFlags));
}

void StoreScriptingObjectFromInstanceID(ScriptingObjectPtr owner, void* cell, InstanceID instanceID, ScriptingClassPtr elementClass,
                                        int32_t transferFlags)
{
    Object* object = instanceID != kInstanceIDNone ? ObjectFromInstanceID(instanceID, transferFlags) : nullptr;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    ScriptingObjectPtr value = OfElementClass(wrapper, elementClass);
    StoreCell(cell, value);
    if (wrapper != nullptr && value == nullptr)
        return;
    if (value != nullptr || object == nullptr || owner == nullptr || !object->IsScriptBacked() ||
        (transferFlags & kTransferResolveReferencesWithoutLoading) == 0)
        return;
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (manager == nullptr)
        return;
    DeferredReference* entry = KESTU_NEW(DeferredReference, kMemSerialization)();
    entry->owner.AcquireStrong(owner);
    entry->offset = static_cast<size_t>(static_cast<char*>(cell) - reinterpret_cast<char*>(owner));
    entry->target = instanceID;
    entry->elementClass = elementClass;
    if (manager->DeferUntilBatchRead(&FillDeferredReference, entry))
        return;
    entry->owner.Release();
    KESTU_DELETE(entry, kMemSerialization);
}
