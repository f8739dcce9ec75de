/*
 * Holds the installed persistent manager as a plain pointer, which it does not own, and forwards
 * both reference conversions to it. Each conversion tests the pointer first, so both can be called
 * before a manager is installed.
 */
#include "Runtime/Core/Objects/StandIns/PersistentManager.h"

namespace
{
PersistentManager* s_PersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr() { return s_PersistentManager; }
void SetPersistentManager(PersistentManager* manager) { s_PersistentManager = manager; }

LocalReference InstanceIDToLocalReference(InstanceID instanceID)
{
    return s_PersistentManager != nullptr ? s_PersistentManager->InstanceIDToLocalReference(instanceID) : LocalReference{0, 0};
}

InstanceID LocalReferenceToInstanceID(const LocalReference& reference)
{
    return s_PersistentManager != nullptr ? s_PersistentManager->LocalReferenceToInstanceID(reference) : kInstanceIDNone;
}
