/*
 * Tests the job system at two levels: through its process-wide functions, and through private
 * queues whose only worker can be held in a gate job so that the outcome does not depend on
 * timing. Jobs report into atomics and records on the test's own stack, so a test syncs its fences
 * or shuts its queue down before it reads them and before they go out of scope. The remaining
 * tests check plain arithmetic on one thread: how many workers and jobs to use, and how items are
 * cut into ranges and blocks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobRangeBlocks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Threads/Thread.h"
#include "PlatformLayer/Foundation/ProcessorCount.h"
#include "Tests/Runtime/Core/Jobs/JobGate.h"

namespace
{
void CountJob(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

// What a for-each did, written by its jobs from several threads at once, hence the atomics.
// jobsSeenByCombine starts at -1 to tell a combine that never ran from one that ran before every
// job and saw 0.
struct ForEachRecord
{
    std::atomic<int> jobs{0};
    std::atomic<int> combines{0};
    std::atomic<int> jobsSeenByCombine{-1};
    // Catches what the job count alone would miss: for indices 0 to 4 the sum is 10, but running 1
    // twice and 2 never still counts 5 jobs and sums to 9.
    std::atomic<unsigned> indexSum{0};
};

void RecordIndex(void* userData, unsigned index)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    record->indexSum += index;
    record->jobs++;
}

void RecordCombine(void* userData)
{
    ForEachRecord* record = static_cast<ForEachRecord*>(userData);
    // The count is copied at the moment the combine runs, so a combine that came ahead of the last
    // job leaves a number below the job count for the test to find.
    record->jobsSeenByCombine = record->jobs.load();
    record->combines++;
}

// A private queue with one worker that a gate job keeps busy, so that the
// test decides what the waiting thread finds.
class BlockedQueue
{
public:
    // The gate job keeps a pointer to m_Gate, so it is scheduled in the body, after all members
    // exist. The call returns once the worker sits in the gate, or with an empty fence after five
    // seconds.
    BlockedQueue() : m_Queue(1, 64 * 1024, -1, "Test Jobs", "Test Worker") { m_GateFence = m_Gate.HoldAWorker(m_Queue); }
    ~BlockedQueue()
    {
        // Opening comes first: the gate job loops until the flag is set, so waiting on its fence
        // before that would never end. The wait also has to finish before the members go, since
        // m_Gate is destroyed ahead of m_Queue.
        Open();
        m_Queue.WaitForFence(m_GateFence);
        m_Queue.Shutdown(2);
    }
    // Only sets a flag, so it may be called from a job as well as from the test, and again by the
    // destructor.
    void Open() { m_Gate.open = true; }
    const JobFence& Gate() const { return m_GateFence; }
    JobQueue& operator*() { return m_Queue; }
    JobQueue* operator->() { return &m_Queue; }

private:
    JobQueue m_Queue;
    JobGate m_Gate;
    JobFence m_GateFence;
};
}

TEST(JobSystem, WorkerCountIsOneFewerThanTheProcessorsWithinOneTo128)
{
    // One processor would leave 0 workers, which is raised to 1; 500 would give 499, which is cut
    // to 128.
    EXPECT_EQ(CalculateJobWorkerCount(1), 1);
    EXPECT_EQ(CalculateJobWorkerCount(2), 1);
    EXPECT_EQ(CalculateJobWorkerCount(8), 7);
    EXPECT_EQ(CalculateJobWorkerCount(500), 128);
    EXPECT_GE(GetJobWorkerCount(), 1);
    // Sized from the processors the process may run on, not the machine's.
    EXPECT_EQ(GetJobWorkerCount(), CalculateJobWorkerCount(AvailableProcessorCount()));
}

TEST(JobSystem, ParallelForSizingFollowsWorkersAndMinimumPerJob)
{
    EXPECT_EQ(CalculateJobCountForWorkers(3, 1000, 1), 8);
    EXPECT_EQ(CalculateJobCountForWorkers(10, 1000, 1), 16);
    // Ten items at no fewer than 4 per job give 3 jobs, not 2: the remainder gets a job of its
    // own, as in the 4, 4, 2 split below.
    EXPECT_EQ(CalculateJobCountForWorkers(3, 10, 4), 3);
    EXPECT_EQ(CalculateJobCountForWorkers(0, 1000, 1), 1);

    JobRange ranges[kMaxParallelForJobs];
    // An assertion, not an expectation, because the checks after it read ranges[0] to ranges[2],
    // which are filled only if three ranges were made.
    ASSERT_EQ(SplitIntoJobRangesForJobCount(ranges, 10, 3), 3);
    EXPECT_EQ(ranges[0].start, 0u);
    EXPECT_EQ(ranges[0].count, 4u);
    EXPECT_EQ(ranges[1].start, 4u);
    EXPECT_EQ(ranges[1].count, 4u);
    EXPECT_EQ(ranges[2].start, 8u);
    EXPECT_EQ(ranges[2].count, 2u);
    EXPECT_EQ(ranges[2].jobCount, 3u);
    EXPECT_EQ(SplitIntoJobRangesForJobCount(ranges, 0, 3), 0);
    // Fewer items than jobs: every range holds one.
    EXPECT_EQ(SplitIntoJobRangesForJobCount(ranges, 2, 5), 2);
}

TEST(JobSystem, AForEachOfNothingLeavesTheFenceEmptyAndNeverCombines)
{
    ForEachRecord record;
    JobFence fence;
    ScheduleJobForEach(fence, &RecordIndex, &record, 0, &RecordCombine);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsFenceDone(fence));
    SyncFence(fence);
    EXPECT_EQ(record.combines.load(), 0);
}

TEST(JobSystem, CombineRunsOnceAfterEveryJobAndBeforeTheFenceIsDone)
{
    for (int mode : {kJobModeQueueGroup, kJobModePushJobs})
    {
        ForEachRecord record;
        JobFence fence;
        ScheduleJobForEach(fence, &RecordIndex, &record, 5, &RecordCombine, mode);
        // The fence is kept so that the next line asks about the finished group itself. SyncFence
        // would empty it, and an empty fence counts as done whatever the group did.
        SyncFenceNoClear(fence);
        EXPECT_TRUE(IsFenceDone(fence));
        EXPECT_EQ(record.jobs.load(), 5);
        EXPECT_EQ(record.indexSum.load(), 0u + 1 + 2 + 3 + 4);
        EXPECT_EQ(record.combines.load(), 1);
        EXPECT_EQ(record.jobsSeenByCombine.load(), 5);
        SyncFence(fence);
        EXPECT_TRUE(fence.IsEmpty());
        SyncFence(fence); // a cleared fence returns at once
    }
}

TEST(JobSystem, MultipleJobsEachRunOnce)
{
    std::atomic<int> a{0}, b{0}, c{0};
    // The same function with the same data is listed twice and must count as two jobs, so a ends
    // at 2.
    const JobDescription jobs[] = {{&CountJob, &a}, {&CountJob, &b}, {&CountJob, &c}, {&CountJob, &a}};
    JobFence fence;
    ScheduleMultipleJobs(fence, jobs, 4, kJobModePushJobs);
    SyncFence(fence);
    EXPECT_EQ(a.load(), 2);
    EXPECT_EQ(b.load(), 1);
    EXPECT_EQ(c.load(), 1);
    JobFence untouched;
    ScheduleMultipleJobs(untouched, jobs, 0);
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST(JobSystem, ADependentJobStartsOnlyAfterItsDependencyCompletes)
{
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<int> firstDone{0};
        // Stays -1 if the dependent job never ran and becomes 0 if it ran too early; only 1
        // passes.
        std::atomic<int> sawFirstDone{-1};
        struct Context
        {
            std::atomic<int>* firstDone;
            std::atomic<int>* sawFirstDone;
        } context{&firstDone, &sawFirstDone};
        JobFence first, second;
        ScheduleJob(first, [](void* data) {
            // Holds the first job back for a moment, so that a dependent job that ignored its
            // dependency would have time to read 0.
            Thread::Sleep(0.0002);
            static_cast<Context*>(data)->firstDone->store(1);
        }, &context, round % 2);
        ScheduleJobDepends(second, [](void* data) {
            Context* c = static_cast<Context*>(data);
            c->sawFirstDone->store(c->firstDone->load());
        }, &context, first, round % 2);
        SyncFence(second);
        EXPECT_EQ(sawFirstDone.load(), 1) << "round " << round;
        SyncFence(first);
    }
}

TEST(JobQueue, WaitingOnAQueuedGroupNobodyTookRunsItsFirstJobOnTheWaitingThread)
{
    BlockedQueue queue;
    std::atomic<ThreadId> ranOn{0};
    JobGroup* group = queue->CreateGroup(1, queue->GetRootGroup(), queue->GetRootVersion());
    queue->SetSingleJob(group, [](void* data) { static_cast<std::atomic<ThreadId>*>(data)->store(Thread::GetCurrentThreadID()); }, &ranOn);
    const JobFence fence = queue->ScheduleGroup(group, kJobModeQueueGroup);
    // Nobody can have run it yet: the only worker is in the gate and this thread has not begun to
    // wait.
    EXPECT_FALSE(queue->IsFenceDone(fence));
    queue->WaitForFence(fence);
    EXPECT_TRUE(queue->IsFenceDone(fence));
    EXPECT_EQ(ranOn.load(), Thread::GetCurrentThreadID());
}

TEST(JobQueue, AThreadWaitingOnARunningGroupRunsTheGroupsQueuedBehindIt)
{
    // The gate runs on the only worker until the queued group opens it: the
    // wait for the gate returns only if the waiting thread runs that group.
    BlockedQueue queue;
    struct Opener
    {
        BlockedQueue* queue;
        std::atomic<ThreadId> ranOn{0};
    } opener{&queue};
    JobGroup* group = queue->CreateGroup(1, queue->GetRootGroup(), queue->GetRootVersion());
    queue->SetSingleJob(group, [](void* data) {
        Opener* opener = static_cast<Opener*>(data);
        // The thread is noted before the gate opens, because from then on the wait for the gate
        // may return and the test may read it.
        opener->ranOn.store(Thread::GetCurrentThreadID());
        opener->queue->Open();
    }, &opener);
    const JobFence queued = queue->ScheduleGroup(group, kJobModeQueueGroup);
    queue->WaitForFence(queue.Gate());
    EXPECT_TRUE(queue->IsFenceDone(queue.Gate()));
    EXPECT_EQ(opener.ranOn.load(), Thread::GetCurrentThreadID());
    // The earlier wait was for the gate, not for this group, whose job uses the opener on this
    // stack.
    queue->WaitForFence(queued);
}

TEST(JobQueue, AGroupBehindAnUnkickedDependencyWaitsForItWhoeverKicksIt)
{
    BlockedQueue queue;
    std::vector<int> order;
    std::atomic<int> step{0};
    struct Context
    {
        std::atomic<int>* step;
        int* slot;
    };
    // The shared counter hands out 0 to whichever job runs first and 1 to the next; -1 means a job
    // never ran.
    int firstStep = -1, secondStep = -1;
    Context first{&step, &firstStep}, second{&step, &secondStep};
    auto record = [](void* data) {
        Context* c = static_cast<Context*>(data);
        *c->slot = c->step->fetch_add(1);
    };

    JobGroup* dependency = queue->CreateGroup(1, queue->GetRootGroup(), queue->GetRootVersion());
    queue->SetSingleJob(dependency, record, &first);
    const JobFence dependencyFence = queue->ScheduleGroup(dependency, kJobModeQueueGroup);

    // The dependency is named by group and version, in the place where an independent group names
    // the queue's root group.
    JobGroup* dependent = queue->CreateGroup(1, dependencyFence.group, dependencyFence.version);
    queue->SetSingleJob(dependent, record, &second);
    const JobFence dependentFence = queue->ScheduleGroup(dependent, kJobModePushJobs);

    queue.Open();
    // Only the dependent's fence is waited for, so the dependency must have been run on the way,
    // by the worker or by this thread.
    queue->WaitForFence(dependentFence);
    EXPECT_TRUE(queue->IsFenceDone(dependencyFence));
    EXPECT_EQ(firstStep, 0);
    EXPECT_EQ(secondStep, 1);
}

TEST(JobSystem, ABatchQueuesItsGroupsAtOnce)
{
    std::atomic<int> count{0};
    JobFence fences[4];
    {
        JobBatchDispatcher batch;
        for (JobFence& fence : fences)
            batch.ScheduleJob(fence, &CountJob, &count);
        JobFence forEach;
        // This for-each depends on the first job only, so its fence says nothing about the other
        // three; they are synced after the block. The total is 4 single jobs plus 6 indices, 10.
        batch.ScheduleJobForEach(forEach, [](void* data, unsigned) { CountJob(data); }, &count, 6, nullptr, fences[0]);
        batch.Kick();
        SyncFence(forEach);
    }
    for (JobFence& fence : fences)
        SyncFence(fence);
    EXPECT_EQ(count.load(), 10);
}

TEST(JobSystem, AFenceSetWaitsForEveryGroupItHolds)
{
    std::atomic<int> count{0};
    JobFence set;
    BeginFenceSet(set, 3);
    for (int i = 0; i < 3; ++i)
        AddToFenceSet(set, [](void* data, unsigned) { CountJob(data); }, &count, 4, JobFence());
    KickFenceSet(set);
    // No member fence is kept, so this one sync has to cover all 3 groups of 4 jobs.
    SyncFence(set);
    // The set's own job syncs the members in order; all of them ran.
    EXPECT_EQ(count.load(), 12);
}

TEST(JobSystem, BackgroundJobsRunAndTheirMainThreadCallbacksWaitForTheFrame)
{
    std::atomic<int> ranInBackground{0};
    // Static because a lambda passed as a plain function pointer cannot capture a local. It is
    // reset on the next line since the value would outlive this run if the test were repeated in
    // one process.
    static int s_CallbackRuns = 0;
    s_CallbackRuns = 0;
    JobFence fence = ScheduleBackgroundJob([](void* data) {
        static_cast<std::atomic<int>*>(data)->fetch_add(1);
        QueueMainThreadCallback([](void*) { ++s_CallbackRuns; }, nullptr);
    }, &ranInBackground);
    SyncFence(fence);
    EXPECT_EQ(ranInBackground.load(), 1);
    // The job is complete, yet its callback has not run: it waits for RunMainThreadCallbacks. The
    // second call further down finds nothing, as a callback runs once.
    EXPECT_EQ(s_CallbackRuns, 0);
    RunMainThreadCallbacks();
    EXPECT_EQ(s_CallbackRuns, 1);
    RunMainThreadCallbacks();
    EXPECT_EQ(s_CallbackRuns, 1);
}

TEST(JobSystem, EightThreadsSchedulingChainsAndForEachesLoseNothing)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 150;
    std::atomic<int> jobsRun{0};
    std::atomic<int> combines{0};
    std::atomic<bool> orderBroken{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            // Each thread has its own stage, so chains do not disturb one another, while the
            // totals are shared by all threads.
            struct Chain
            {
                std::atomic<int>* jobsRun;
                std::atomic<int>* combines;
                std::atomic<bool>* orderBroken;
                std::atomic<int> stage{0};
            } chain{&jobsRun, &combines, &orderBroken};
            for (int round = 0; round < kRounds; ++round)
            {
                // Resetting is sound only because both fences of the previous round were synced,
                // so no job still uses the chain.
                chain.stage = 0;
                JobFence first, second;
                ScheduleJobForEach(first, [](void* data, unsigned) { static_cast<Chain*>(data)->jobsRun->fetch_add(1); }, &chain, 7, [](void* data) {
                    Chain* c = static_cast<Chain*>(data);
                    c->combines->fetch_add(1);
                    c->stage = 1;
                }, (round + t) % 2);
                ScheduleJobDepends(second, [](void* data) {
                    Chain* c = static_cast<Chain*>(data);
                    // The for-each's combine sets the stage to 1, so any other value means this
                    // job started before its dependency had combined.
                    if (c->stage.load() != 1)
                        c->orderBroken->store(true);
                    c->jobsRun->fetch_add(1);
                }, &chain, first, round % 2);
                SyncFence(second);
                SyncFence(first);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(orderBroken.load());
    // Each round runs 7 for-each jobs and 1 dependent job: 8 threads × 150 rounds × 8 is 9600,
    // with 1200 combines.
    EXPECT_EQ(jobsRun.load(), kThreads * kRounds * 8);
    EXPECT_EQ(combines.load(), kThreads * kRounds);
}

TEST(JobRangeBlockBuilder, ItemsAreSplitAcrossBlocksOfTheCapacity)
{
    JobRangeBlockBuilder builder(10);
    uint32_t first = 0, count = 0;
    // The last two arguments are outputs: the index of the item's first sub-range and how many
    // sub-ranges it was cut into.
    builder.AddItem(0, 4, first, count);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 1u);
    builder.AddItem(1, 13, first, count); // 6 fill the first block, 7 open the second
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(count, 2u);
    builder.AddItem(2, 3, first, count); // exactly fills the second block
    EXPECT_EQ(count, 1u);
    builder.AddItem(3, 1, first, count);
    ASSERT_EQ(builder.GetBlocks().size(), 3u);
    // A block's start and count refer to sub-ranges, not to the units inside items: the first
    // block holds sub-ranges 0 and 1, that is item 0 and the first 6 of item 1.
    EXPECT_EQ(builder.GetBlocks()[0].start, 0u);
    EXPECT_EQ(builder.GetBlocks()[0].count, 2u);
    EXPECT_EQ(builder.GetBlocks()[1].start, 2u);
    EXPECT_EQ(builder.GetBlocks()[1].count, 2u);
    EXPECT_EQ(builder.GetBlocks()[2].start, 4u);
    // Sub-range 2 is the rest of item 1: it starts 6 into the item and holds the remaining 7 of
    // its 13.
    EXPECT_EQ(builder.GetSubRanges()[2].offset, 6u);
    EXPECT_EQ(builder.GetSubRanges()[2].count, 7u);
    EXPECT_EQ(builder.GetItemIndices()[2], 1u);
    EXPECT_EQ(builder.GetItemCount(), 4u);
}

TEST(JobRanges, TheEndAndTakingFromTheBackSkipEmptyRanges)
{
    JobRange ranges[] = {{0, 4, 3}, {4, 2, 3}, {6, 0, 3}};
    EXPECT_EQ(GetJobRangesEnd(ranges, 3), 6u);
    // Takes the last element of the last non-empty range whose index is above the third argument.
    // Range 2 is empty, so range 1 gives 5 and then 4.
    EXPECT_EQ(TakeFromBackOfJobRanges(ranges, 3, 0), 5);
    EXPECT_EQ(TakeFromBackOfJobRanges(ranges, 3, 0), 4);
    EXPECT_EQ(TakeFromBackOfJobRanges(ranges, 3, 0), -1); // range 0 is not above 0
    // Range 1 is now empty too, so the end falls back to that of range 0, 0 + 4. With a bound of
    // -1 range 0 may be taken from as well and gives 3.
    EXPECT_EQ(GetJobRangesEnd(ranges, 3), 4u);
    EXPECT_EQ(TakeFromBackOfJobRanges(ranges, 3, -1), 3);
}

TEST(JobQueue, AnImmediateStopDropsTheForEachesNobodyRanAndReturnsTheirNodes)
{
    // The only worker is held in a gate job while for-eachs wait on the job
    // stack; it leaves once the gate opens, after the stop began. Their
    // nodes go back to the free lists (the leak check at exit sees any
    // that do not), and a group runs in full or not at all.
    JobQueue queue(1, 64 * 1024, -1, "Test Jobs", "Test Worker");
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    struct Gate
    {
        std::atomic<bool>* started;
        std::atomic<bool>* open;
    } gate{&started, &open};
    JobGroup* gateGroup = queue.CreateGroup(1, nullptr, 0);
    queue.SetSingleJob(gateGroup, [](void* data) {
        Gate* g = static_cast<Gate*>(data);
        g->started->store(true);
        while (!g->open->load())
            Thread::Sleep(0.0005);
    }, &gate);
    queue.ScheduleGroup(gateGroup, kJobModePushJobs);
    // The for-eachs are scheduled only once the worker is in the gate; otherwise it could pick one
    // of them up first.
    while (!started.load())
        Thread::Sleep(0.0005);
    ForEachRecord records[3];
    const int counts[3] = {1, 10, 64};
    for (int i = 0; i < 3; ++i)
    {
        JobGroup* group = queue.CreateGroup(counts[i], queue.GetRootGroup(), queue.GetRootVersion());
        // Only the middle for-each has a combine, so the stop meets groups with and without one.
        queue.SetForEachJobs(group, &RecordIndex, &records[i], i == 1 ? &RecordCombine : nullptr);
        queue.ScheduleGroup(group, kJobModePushJobs);
    }
    // This thread will be inside Shutdown when the gate has to open, so another thread opens it,
    // after a delay that lets the stop begin.
    std::thread opener([&] {
        Thread::Sleep(0.02);
        open = true;
    });
    queue.Shutdown(1);
    opener.join();
    for (int i = 0; i < 3; ++i)
    {
        const int jobs = records[i].jobs.load();
        // Either outcome is allowed for each group; a part, such as 3 of 10, means the stop split
        // it.
        EXPECT_TRUE(jobs == 0 || jobs == counts[i]) << counts[i] << " jobs, " << jobs << " ran";
    }
}
