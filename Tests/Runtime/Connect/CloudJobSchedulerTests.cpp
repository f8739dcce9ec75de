/*
 * Exercises the scheduler's life cycle: starting creates one queue with one worker, stopping ends
 * it, and repeating either is refused. Jobs are a function and a user pointer, and they run in the
 * order they were scheduled. The last test races scheduling against a stop and checks that the
 * number of jobs accepted equals the number run.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

// Written by the worker without a lock. That is sound because jobs run one at a time and the test
// reads the record after the scheduler's destructor has joined the worker.
struct JobRecord
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::string threadName;
};

struct OrderedJob
{
    JobRecord* record;
    int number;
};

void RecordJob(void* userData)
{
    auto* job = static_cast<OrderedJob*>(userData);
    // Linux limits a thread name to 16 bytes with its terminator, so the buffer holds any name.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    job->record->threadName = name;
    job->record->order.push_back(job->number);
    job->record->threads.push_back(std::this_thread::get_id());
}

TEST(CloudJobScheduler, StartsOnceAndStopsOnce)
{
    CloudJobScheduler scheduler;
    EXPECT_FALSE(scheduler.Stop());
    ASSERT_TRUE(scheduler.Start());
    JobQueue* queue = scheduler.GetQueue();
    EXPECT_FALSE(scheduler.Start());
    EXPECT_EQ(scheduler.GetQueue(), queue); // no second queue or thread
    EXPECT_STREQ(queue->GetName(), "CloudJobScheduler");
    EXPECT_EQ(queue->GetWorkerCount(), 1);
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_EQ(scheduler.GetQueue(), nullptr);
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_TRUE(scheduler.Start()); // a fresh queue after a stop
    EXPECT_TRUE(scheduler.Stop());
}

TEST(CloudJobScheduler, JobsRunInOrderOnOneNamedWorkerThatIsNotTheCaller)
{
    JobRecord record;
    // Filled completely before the first job is scheduled: the worker gets pointers to the
    // elements, and growing the vector would move them.
    std::vector<OrderedJob> jobs;
    for (int i = 0; i < 50; ++i)
        jobs.push_back({&record, i});
    {
        CloudJobScheduler scheduler;
        ASSERT_TRUE(scheduler.Start());
        for (OrderedJob& job : jobs)
            EXPECT_TRUE(scheduler.Schedule(&RecordJob, &job));
        DrainCloudJobs(scheduler);
    } // the destructor stops and joins
    ASSERT_EQ(record.order.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        EXPECT_EQ(record.order[i], static_cast<int>(i));
        EXPECT_EQ(record.threads[i], record.threads[0]);
    }
    EXPECT_NE(record.threads[0], std::this_thread::get_id());
    EXPECT_EQ(record.threadName, "Worker Thread");
}
// A download may finish on a web job while the owner stops the scheduler:
// each job scheduled before the stop runs, one after it is refused.
TEST(CloudJobScheduler, SchedulingFromAnotherThreadWhileItStopsRunsOrRefusesEachJob)
{
    std::atomic<int> ran{0};
    const auto count = [](void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); };
    CloudJobScheduler scheduler;
    EXPECT_FALSE(scheduler.Schedule(count, &ran)) << "not started";
    ASSERT_TRUE(scheduler.Start());
    std::atomic<bool> go{false};
    std::atomic<int> accepted{0};
    // Waits for the flag so that its calls overlap the stop. The test holds wherever the stop
    // falls, be it before the first call or after the last.
    std::thread caller([&] {
        while (!go.load())
            std::this_thread::yield();
        for (int i = 0; i < 2000; ++i)
            accepted += scheduler.Schedule(count, &ran) ? 1 : 0;
    });
    go.store(true);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_TRUE(scheduler.Stop());
    // accepted is final only once the caller has ended, so the join must come before the
    // comparison. With 700 calls accepted before the stop, ran must be 700 too.
    caller.join();
    EXPECT_EQ(ran.load(), accepted.load());
    EXPECT_FALSE(scheduler.Schedule(count, &ran));
}
} // namespace
