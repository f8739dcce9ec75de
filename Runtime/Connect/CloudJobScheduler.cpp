#include "Runtime/Connect/CloudJobScheduler.h"

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace KestuEngine::CloudWebService
{
namespace
{
constexpr int kWorkerCount = 1;
constexpr size_t kWorkerTempAllocatorSize = 32768;
constexpr int kAnyProcessor = -1;
// Halfway between the scheduler's minimum and the creation priority.
constexpr int kBelowNormalPriority = 1;
// Workers finish the queued jobs before they leave.
constexpr int kQuitWhenIdle = 2;
} // namespace

bool CloudJobScheduler::Start()
{
    if (started)
        return false;
    JobQueue* made = KESTU_NEW(JobQueue, kMemCloudService)(kWorkerCount, kWorkerTempAllocatorSize, kAnyProcessor, "CloudJobScheduler", "Worker Thread");
    made->SetWorkerPriority(kBelowNormalPriority);
    {
        std::lock_guard<std::mutex> guard(queueLock);
        queue = made;
    }
    started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!started)
        return false;
    JobQueue* stopping = nullptr;
    {
        // A job scheduled before this point still runs: the workers finish
        // the queue before they leave.
        std::lock_guard<std::mutex> guard(queueLock);
        stopping = queue;
        queue = nullptr;
    }
    stopping->Shutdown(kQuitWhenIdle);
    KESTU_DELETE(stopping, kMemCloudService);
    started = false;
    return true;
}

bool CloudJobScheduler::Schedule(CloudJobFunction function, void* userData)
{
    std::lock_guard<std::mutex> guard(queueLock);
    if (queue == nullptr)
        return false;
    JobGroup* group = queue->CreateGroup(1, queue->GetRootGroup(), queue->GetRootVersion());
    queue->SetSingleJob(group, function, userData);
    queue->ScheduleGroup(group, kJobModeQueueGroup);
    return true;
}
} // namespace KestuEngine::CloudWebService
