#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobFreeLists.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobLimits.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"

// Named: the batched build puts several suites in one translation unit.
namespace job_free_lists_tests
{
// Nodes taken on a thread that keeps no stock: off the shared list, or new.
std::vector<JobNode*> TakeNodesOnAPlainThread(size_t count)
{
    std::vector<JobNode*> nodes;
    std::thread([&] {
        for (size_t i = 0; i < count; ++i)
            nodes.push_back(TakeFreeNode());
    }).join();
    return nodes;
}

void CountJob(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }

// The suite's job system was made on this thread, which therefore keeps stocks.
// Gives this thread's stock back and starts an empty one.
void EmptyThisThreadsStock()
{
    ReturnFreeStocks();
    KeepFreeStocks();
}

TEST(JobFreeLists, AStockPastItsLimitGivesItsNewestHalfBackToTheSharedList)
{
    EmptyThisThreadsStock();
    const std::vector<JobNode*> ours = TakeNodesOnAPlainThread(kJobFreeStockLimit);
    for (JobNode* node : ours)
        GiveFreeNode(node);
    // The last of them filled the stock: the newest half went back on top
    // of the shared list, where a plain thread finds it.
    const std::vector<JobNode*> found = TakeNodesOnAPlainThread(kJobFreeStockLimit / 2);
    const std::set<JobNode*> given(ours.begin(), ours.end());
    for (JobNode* node : found)
        EXPECT_EQ(given.count(node), 1u);
    std::thread([&] {
        for (JobNode* node : found)
            GiveFreeNode(node);
    }).join();
}

TEST(JobFreeLists, ThisThreadTakesBackTheRecordsItGaveBeforeAnyOthers)
{
    EmptyThisThreadsStock();
    std::vector<JobNode*> ours = TakeNodesOnAPlainThread(8);
    for (JobNode* node : ours)
        GiveFreeNode(node);
    std::set<JobNode*> taken;
    for (size_t i = 0; i < ours.size(); ++i)
        taken.insert(TakeFreeNode());
    EXPECT_EQ(taken, std::set<JobNode*>(ours.begin(), ours.end()));
    for (JobNode* node : taken)
        GiveFreeNode(node);
}

TEST(JobFreeLists, GroupsFinishedByWorkersComeBackToTheSchedulingThread)
{
    // Thousands of groups made here and finished and freed on the workers:
    // the records circulate through the workers' stocks and back; nothing
    // runs twice or is lost, and at shut-down the stocks are back on the
    // lists (LeakSanitizer sees any that were not).
    JobQueue queue(3, 64 * 1024, -1, "Test Jobs", "Test Worker");
    std::atomic<int> runs{0};
    constexpr int kGroups = 5000;
    std::vector<JobFence> fences(64);
    for (int i = 0; i < kGroups; ++i)
    {
        JobFence& fence = fences[static_cast<size_t>(i) % fences.size()];
        queue.WaitForFence(fence);
        JobGroup* group = queue.CreateGroup(1, queue.GetRootGroup(), queue.GetRootVersion());
        queue.SetSingleJob(group, &CountJob, &runs);
        fence = queue.ScheduleGroup(group, i % 2 == 0 ? kJobModePushJobs : kJobModeQueueGroup);
    }
    for (JobFence& fence : fences)
        queue.WaitForFence(fence);
    EXPECT_EQ(runs.load(), kGroups);
    queue.Shutdown(2);
}
} // namespace job_free_lists_tests
