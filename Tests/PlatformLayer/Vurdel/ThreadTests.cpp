/*
 * Checks that a thread can attach to the runtime, allocate, collect and detach, and that objects
 * held only by a thread's stack outlive collections. Each test builds linked chains of nodes with
 * known values and sums them afterwards, so a lost or overwritten node shows up as a wrong class,
 * count or total. The classes are built on first use by the main thread, which is why each test
 * asks for them before it starts a worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
Node_t* BuildChain(int length, int start)
{
    // New nodes go in front, so BuildChain(3, 10) returns 12, 11, 10. Until the return, this local
    // is what keeps the nodes built so far reachable.
    Node_t* head = nullptr;
    for (int i = 0; i < length; ++i)
    {
        Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(GetTestClasses().node));
        node->value = start + i;
        node->next = head;
        head = node;
    }
    return head;
}

// Sum of values along the chain, -1 when it is not intact.
int64_t ChainSum(const Node_t* head, int length)
{
    int64_t sum = 0;
    int count = 0;
    for (const Node_t* node = head; node != nullptr; node = node->next, ++count)
    {
        if (node->klass != GetTestClasses().node)
            return -1;
        sum += node->value;
    }
    return count == length ? sum : -1;
}

TEST(VurdelThreads, AStdThreadAttachesAllocatesAndDetaches)
{
    GetTestClasses();
    VurdelThread* mainThread = vurdel_thread_current();
    ASSERT_NE(mainThread, nullptr);
    VurdelGCHandle handle = 0;
    std::thread worker([&] {
        EXPECT_EQ(vurdel_thread_current(), nullptr);
        VurdelThread* attached = vurdel_thread_attach(vurdel_domain_get());
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(vurdel_thread_current(), attached);
        EXPECT_EQ(vurdel_thread_attach(vurdel_domain_get()), attached);
        EXPECT_NE(attached, mainThread);

        // Only this thread's stack holds the chain while it collects.
        Node_t* chain = BuildChain(1000, 1);
        vurdel_gc_collect(0);
        // The result is dropped on purpose: 5000 fresh nodes would reuse the memory of the first
        // chain if the collection before had wrongly freed it.
        BuildChain(5000, 0);
        vurdel_gc_collect(0);
        EXPECT_EQ(ChainSum(chain, 1000), 1000 * 1001 / 2);
        // Once this thread ends its stack no longer holds the chain, so the handle has to keep it
        // for the main thread's check after the join.
        handle = vurdel_gchandle_new(chain, false);

        vurdel_thread_detach(mainThread);  // not this thread's: refused
        EXPECT_EQ(vurdel_thread_current(), attached);
        vurdel_thread_detach(attached);
        EXPECT_EQ(vurdel_thread_current(), nullptr);
    });
    worker.join();
    vurdel_gc_collect(0);
    EXPECT_EQ(ChainSum(reinterpret_cast<Node_t*>(vurdel_gchandle_get_target(handle)), 1000), 1000 * 1001 / 2);
    vurdel_gchandle_free(handle);
    EXPECT_EQ(vurdel_thread_current(), mainThread);
}

TEST(VurdelThreads, ThreadsAllocatingWhileOthersCollectKeepTheirObjects)
{
    GetTestClasses();
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    std::atomic<int> broken{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        workers.emplace_back([&, t] {
            vurdel_thread_attach(vurdel_domain_get());
            for (int round = 0; round < kRounds; ++round)
            {
                Node_t* chain = BuildChain(500, t * 1000);
                // Staggers the collections: worker 0 collects in rounds 0, 5, 10 and 15, worker 1
                // in rounds 1, 6, 11 and 16.
                if (round % 5 == t % 5)
                    vurdel_gc_collect(0);
                // The values run from t * 1000 to t * 1000 + 499; for t = 2 the sum is 1000000 +
                // 124750 = 1124750.
                if (ChainSum(chain, 500) != 500 * t * 1000 + 499 * 500 / 2)
                    broken.fetch_add(1);
            }
            // Ends attached: the thread's exit detaches it.
        });
    }
    for (int round = 0; round < kRounds; ++round)
        vurdel_gc_collect(0);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(broken.load(), 0);
}

TEST(VurdelThreads, AThreadThatNeverAttachedIsAttachedWhenItAllocates)
{
    GetTestClasses();
    std::thread worker([] {
        EXPECT_EQ(vurdel_thread_current(), nullptr);
        Node_t* chain = BuildChain(200, 0);
        EXPECT_NE(vurdel_thread_current(), nullptr);
        vurdel_gc_collect(0);
        EXPECT_EQ(ChainSum(chain, 200), 199 * 200 / 2);
    });
    worker.join();
}
}
