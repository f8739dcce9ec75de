/*
 * Splits one clean-up over the two halves PreloadManager runs: Perform goes to the persistent
 * manager if one exists, and IntegrateMainThread later calls the collector through a file-level
 * pointer that has no lock, so installing and calling both belong to the main thread.
 */
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Loading/PersistentManager.h"

namespace
{
UnloadUnusedAssetsFunction s_UnloadUnusedAssets = nullptr;
}

void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function)
{
    s_UnloadUnusedAssets = function;
}

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->UnloadUnusedSerializedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (s_UnloadUnusedAssets != nullptr)
        s_UnloadUnusedAssets(m_IncludeScriptReferences);
    // Set with or without a collector, so progress still ends at 1.
    m_Progress = 1.0f;
}

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssetsOperation(bool includeScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = KESTU_NEW(UnloadUnusedAssetsOperation, kMemDefault)(kMemDefault, includeScriptReferences);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
