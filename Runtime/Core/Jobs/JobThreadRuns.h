#pragma once
#include "Runtime/Core/Jobs/JobTypes.h"

// Runs function(entries, i) for every i below count: on the job queue when
// there is one, in place otherwise, and returns once all have run.
//
// The calling thread and up to one job per worker each start on a slice
// of their own (the same slice every call, so an entry's data stays in the
// cache of the processor that ran it last time) and, that done, take what
// is left of the others' slices: a thread that comes late finds its slice
// taken, so on a busy machine the caller runs what the workers do not
// reach, and a thread taken off its processor holds up at most one small
// run of consecutive entries.
void RunAsThreadJobs(JobForEachFunc function, void* entries, unsigned count);
