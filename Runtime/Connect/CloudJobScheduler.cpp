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
    queue = KESTU_NEW(JobQueue, kMemCloudService)(kWorkerCount, kWorkerTempAllocatorSize, kAnyProcessor, "CloudJobScheduler", "Worker Thread");
    queue->SetWorkerPriority(kBelowNormalPriority);
    started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!started)
        return false;
    JobQueue* stopping = queue;
    queue = nullptr;
    stopping->Shutdown(kQuitWhenIdle);
    KESTU_DELETE(stopping, kMemCloudService);
    started = false;
    return true;
}

bool CloudJobScheduler::Schedule(CloudJobFunction function, void* userData)
{
    JobGroup* group = queue->CreateGroup(1, queue->GetRootGroup(), queue->GetRootVersion());
    queue->SetSingleJob(group, function, userData);
    queue->ScheduleGroup(group, kJobModeQueueGroup);
    return true;
}
} // namespace KestuEngine::CloudWebService
