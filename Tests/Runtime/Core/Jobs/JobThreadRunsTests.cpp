#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Jobs/JobThreadRuns.h"
#include "Tests/Runtime/Core/Jobs/JobGate.h"

namespace thread_run_jobs
{
struct Counts
{
    std::vector<int> runs;
    std::vector<int> workers; // the thread slot each entry ran on
};

void CountEntry(void* data, unsigned index)
{
    Counts& counts = *static_cast<Counts*>(data);
    ++counts.runs[index];
    counts.workers[index] = GetJobWorkerIndex();
}

// The suite runs with a job system: a test that starts without one takes it
// down and makes it again on the way out, whatever the test's outcome.
struct WithoutTheSuitesJobSystem
{
    WithoutTheSuitesJobSystem() { DestroyJobSystem(); }
    ~WithoutTheSuitesJobSystem() { CreateJobSystem(); }
};

void RecordOrder(void* data, unsigned index) { static_cast<std::vector<unsigned>*>(data)->push_back(index); }
} // namespace thread_run_jobs

using namespace thread_run_jobs;

// Every entry runs once, on whichever thread took its run, and what it wrote
// is there on return: without a queue, and with fewer and more runs than
// threads.
TEST(ThreadRunJobs, EveryEntryRunsOnceWithAnyWorkerCount)
{
    const WithoutTheSuitesJobSystem withoutQueue;
    ASSERT_EQ(GetJobQueue(), nullptr);
    for (const int workers : {0, 1, 4})
    {
        if (workers > 0)
            CreateJobSystemWithWorkers(workers);
        for (const unsigned count : {0u, 1u, 2u, 3u, 7u, 17u, 64u, 65u, 100u, 1000u})
        {
            for (int round = 0; round < 3; ++round)
            {
                Counts counts;
                counts.runs.assign(count, 0);
                counts.workers.assign(count, -1);
                RunAsThreadJobs(&CountEntry, &counts, count);
                for (unsigned i = 0; i < count; ++i)
                    ASSERT_EQ(counts.runs[i], 1) << "entry " << i << " of " << count << " on " << workers << " workers";
                if (workers == 0)
                {
                    for (unsigned i = 0; i < count; ++i)
                        ASSERT_EQ(counts.workers[i], 0) << "in place, on the calling thread";
                }
            }
        }
        if (workers > 0)
            DestroyJobSystem();
    }
}

// Each thread starts on its own slice of the entries, the calling thread on
// the last, and takes what is left of the others' after: with the one
// worker held, the caller runs its half and then the worker's.
TEST(ThreadRunJobs, TheCallerStartsOnItsOwnSliceAndThenTakesTheRest)
{
    const WithoutTheSuitesJobSystem withoutQueue;
    CreateJobSystemWithWorkers(1);
    JobGate gate;
    JobFence held = gate.HoldAWorker(*GetJobQueue());
    ASSERT_FALSE(held.IsEmpty());
    std::vector<unsigned> order;
    RunAsThreadJobs(&RecordOrder, &order, 10);
    gate.open = true;
    SyncFence(held);
    EXPECT_EQ(order, (std::vector<unsigned>{5, 6, 7, 8, 9, 0, 1, 2, 3, 4}));
    DestroyJobSystem();
}
