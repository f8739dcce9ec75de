/*
 * Carries objects from the loading thread to the main thread through two queues. Perform reads the
 * listed objects, while a listener queues running uploads and early asset types as they arrive;
 * afterwards whatever still awaits integration is queued by ID. IntegrateTimeSliced drains the
 * uploads first, then the IDs, and notes each integrated object in m_Integrated.
 * IntegrateMainThread repairs over that record and frees the queues, so Perform must have finished
 * by then.
 */
#include "Runtime/Loading/LoadOperation.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Loading/LoadedObjectChecks.h"
#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/Loading/LoadingHooks.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadLimits.h"

LoadOperation::LoadOperation(MemoryLabel label) : PreloadManagerOperation(label), m_ObjectsToLoad(label), m_Integrated(label) {}

LoadOperation::~LoadOperation() = default;

void LoadOperation::InitializeProgress(LoadProgress& progress, float total)
{
    progress.output = &m_Progress;
    progress.scale = kLoadReadProgressShare;
    progress.total = total;
    progress.done = 0.0f;
    // The listener keeps a pointer to m_Queues, so the progress record must not outlive this
    // operation.
    progress.listeners.push_back({&QueueLoadedObjectForIntegration, &m_Queues});
}

void LoadOperation::QueueObjectsAwaitingIntegration()
{
    dynamic_array<InstanceID> awaiting(kMemTempAlloc);
    GetPersistentManager().CollectLoadedObjects(awaiting);
    for (InstanceID id : awaiting)
        m_Queues.PushInstanceID(id);
}

void LoadOperation::Perform()
{
    LoadProgress progress;
    InitializeProgress(progress, static_cast<float>(m_ObjectsToLoad.size()));
    GetPersistentManager().LoadObjects(m_ObjectsToLoad.data(), static_cast<int32_t>(m_ObjectsToLoad.size()), progress);
    QueueObjectsAwaitingIntegration();
    m_ObjectsToLoad.clear_dealloc();
    // Reading alone ends at 0.9; the last tenth is added once everything is queued.
    m_Progress = 1.0f;
}

void LoadOperation::NoteIntegrated(InstanceID instanceID)
{
    // Looked up again: its own check may have destroyed it. An ID queued
    // twice is integrated (and noted) once.
    if (Object* object = Object::IDToPointer(instanceID))
        m_Integrated.Add(*object, instanceID, object->GetTypeRecord());
}

void LoadOperation::RepairIntegratedObjects()
{
    m_Integrated.RepairAfterChecks();
    m_Integrated.Clear();
}

// An entry is popped only after its integration, so a slice that ends on a running upload or a
// held lock finds it at the front again. The budget is checked between objects: one slow object
// can overrun it.
bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    if (m_Queues.IsEmpty())
        return true;
    PersistentManager& manager = GetPersistentManager();
    const uint64_t start = GetLoadingTicks();
    while (WholeMillisecondsSince(start) < budgetMs)
    {
        IntegrationUploadEntry entry;
        if (!m_Queues.uploads.Front(entry))
            break;
        // Entries exist only where the upload hooks put them.
        if (!GetTextureUploadHooks().isDone(entry.command, entry.ticket) || !manager.GetIntegrationMutex().TryLock())
            return false;
        // Releases the integration lock.
        if (manager.IntegrateLoadedObject(entry.instanceID) != nullptr)
            NoteIntegrated(entry.instanceID);
        m_Queues.uploads.Pop();
    }
    while (WholeMillisecondsSince(start) < budgetMs)
    {
        InstanceID id;
        if (!m_Queues.instanceIDs.Front(id))
            break;
        // Taken anew for each object, because IntegrateLoadedObject releases it.
        if (!manager.GetIntegrationMutex().TryLock())
            return false;
        if (manager.IntegrateLoadedObject(id) != nullptr)
            NoteIntegrated(id);
        m_Queues.instanceIDs.Pop();
    }
    return m_Queues.IsEmpty();
}

void LoadOperation::CompletePendingUploads()
{
    IntegrationUploadEntry entry;
    // The entry stays queued; a later slice integrates and pops it.
    if (m_Queues.uploads.Front(entry))
        GetTextureUploadHooks().complete(entry.command, entry.ticket);
}

void LoadOperation::IntegrateMainThread()
{
    RepairIntegratedObjects();
    FreeQueues();
}
