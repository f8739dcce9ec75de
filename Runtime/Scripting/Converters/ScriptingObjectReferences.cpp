#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/TransferFlags.h"

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr, int32_t transferFlags)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    // Flag bit 0 of the thread-safe lookup: the locked map, then the loading
    // thread's objects, never a load; clear, a dereference that loads.
    const int lookupFlags = (transferFlags & kTransferResolveReferencesWithoutLoading) != 0 ? 1 : 0;
    return GetOrCreateScriptingWrapper(Object::InstanceIDToObjectThreadSafe(instanceID, lookupFlags));
}
