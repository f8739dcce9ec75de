#include "Runtime/Core/GameObjects/Transform/TransformJobs.h"

#include "Runtime/Core/Math/FloatMath.h"

namespace
{
int s_WorkerCount = 0;
}

int GetTransformJobWorkerCount() { return s_WorkerCount; }
void SetTransformJobWorkerCount(int workers) { s_WorkerCount = workers < 0 ? 0 : workers; }

uint32_t SplitTransformJobRanges(uint32_t total, TransformJobRange (&ranges)[kMaxTransformHarvestJobs])
{
    if (total == 0)
        return 0;
    uint32_t jobs = 1;
    if (s_WorkerCount > 0)
        jobs = Min<uint32_t>(Min<uint32_t>(2u * static_cast<uint32_t>(s_WorkerCount) + 2u, total), kMaxTransformHarvestJobs);
    const uint32_t perJob = (total + jobs - 1) / jobs;
    uint32_t count = 0;
    for (uint32_t start = 0; start < total; start += perJob)
        ranges[count++] = {start, Min(perJob, total - start)};
    return count;
}

void RunTransformJobsAndWait(TransformJobFunction function, void* userData, uint32_t jobCount)
{
    for (uint32_t i = 0; i < jobCount; ++i)
        function(userData, i);
}
