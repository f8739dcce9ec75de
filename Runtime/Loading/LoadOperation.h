#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Loading/ObjectIntegrationQueues.h"
#include "Runtime/Loading/PreloadManager.h"

struct LoadProgress;

// Reads a list of objects on the loading thread and lets the main thread
// integrate them one by one in time slices while reading goes on. Objects
// the loading thread read are handed over through two queues: textures whose
// upload still runs, and everything else that awaits integration.
class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(MemoryLabel label);
    ~LoadOperation() override;

    // Loading thread.
    void Perform() override;
    // Main thread: integrates queued objects while the budget lasts; true
    // when both queues are empty. Never waits for the loading thread: an
    // integration lock it holds ends the slice.
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    // Main thread: waits for the upload at the front of the upload queue.
    void CompletePendingUploads() override;

    // Filled by the creator before queuing.
    dynamic_array<InstanceID>& GetObjectsToLoad() { return m_ObjectsToLoad; }

protected:
    // A progress record over m_Progress: 0.9 once `total` objects are read,
    // each read object handed to QueueLoadedObjectForIntegration.
    void InitializeProgress(LoadProgress& progress, float total);
    // Loading thread: every object read and not yet integrated goes to the object queue.
    void QueueObjectsAwaitingIntegration();
    void QueueObject(InstanceID instanceID) { m_Queues.PushInstanceID(instanceID); }
    void FreeQueues() { m_Queues.FreeAll(); }
    // Main thread, before what was integrated is used: the loader's repairs
    // over the whole arrival (a transform that no game object took once all
    // were checked), which objects checked one at a time could not see.
    void RepairIntegratedObjects();

private:
    void NoteIntegrated(InstanceID instanceID);

    dynamic_array<InstanceID> m_ObjectsToLoad;
    ObjectIntegrationQueues m_Queues;
    // Every object the time slices integrated, for RepairIntegratedObjects.
    AwakeAfterLoadQueue m_Integrated;
};
