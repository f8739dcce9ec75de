/*
 * Plans how many ranges a harvest splits into and runs one callback per range, on the job queue
 * behind a fence or inline on the caller.
 */
#include "Runtime/Core/GameObjects/Transform/TransformJobs.h"

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobSystem.h"

static_assert(kMaxTransformHarvestJobs == kMaxParallelForJobs, "a harvest splits like any parallel-for");

namespace
{
// Any negative value means no override; 0 is a real one and plans for no workers.
int s_WorkerCountOverride = -1;
}

int GetTransformJobWorkerCount() { return s_WorkerCountOverride >= 0 ? s_WorkerCountOverride : GetJobWorkerCount(); }
void SetTransformJobWorkerCountOverride(int workers) { s_WorkerCountOverride = workers; }

uint32_t SplitTransformJobRanges(uint32_t total, JobRange (&ranges)[kMaxTransformHarvestJobs])
{
    // With 3 workers and 24 items this plans min(8, 24, 16) = 8 ranges of 3.
    const int jobs = CalculateJobCountForWorkers(GetTransformJobWorkerCount(), static_cast<int>(total), 1);
    return static_cast<uint32_t>(SplitIntoJobRangesForJobCount(ranges, static_cast<int>(total), jobs));
}

void RunTransformJobsAndWait(TransformJobFunction function, void* userData, uint32_t jobCount)
{
    // A single job gains nothing from the queue, since the caller would only wait for it.
    if (GetJobQueue() == nullptr || jobCount <= 1)
    {
        for (uint32_t i = 0; i < jobCount; ++i)
            function(userData, i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, function, userData, static_cast<int>(jobCount));
    SyncFence(fence);
}
