#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Jobs/JobGate.h"
#include "Tests/Runtime/Core/Jobs/IndicesRunOnce.h"
#include "Tests/Runtime/Core/Jobs/PollFor.h"

// A masked for-each's nodes are left in the workers' own slots: a node left
// for a worker that is busy or asleep must still be run by another thread,
// or its group never completes.

namespace job_claim_slots_tests
{
struct Tally
{
    std::atomic<int> runs[kJobMaskedForEachJobs] = {};
    std::atomic<int> combines{0};

    int IndicesNotRunOnce(int count) const { return ::IndicesNotRunOnce(runs, count); }
};

void CountIndex(void* data, unsigned index) { static_cast<Tally*>(data)->runs[index].fetch_add(1); }
void CountCombine(void* data) { static_cast<Tally*>(data)->combines.fetch_add(1); }
}

using namespace job_claim_slots_tests;

TEST(JobClaimSlots, ANodeLeftForABusyWorkerIsRunByAnotherAndTheGroupCompletes)
{
    // Two workers, one held in a gate job. Each for-each leaves a node in
    // every worker's slot, the busy one's too; the waiting thread does not
    // help, so only the free worker (spinning, or woken from sleep) can take
    // the busy worker's node. Losing it leaves the group running until the
    // time runs out. Cases: jobs 2, 3 and 64, pushed at once or queued,
    // scheduled at once or after the free worker fell asleep.
    JobQueue queue(2, 64 * 1024, -1, "Slot Jobs", "Slot Worker");
    JobGate gate;
    const JobFence gateFence = gate.HoldAWorker(queue);
    ASSERT_FALSE(gateFence.IsEmpty());
    struct Case
    {
        int jobs;
        int mode;
        double pause;
    };
    const Case cases[] = {{2, kJobModePushJobs, 0.0}, {3, kJobModePushJobs, 0.0}, {64, kJobModePushJobs, 0.0}, {2, kJobModeQueueGroup, 0.0},
                          {2, kJobModePushJobs, 0.01}, {3, kJobModeQueueGroup, 0.01}, {64, kJobModePushJobs, 0.01}};
    for (int round = 0; round < 20; ++round)
    {
        for (const Case& c : cases)
        {
            if (c.pause > 0.0)
                Thread::Sleep(c.pause);
            Tally tally;
            JobGroup* group = queue.CreateGroup(c.jobs, queue.GetRootGroup(), queue.GetRootVersion());
            queue.SetForEachJobs(group, &CountIndex, &tally, &CountCombine);
            const JobFence fence = queue.ScheduleGroup(group, c.mode);
            const bool done = PollFor(2.0, 0.0002, [&] { return queue.IsFenceDone(fence); });
            EXPECT_TRUE(done) << c.jobs << " jobs, mode " << c.mode << ", pause " << c.pause << ": a node was left unrun";
            if (!done)
                queue.WaitForFence(fence);
            EXPECT_EQ(tally.IndicesNotRunOnce(c.jobs), 0) << c.jobs << " jobs";
            EXPECT_EQ(tally.combines.load(), 1) << c.jobs << " jobs";
            if (!done)
                break;
        }
    }
    gate.open = true;
    queue.WaitForFence(gateFence);
    queue.Shutdown(2);
}

TEST(JobClaimSlots, AStopLeavesNoNodeInASlotAndDropsItsGroupWhole)
{
    // The only worker is held while a for-each leaves a node in its slot;
    // the immediate stop takes the node from the slot and drops the group
    // with it: the group runs in full or not at all.
    JobQueue queue(1, 64 * 1024, -1, "Slot Jobs", "Slot Worker");
    JobGate gate;
    ASSERT_FALSE(gate.HoldAWorker(queue).IsEmpty());
    Tally tally;
    JobGroup* group = queue.CreateGroup(2, queue.GetRootGroup(), queue.GetRootVersion());
    queue.SetForEachJobs(group, &CountIndex, &tally, &CountCombine);
    queue.ScheduleGroup(group, kJobModePushJobs);
    std::thread opener([&] {
        Thread::Sleep(0.02);
        gate.open = true;
    });
    queue.Shutdown(1);
    opener.join();
    const int ran = tally.runs[0].load() + tally.runs[1].load();
    EXPECT_TRUE(ran == 0 || (ran == 2 && tally.combines.load() == 1)) << ran << " of 2 jobs ran";
}
