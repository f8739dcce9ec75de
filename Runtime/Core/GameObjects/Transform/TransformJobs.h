#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"

// The one seam between transform harvesting and the job system. Until the job
// queue is linked into the engine the jobs run inline, one after another, on
// the calling thread; the worker count only shapes how the work is split, so
// the split and the compaction after it behave as they will with workers.

struct TransformJobRange
{
    uint32_t start;
    uint32_t count;
};

using TransformJobFunction = void (*)(void* userData, uint32_t jobIndex);

// Worker threads the split plans for; 0 gives one job.
int GetTransformJobWorkerCount();
void SetTransformJobWorkerCount(int workers);

// Splits total items into at most min(2 x workers + 2, total, 16) ranges of
// ceil(total / jobs) items, the last one taking the remainder; one range
// without workers. Returns the range count (0 for no items).
uint32_t SplitTransformJobRanges(uint32_t total, TransformJobRange (&ranges)[kMaxTransformHarvestJobs]);

// Runs function(userData, i) for every i below jobCount and returns when all
// have finished. The function must be safe to run concurrently for distinct i.
void RunTransformJobsAndWait(TransformJobFunction function, void* userData, uint32_t jobCount);
