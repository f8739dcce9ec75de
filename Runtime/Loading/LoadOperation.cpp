#include "Runtime/Loading/LoadOperation.h"

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Loading/LoadingClock.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadLimits.h"

namespace
{
// Classes whose objects are finished one by one on the main thread.
bool IsIntegratedOneByOne(const Object& object)
{
    return object.IsDerivedFrom(&NativeType::Texture) || object.IsDerivedFrom(&NativeType::Mesh) ||
           object.IsDerivedFrom(&NativeType::AudioClip) || object.IsDerivedFrom(&NativeType::AnimationClip);
}
}

LoadOperation::LoadOperation(MemoryLabel label)
    : PreloadManagerOperation(label), m_ObjectsToLoad(label), m_ObjectQueue(kLoadObjectQueueFirstBlock, kMemSerialization),
      m_UploadQueue(kLoadUploadQueueFirstBlock, kMemSerialization)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::OnObjectLoaded(Object& object, void* userData)
{
    LoadOperation& operation = *static_cast<LoadOperation*>(userData);
    AsyncUploadCommand* command = nullptr;
    uint32_t fence = 0;
    if (AsyncUploadManager::GetTextureUpload(object, command, fence))
        operation.m_UploadQueue.Push(PendingUploadEntry{command, fence, object.GetInstanceID(), 0});
    else if (IsIntegratedOneByOne(object))
        operation.m_ObjectQueue.Push(object.GetInstanceID());
}

void LoadOperation::InitializeProgress(LoadProgress& progress, float total)
{
    progress.output = &m_Progress;
    progress.scale = kLoadReadProgressShare;
    progress.total = total;
    progress.done = 0.0f;
    progress.listeners.push_back({&LoadOperation::OnObjectLoaded, this});
}

void LoadOperation::QueueObjectsAwaitingIntegration()
{
    dynamic_array<InstanceID> awaiting(kMemTempAlloc);
    GetPersistentManager().CollectLoadedObjects(awaiting);
    for (InstanceID id : awaiting)
        m_ObjectQueue.Push(id);
}

void LoadOperation::Perform()
{
    LoadProgress progress;
    InitializeProgress(progress, static_cast<float>(m_ObjectsToLoad.size()));
    GetPersistentManager().LoadObjects(m_ObjectsToLoad.data(), static_cast<int32_t>(m_ObjectsToLoad.size()), progress);
    QueueObjectsAwaitingIntegration();
    m_ObjectsToLoad.clear_dealloc();
    m_Progress = 1.0f;
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    if (m_UploadQueue.IsEmpty() && m_ObjectQueue.IsEmpty())
        return true;
    PersistentManager& manager = GetPersistentManager();
    const uint64_t start = GetLoadingTicks();
    while (WholeMillisecondsSince(start) < budgetMs)
    {
        PendingUploadEntry entry;
        if (!m_UploadQueue.Front(entry))
            break;
        if (!AsyncUploadManager::IsDone(entry.command, static_cast<uint32_t>(entry.fenceValue)) || !manager.GetIntegrationMutex().TryLock())
            return false;
        // Releases the integration lock.
        manager.IntegrateLoadedObject(entry.instanceID);
        m_UploadQueue.Pop();
    }
    while (WholeMillisecondsSince(start) < budgetMs)
    {
        InstanceID id;
        if (!m_ObjectQueue.Front(id))
            break;
        if (!manager.GetIntegrationMutex().TryLock())
            return false;
        manager.IntegrateLoadedObject(id);
        m_ObjectQueue.Pop();
    }
    return m_UploadQueue.IsEmpty() && m_ObjectQueue.IsEmpty();
}

void LoadOperation::IntegrateMainThread() { FreeQueues(); }

void LoadOperation::FreeQueues()
{
    m_ObjectQueue.FreeAll();
    m_UploadQueue.FreeAll();
}
