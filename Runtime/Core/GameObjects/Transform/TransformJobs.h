#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/Jobs/JobTypes.h"

// The one seam between transform harvesting and the job system: the split
// of queued hierarchies into job ranges, and running the range jobs on the
// global job queue's workers while the caller waits. Without a job queue the
// jobs run inline, one after another, on the calling thread.

using TransformJobFunction = void (*)(void* userData, unsigned jobIndex);

// The worker count the split plans for: the job queue's, unless overridden
// (tests pin it; -1 removes the override).
int GetTransformJobWorkerCount();
void SetTransformJobWorkerCountOverride(int workers);

// Splits total items into at most min(2 x workers + 2, total, 16) ranges of
// ceil(total / jobs) items, the last one taking the remainder; one range
// without workers. Returns the range count (0 for no items).
uint32_t SplitTransformJobRanges(uint32_t total, JobRange (&ranges)[kMaxTransformHarvestJobs]);

// Runs function(userData, i) for every i below jobCount and returns when all
// have finished. The function must be safe to run concurrently for distinct i.
void RunTransformJobsAndWait(TransformJobFunction function, void* userData, uint32_t jobCount);
