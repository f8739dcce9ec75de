#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Loading/PersistentManager.h"

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedSerializedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    // The collector of unused assets is not part of this build yet; the
    // files closed by Perform are all that is released.
    m_Progress = 1.0f;
}

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssetsOperation(bool includeScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = KESTU_NEW(UnloadUnusedAssetsOperation, kMemDefault)(kMemDefault, includeScriptReferences);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
