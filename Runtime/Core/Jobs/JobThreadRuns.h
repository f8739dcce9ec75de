#pragma once
#include "Runtime/Core/Jobs/JobTypes.h"

// Runs function(entries, i) for every i below count: on the job queue when
// there is one, in place otherwise, and returns once all have run.
//
// The calling thread and up to one job per worker take small runs of
// consecutive entries from a shared counter until none is left: a round
// costs one hand-over per worker, and a thread that comes late finds
// nothing left, so on a busy machine the caller runs what the workers do
// not reach, and a thread taken off its processor holds up at most its run.
void RunAsThreadJobs(JobForEachFunc function, void* entries, unsigned count);
