#include "Runtime/Core/Jobs/JobThreadRuns.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Jobs/JobSystem.h"

namespace
{
// Entries [next, end) of one thread's home range, on a line of its own.
struct alignas(64) HomeRange
{
    std::atomic<unsigned> next{0};
    unsigned end = 0;
};

constexpr unsigned kMaxHomes = 32;

struct ThreadRuns
{
    JobForEachFunc function;
    void* entries;
    unsigned perRun;
    unsigned homeCount;
    HomeRange homes[kMaxHomes];
};

// Takes runs from one home range until it is used up.
void TakeRunsFrom(ThreadRuns& runs, HomeRange& home)
{
    while (home.next.load(std::memory_order_relaxed) < home.end)
    {
        const unsigned begin = home.next.fetch_add(runs.perRun, std::memory_order_relaxed);
        if (begin >= home.end)
            return;
        const unsigned end = std::min(home.end, begin + runs.perRun);
        for (unsigned i = begin; i < end; ++i)
            runs.function(runs.entries, i);
    }
}

// The thread's own range first, then what is left of the others'.
void TakeRuns(ThreadRuns& runs)
{
    const unsigned own = static_cast<unsigned>(GetJobWorkerIndex()) % runs.homeCount;
    for (unsigned k = 0; k < runs.homeCount; ++k)
        TakeRunsFrom(runs, runs.homes[(own + k) % runs.homeCount]);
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
    // Each thread's home is the same slice of the entries every time (the
    // calling thread's the last), so that what an entry touches stays in
    // the cache of the processor that ran it the time before.
    ThreadRuns runs;
    runs.function = function;
    runs.entries = entries;
    runs.perRun = perRun;
    runs.homeCount = std::min(threads, kMaxHomes);
    for (unsigned h = 0; h < runs.homeCount; ++h)
    {
        runs.homes[h].next.store(static_cast<unsigned>(uint64_t(count) * h / runs.homeCount), std::memory_order_relaxed);
        runs.homes[h].end = static_cast<unsigned>(uint64_t(count) * (h + 1) / runs.homeCount);
    }
    JobFence fence;
    ScheduleJobForEach(fence, &ThreadRunJob, &runs, static_cast<int>(helpers));
    TakeRuns(runs);
    // A helper that starts now finds nothing left; one not started yet is
    // run here.
    SyncFence(fence);
}
