/*
 * Converts between managed objects and instance IDs, one way through the native address the
 * managed object caches, the other through the engine's object lookup and the handle of the object
 * found.
 */
#include "Runtime/Scripting/Converters/StandIns/ScriptingObjectReferences.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/TransferFlags.h"

InstanceID ScriptingObjectGetInstanceID(ScriptingObjectPtr object)
{
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(object));
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr, int32_t transferFlags)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    // Flag bit 0 of the thread-safe lookup: the locked map, then the loading
    // thread's objects, never a load.
    const int lookupFlags = (transferFlags & kTransferResolveReferencesWithoutLoading) != 0 ? 1 : 0;
    const Object* object = Object::InstanceIDToObjectThreadSafe(instanceID, lookupFlags);
    // Null covers two cases here: no such engine object, or one whose handle resolves to nothing.
    return object != nullptr ? object->GetScriptingObjectHandle().Resolve() : nullptr;
}
