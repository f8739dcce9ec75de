#include "Runtime/Scripting/Converters/ScriptingObjectReferences.h"

#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/TransferFlags.h"

ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID instanceID, ScriptingClassPtr, int32_t transferFlags)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    if ((transferFlags & kTransferResolveReferencesWithoutLoading) == 0)
        return GetOrCreateScriptingWrapper(Object::InstanceIDToObjectThreadSafe(instanceID, 0));
    // While a file is read: the locked map, then the objects the reads have
    // made, else the object is made without being read. Never a load.
    IPersistentManager* manager = GetPersistentManagerInterface();
    Object* object = manager != nullptr ? manager->DereferenceOnLoadingThread(instanceID) : Object::InstanceIDToObjectThreadSafe(instanceID, 1);
    return GetOrCreateScriptingWrapper(object);
}
