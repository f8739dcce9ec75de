#include "Runtime/Core/Jobs/JobThreadRuns.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
struct ThreadRuns
{
    JobForEachFunc function;
    void* entries;
    unsigned count;
    unsigned perRun;
    std::atomic<unsigned> next{0};
};

void TakeRuns(ThreadRuns& runs)
{
    for (;;)
    {
        const unsigned begin = runs.next.fetch_add(runs.perRun, std::memory_order_relaxed);
        if (begin >= runs.count)
            return;
        const unsigned end = std::min(runs.count, begin + runs.perRun);
        for (unsigned i = begin; i < end; ++i)
            runs.function(runs.entries, i);
    }
}

void ThreadRunJob(void* data, unsigned) { TakeRuns(*static_cast<ThreadRuns*>(data)); }
} // namespace

void RunAsThreadJobs(JobForEachFunc function, void* entries, unsigned count)
{
    if (count == 0)
        return;
    const unsigned threads = GetJobQueue() != nullptr ? static_cast<unsigned>(GetJobWorkerCount()) + 1 : 1;
    // Four runs a thread: small enough that the threads end together.
    const unsigned perRun = std::max(1u, count / (4 * threads));
    const unsigned helpers = std::min(threads - 1, (count + perRun - 1) / perRun - 1);
    if (helpers == 0)
    {
        for (unsigned i = 0; i < count; ++i)
            function(entries, i);
        return;
    }
    ThreadRuns runs{function, entries, count, perRun};
    JobFence fence;
    ScheduleJobForEach(fence, &ThreadRunJob, &runs, static_cast<int>(helpers));
    TakeRuns(runs);
    // A helper that starts now finds nothing left; one not started yet is
    // run here.
    SyncFence(fence);
}
