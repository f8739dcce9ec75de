/*
 * Checks the director's shared pools and its job-driven evaluation with real threads. The first
 * test has four threads take and return connection records and handle nodes, then compares the
 * pool counters with a snapshot taken before. The other two evaluate many graphs with job workers
 * running and use the counters of the playables to show that none was skipped or evaluated twice
 * in a frame.
 */
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

namespace
{
using DirectorPoolThreads = DirectorTest;

TEST_F(DirectorPoolThreads, ThreadsAcquireAndReleaseRecordsAndHandleNodesAtOnce)
{
    const ConnectionPoolCounts before = GetConnectionPoolCounts();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends only to its own element, so no lock
    // is needed.
    std::vector<std::vector<DirectorHandleNode*>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kRounds; ++i)
            {
                // The thread number shifts the starting size class, and each thread then steps
                // through the classes one by one.
                PlayableConnections* record = AcquireConnections((t + i) % kConnectionSizeClassCount);
                record->inputs.push_back({1.0f, nullptr});
                DirectorHandleNode* node = AcquireDirectorHandleNode(kPlayableHandleNodes);
                const uint32_t version = __atomic_load_n(&node->version, __ATOMIC_ACQUIRE);
                ReleaseDirectorHandleNode(kPlayableHandleNodes, node);
                // Another thread may take the node as soon as it is released, hence the atomic
                // loads. It may also have raised the version again by now, so the test asks for a
                // greater version and not for exactly one more.
                EXPECT_GT(__atomic_load_n(&node->version, __ATOMIC_ACQUIRE), version);
                ReleaseConnections(record);
                if (i % 100 == 0)
                    seen[t].push_back(node);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const ConnectionPoolCounts after = GetConnectionPoolCounts();
    for (int c = 0; c < kConnectionSizeClassCount; ++c)
    {
        EXPECT_EQ(after.inUse[c], before.inUse[c]) << c;
        // A thread holds one record at a time, so a class never needs more than four new ones at
        // once, however many rounds are run.
        EXPECT_LE(after.created[c], before.created[c] + kThreads) << c; // released records are reused
    }
    // A released record comes back empty.
    PlayableConnections* record = AcquireConnections(0);
    EXPECT_TRUE(record->inputs.empty());
    ReleaseConnections(record);
}

TEST_F(DirectorPoolThreads, JobsEvaluateGraphsWhileTheMainThreadWaits)
{
    CreateJobSystemWithWorkers(3);
    std::vector<CountingPlayable*> roots;
    for (int g = 0; g < 16; ++g)
    {
        CountingPlayable* root;
        PlayableGraph* graph = MakeGraphWithRoot(&root);
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        for (int i = 0; i < 20; ++i)
            ConnectPlayables(graph->CreatePlayable<CountingPlayable>(), root, 0, -1);
        graph->Play();
        roots.push_back(root);
    }
    for (int frame = 0; frame < 10; ++frame)
        RunFrame(0.01f);
    EXPECT_EQ(Manager().GetMultiThreadedGraphs(2).size(), 16u);
    for (CountingPlayable* root : roots)
    {
        EXPECT_EQ(root->prepared, 10);
        // Ten frames of 0.01 at speed 1.
        EXPECT_NEAR(root->GetTime(), 0.1, 1e-6);
    }
    DestroyJobSystem();
}
TEST_F(DirectorPoolThreads, MoreGraphsThanJobsAreEachEvaluatedOncePerPhase)
{
    CreateJobSystemWithWorkers(4);
    std::vector<CountingPlayable*> playables;
    for (int g = 0; g < 130; ++g) // more than the jobs a phase schedules, and not a multiple of them
    {
        CountingPlayable* root;
        PlayableGraph* graph = MakeGraphWithRoot(&root);
        graph->SetTimeUpdateMode(kGraphTimeGameTime);
        CountingPlayable* child = graph->CreatePlayable<CountingPlayable>();
        ConnectPlayables(child, root, 0, -1);
        graph->Play();
        playables.push_back(root);
        playables.push_back(child);
    }
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.01f);
    EXPECT_EQ(Manager().GetMultiThreadedGraphs(2).size(), 130u);
    for (CountingPlayable* p : playables)
    {
        // A graph that no job picked up would leave this below 3, and one given to two jobs would
        // push it above.
        EXPECT_EQ(p->prepared, 3);
        EXPECT_NEAR(p->GetTime(), 0.03, 1e-6);
    }
    // The job system goes before the fixture's destructor destroys the manager and the graphs its
    // jobs work on.
    DestroyJobSystem();
}
} // namespace
