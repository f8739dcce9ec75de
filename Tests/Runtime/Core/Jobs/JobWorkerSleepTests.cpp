#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <chrono>
#include <thread>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobWorkerSleep.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Jobs/PollFor.h"

namespace
{
// Polls the condition for up to five seconds.
template <typename Condition>
bool Eventually(Condition condition)
{
    return PollFor(5.0, 0.001, condition);
}

void CountJob(void* userData, unsigned) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }
}

TEST(JobWorkerSleep, AWakeAfterTheTicketIsNotLostAndASleeperIsWoken)
{
    JobWorkerSleep sleep;
    // Woken between the ticket and the sleep: the sleep returns at once.
    const uint32_t ticket = sleep.PrepareToSleep();
    sleep.Wake(1);
    sleep.Sleep(ticket);
    EXPECT_EQ(sleep.GetSleeperCount(), 0);

    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        sleep.Sleep(sleep.PrepareToSleep());
        woke = true;
    });
    ASSERT_TRUE(Eventually([&] { return sleep.GetSleeperCount() == 1; }));
    sleep.Wake(1);
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(sleep.GetSleeperCount(), 0);
}

// Workers with nothing to do end up asleep, and work pushed while they sleep
// is run by them: the test only looks at the fence, it never helps.
TEST(JobQueue, IdleWorkersSleepAndWakeForWorkPushedWhileTheySleep)
{
    JobQueue queue(3, 64 * 1024, -1, "Test Jobs", "Test Worker");
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(Eventually([&] { return queue.GetSleepingWorkerCount() == 3; })) << "round " << round;
        std::atomic<int> count{0};
        JobGroup* group = queue.CreateGroup(8, queue.GetRootGroup(), queue.GetRootVersion());
        queue.SetForEachJobs(group, &CountJob, &count, nullptr);
        const JobFence fence = queue.ScheduleGroup(group, round == 1 ? kJobModeQueueGroup : kJobModePushJobs);
        ASSERT_TRUE(Eventually([&] { return queue.IsFenceDone(fence); })) << "round " << round;
        EXPECT_EQ(count.load(), 8);
    }
    queue.Shutdown(2);
}

// A wake spent on a spinning worker would only put another worker to the
// work that the spinner takes anyway: each spinner spares one.
TEST(JobWorkerSleep, AWakeIsSparedForEachSpinningWorker)
{
    JobWorkerSleep sleep;
    const uint32_t ticket = sleep.PrepareToSleep();
    sleep.BeginSpin();
    sleep.Wake(1);
    EXPECT_EQ(sleep.PrepareToSleep(), ticket) << "a wake was spent with a spinner to take the work";
    sleep.CancelSleep();
    sleep.Wake(2);
    EXPECT_NE(sleep.PrepareToSleep(), ticket) << "one wake more than the spinners must reach a sleeper";
    sleep.CancelSleep();
    sleep.CancelSleep();

    // The spinner stopped: a wake reaches the sleeper again.
    sleep.EndSpin();
    const uint32_t later = sleep.PrepareToSleep();
    sleep.Wake(1);
    sleep.Sleep(later);
    EXPECT_EQ(sleep.GetSleeperCount(), 0);
}

// Workers are batch threads: a woken worker does not preempt the thread
// that scheduled its job.
TEST(JobQueue, WorkersRunAsBatchThreads)
{
    JobQueue queue(2, 64 * 1024, -1, "Test Jobs", "Test Worker");
    std::atomic<int> policy{-1};
    JobGroup* group = queue.CreateGroup(1, queue.GetRootGroup(), queue.GetRootVersion());
    queue.SetSingleJob(group, [](void* userData) { static_cast<std::atomic<int>*>(userData)->store(sched_getscheduler(0)); }, &policy);
    const JobFence fence = queue.ScheduleGroup(group, kJobModePushJobs);
    ASSERT_TRUE(Eventually([&] { return queue.IsFenceDone(fence); }));
    EXPECT_EQ(policy.load(), SCHED_BATCH);
    queue.Shutdown(2);
}
