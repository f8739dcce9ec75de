#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Jobs/IndicesRunOnce.h"
#include "Tests/Runtime/Core/Jobs/PollFor.h"

// How the jobs of one group are shared out among threads: every index once,
// the combine last, and the jobs of one for-each on several threads at once.

namespace
{
struct IndexTally
{
    explicit IndexTally(int count) : runs(new std::atomic<int>[static_cast<size_t>(count)]), count(count)
    {
        for (int i = 0; i < count; ++i)
            runs[i] = 0;
    }
    std::unique_ptr<std::atomic<int>[]> runs;
    int count;
    std::atomic<int> done{0};
    std::atomic<int> combines{0};
    std::atomic<int> doneSeenByCombine{-1};

    int IndicesNotRunOnce() const { return ::IndicesNotRunOnce(runs.get(), count); }
};

void TallyIndex(void* userData, unsigned index)
{
    IndexTally* tally = static_cast<IndexTally*>(userData);
    tally->runs[index].fetch_add(1);
    tally->done.fetch_add(1);
}

void TallyCombine(void* userData)
{
    IndexTally* tally = static_cast<IndexTally*>(userData);
    tally->doneSeenByCombine = tally->done.load();
    tally->combines.fetch_add(1);
}

// Jobs that return only once `size` of them run at the same time (or the
// time ran out): they pass only if the group's jobs reach several threads.
struct Rendezvous
{
    int size;
    std::atomic<int> arrived{0};
    std::atomic<int> met{0};
};

void MeetOthers(void* userData, unsigned)
{
    Rendezvous* rendezvous = static_cast<Rendezvous*>(userData);
    rendezvous->arrived.fetch_add(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rendezvous->arrived.load() < rendezvous->size && std::chrono::steady_clock::now() < deadline)
        Thread::Sleep(0.0002);
    if (rendezvous->arrived.load() >= rendezvous->size)
        rendezvous->met.fetch_add(1);
}
}

TEST(JobSharing, LargeForEachesFromManyThreadsRunEveryIndexOnceAndCombineLast)
{
    constexpr int kThreads = 4;
    constexpr int kCounts[] = {1, 2, 17, 63, 64, 65, 1000, 40000};
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int count : kCounts)
            {
                for (int mode : {kJobModePushJobs, kJobModeQueueGroup})
                {
                    IndexTally tally(count);
                    JobFence fence;
                    ScheduleJobForEach(fence, &TallyIndex, &tally, count, (t + count) % 2 == 0 ? &TallyCombine : nullptr, mode);
                    SyncFence(fence);
                    const bool combined = (t + count) % 2 == 0;
                    if (tally.IndicesNotRunOnce() != 0 || tally.combines.load() != (combined ? 1 : 0) ||
                        (combined && tally.doneSeenByCombine.load() != count))
                        failures.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(JobSharing, AForEachBehindADependencyRunsEveryIndexAfterIt)
{
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<int> firstDone{0};
        IndexTally tally(5000);
        struct Check
        {
            std::atomic<int>* firstDone;
            IndexTally* tally;
            std::atomic<int> early{0};
        } check{&firstDone, &tally};
        JobFence first, second;
        ScheduleJob(first, [](void* data) {
            Thread::Sleep(0.0002);
            static_cast<std::atomic<int>*>(data)->store(1);
        }, &firstDone, round % 2);
        ScheduleJobForEachDepends(second, [](void* data, unsigned index) {
            Check* c = static_cast<Check*>(data);
            if (c->firstDone->load() != 1)
                c->early.fetch_add(1);
            TallyIndex(c->tally, index);
        }, &check, 5000, first, nullptr, (round / 2) % 2);
        SyncFence(second);
        EXPECT_EQ(check.early.load(), 0) << "round " << round;
        EXPECT_EQ(tally.IndicesNotRunOnce(), 0) << "round " << round;
        SyncFence(first);
    }
}

TEST(JobSharing, TheJobsOfOneForEachRunOnSeveralThreadsAtOnce)
{
    // Three workers and the waiting thread: four jobs can meet only if the
    // group is handed on after each thread takes its first job.
    JobQueue queue(3, 64 * 1024, -1, "Sharing Jobs", "Sharing Worker");
    for (int mode : {kJobModePushJobs, kJobModeQueueGroup})
    {
        Rendezvous rendezvous{4};
        JobGroup* group = queue.CreateGroup(4, queue.GetRootGroup(), queue.GetRootVersion());
        queue.SetForEachJobs(group, &MeetOthers, &rendezvous, nullptr);
        const JobFence fence = queue.ScheduleGroup(group, mode);
        queue.WaitForFence(fence);
        EXPECT_EQ(rendezvous.met.load(), 4) << "mode " << mode;
    }
    queue.Shutdown(2);
}

TEST(JobSharing, WorkersThatSpunOrSleptPickUpWorkThatArrivesLater)
{
    // Gaps shorter and longer than a worker spins before it sleeps: either
    // way the next group runs in full.
    for (double gap : {0.0, 0.00002, 0.002, 0.02})
    {
        IndexTally tally(64);
        Thread::Sleep(gap);
        JobFence fence;
        ScheduleJobForEach(fence, &TallyIndex, &tally, 64, &TallyCombine, kJobModePushJobs);
        SyncFence(fence);
        EXPECT_EQ(tally.IndicesNotRunOnce(), 0) << "gap " << gap;
        EXPECT_EQ(tally.combines.load(), 1) << "gap " << gap;
    }
}

namespace
{
// Jobs that meet as above, each noting the place of the thread it ran on.
struct SlotNotes
{
    JobQueue* queue;
    Rendezvous rendezvous;
    std::atomic<uint32_t> slots[4];
};

void NoteSlotAndMeet(void* userData, unsigned index)
{
    SlotNotes* notes = static_cast<SlotNotes*>(userData);
    notes->slots[index] = notes->queue->ThreadSlot();
    MeetOthers(&notes->rendezvous, index);
}
}

TEST(JobSharing, EachWorkerHasAPlaceOfItsOwnAndAnyOtherThreadTheWorkerCount)
{
    // Four jobs that meet run on the three workers and the waiting thread at
    // once: their places are 0, 1 and 2 and, for the waiting thread, 3.
    JobQueue queue(3, 64 * 1024, -1, "Sharing Jobs", "Sharing Worker");
    SlotNotes notes{&queue, {4}, {}};
    for (std::atomic<uint32_t>& slot : notes.slots)
        slot = 99;
    JobGroup* group = queue.CreateGroup(4, queue.GetRootGroup(), queue.GetRootVersion());
    queue.SetForEachJobs(group, &NoteSlotAndMeet, &notes, nullptr);
    queue.WaitForFence(queue.ScheduleGroup(group, kJobModePushJobs));
    ASSERT_EQ(notes.rendezvous.met.load(), 4);
    uint32_t seen = 0;
    for (std::atomic<uint32_t>& slot : notes.slots)
    {
        ASSERT_LT(slot.load(), 4u);
        seen |= 1u << slot.load();
    }
    EXPECT_EQ(seen, 0xFu) << "one job on each place";
    EXPECT_EQ(queue.ThreadSlot(), 3u);
    queue.Shutdown(2);
    // The global queue answers the same through the system's call.
    EXPECT_EQ(GetJobWorkerIndex(), GetJobWorkerCount());
}

TEST(JobSharing, RoundsFromSeveralThreadsWithWorkersAsleepBetweenThemAllRun)
{
    // Each round waits without helping, so a wake-up that is lost leaves its
    // jobs unrun until the time runs out. In a round one to four threads
    // schedule after a pause around the time an idle worker spins before it
    // sleeps, so that wakes and sleeps cross; nobody schedules more until
    // the round is over, so no later wake-up covers for a lost one.
    JobQueue queue(3, 64 * 1024, -1, "Sharing Jobs", "Sharing Worker");
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<int> lost{0};
    std::atomic<int> wrong{0};
    std::atomic<int> arrived{0};
    auto waitForAll = [&](int round) {
        arrived.fetch_add(1);
        while (arrived.load() < (round + 1) * kThreads)
            std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                if (t <= round % kThreads && lost.load() == 0)
                {
                    Thread::Sleep(0.00008 * (round % 5 + t));
                    const int count = (round + t) % 2 == 0 ? 9 : 1000;
                    const bool combined = round % 3 == 0;
                    IndexTally tally(count);
                    JobGroup* group = queue.CreateGroup(count, queue.GetRootGroup(), queue.GetRootVersion());
                    queue.SetForEachJobs(group, &TallyIndex, &tally, combined ? &TallyCombine : nullptr);
                    // A queued group, too, is kicked only by the workers.
                    const JobFence fence = queue.ScheduleGroup(group, (round / 2) % 2 == 0 ? kJobModePushJobs : kJobModeQueueGroup);
                    if (!PollFor(2.0, 0.0002, [&] { return queue.IsFenceDone(fence); }))
                    {
                        lost.fetch_add(1);
                        queue.WaitForFence(fence);
                    }
                    if (tally.IndicesNotRunOnce() != 0 || tally.combines.load() != (combined ? 1 : 0))
                        wrong.fetch_add(1);
                }
                waitForAll(round);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lost.load(), 0) << "a round waited for a wake-up that never came";
    EXPECT_EQ(wrong.load(), 0);
    queue.Shutdown(2);
}

TEST(JobSharing, AForEachWithMoreJobsThanThreadsRunsThemAllAcrossTheThreadsAtOnce)
{
    // Nine jobs on three workers and the waiting thread: the first four meet,
    // so each thread held one at once; the other five run on whichever
    // thread is free first.
    JobQueue queue(3, 64 * 1024, -1, "Sharing Jobs", "Sharing Worker");
    for (int mode : {kJobModePushJobs, kJobModeQueueGroup})
    {
        struct Jobs
        {
            Rendezvous rendezvous{4};
            IndexTally tally{9};
            std::atomic<int> started{0};
        } jobs;
        JobGroup* group = queue.CreateGroup(9, queue.GetRootGroup(), queue.GetRootVersion());
        queue.SetForEachJobs(group, [](void* userData, unsigned index) {
            Jobs* j = static_cast<Jobs*>(userData);
            if (j->started.fetch_add(1) < 4)
                MeetOthers(&j->rendezvous, index);
            TallyIndex(&j->tally, index);
        }, &jobs, [](void* userData) { TallyCombine(&static_cast<Jobs*>(userData)->tally); });
        queue.WaitForFence(queue.ScheduleGroup(group, mode));
        EXPECT_EQ(jobs.rendezvous.met.load(), 4) << "mode " << mode;
        EXPECT_EQ(jobs.tally.IndicesNotRunOnce(), 0) << "mode " << mode;
        EXPECT_EQ(jobs.tally.combines.load(), 1) << "mode " << mode;
        EXPECT_EQ(jobs.tally.doneSeenByCombine.load(), 9) << "mode " << mode;
    }
    queue.Shutdown(2);
}
