/*
 * Forwards conversions between instance IDs and local references to the manager installed last.
 * The pointer is not owned: installing another leaves the old manager alive.
 */
#include "Runtime/Core/Objects/IPersistentManager.h"

namespace
{
IPersistentManager* s_PersistentManager = nullptr;
}

IPersistentManager* GetPersistentManagerInterface() { return s_PersistentManager; }
void SetPersistentManagerInterface(IPersistentManager* manager) { s_PersistentManager = manager; }

LocalReference InstanceIDToLocalReference(InstanceID instanceID)
{
    // With no manager installed the answer is {0, 0}.
    return s_PersistentManager != nullptr ? s_PersistentManager->InstanceIDToLocalReference(instanceID) : LocalReference{0, 0};
}

InstanceID LocalReferenceToInstanceID(const LocalReference& reference)
{
    return s_PersistentManager != nullptr ? s_PersistentManager->LocalReferenceToInstanceID(reference) : kInstanceIDNone;
}
