#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Jobs/JobGate.h"
#include "Tests/Runtime/Core/Jobs/IndicesRunOnce.h"

// A thread's claim blocks serve a new for-each only once the one they served
// is complete: reused early, a running for-each's mask and nodes would be
// rewritten under it, and its jobs run twice or never.

namespace job_claim_blocks_tests
{
struct HeldTally
{
    std::atomic<bool>* open = nullptr;
    std::atomic<int> runs[kJobMaskedForEachJobs] = {};
    std::atomic<int> combines{0};
    int count = 0;

    int IndicesNotRunOnce() const { return ::IndicesNotRunOnce(runs, count); }
};

void RunHeldIndex(void* data, unsigned index)
{
    HeldTally* tally = static_cast<HeldTally*>(data);
    while (tally->open != nullptr && !tally->open->load())
        Thread::Sleep(0.0002);
    tally->runs[index].fetch_add(1);
}

void CountHeldCombine(void* data) { static_cast<HeldTally*>(data)->combines.fetch_add(1); }
}

using namespace job_claim_blocks_tests;

TEST(JobClaimBlocks, ForEachesNotRunYetKeepTheirNodesWhileTheThreadSchedulesMore)
{
    // Per round the only worker is held in a gate job while this thread
    // schedules for-eachs of every size, more than it keeps blocks for, so
    // that none has run when the next is set up; then the gate opens and all
    // are waited for, newest first. A second worker-less case holds the
    // first for-each's own jobs instead, so that it is running meanwhile.
    const int counts[] = {4, 1, 7, 64, 2, 33};
    constexpr int kForEaches = sizeof(counts) / sizeof(counts[0]);
    for (int workers : {1, 3})
    {
        JobQueue queue(workers, 64 * 1024, -1, "Block Jobs", "Block Worker");
        for (int round = 0; round < 30; ++round)
        {
            JobGate gate;
            const JobFence gateFence = workers == 1 ? gate.HoldAWorker(queue) : JobFence();
            ASSERT_EQ(gateFence.IsEmpty(), workers != 1);
            std::vector<HeldTally> tallies(kForEaches);
            std::vector<JobFence> fences;
            for (int i = 0; i < kForEaches; ++i)
            {
                tallies[i].count = counts[i];
                tallies[i].open = workers != 1 && i == 0 ? &gate.open : nullptr;
                JobGroup* group = queue.CreateGroup(counts[i], queue.GetRootGroup(), queue.GetRootVersion());
                queue.SetForEachJobs(group, &RunHeldIndex, &tallies[i], &CountHeldCombine);
                fences.push_back(queue.ScheduleGroup(group, (round + i) % 2 == 0 ? kJobModePushJobs : kJobModeQueueGroup));
            }
            gate.open = true;
            queue.WaitForFence(gateFence);
            for (int i = kForEaches - 1; i >= 0; --i)
                queue.WaitForFence(fences[static_cast<size_t>(i)]);
            for (int i = 0; i < kForEaches; ++i)
            {
                EXPECT_EQ(tallies[i].IndicesNotRunOnce(), 0) << workers << " workers, round " << round << ", for-each " << i;
                EXPECT_EQ(tallies[i].combines.load(), 1) << workers << " workers, round " << round << ", for-each " << i;
            }
        }
        queue.Shutdown(2);
    }
}
