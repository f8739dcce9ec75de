/*
 * Checks how many operations a queue runs at once, in which order, and what its destructor does
 * with waiting work. The operations capture test locals by reference, so each test drains its
 * queue before reading them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "PlatformLayer/Foundation/NSOperationQueue.h"

namespace
{
using namespace std::chrono_literals;

TEST(NSOperationQueue, SerialByDefaultInOrderOnOneNamedThread)
{
    NSOperationQueue queue("com.kestu3d.WebOperationQueue");
    std::vector<int> order;
    std::string threadName;
    for (int i = 0; i < 20; ++i)
        queue.addOperation([&, i] {
            // No lock guards the vector: a serial queue never runs two operations together, and
            // the test reads it only after the wait.
            order.push_back(i);
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof(name));
            threadName = name;
        });
    queue.waitUntilAllOperationsAreFinished();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(threadName, "com.kestu3d.Web") << "cut to the 15 bytes a thread name holds";
}

TEST(NSOperationQueue, RunsUpToItsMaximumAtOnce)
{
    NSOperationQueue queue("Concurrent");
    queue.setMaxConcurrentOperationCount(3);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 3);
    std::atomic<int> running{0}, peak{0};
    for (int i = 0; i < 9; ++i)
        queue.addOperation([&] {
            const int now = ++running;
            int seen = peak.load();
            // Raises peak to now unless another thread has already stored more. A failed exchange
            // reloads seen, so the comparison is made afresh.
            while (now > seen && !peak.compare_exchange_weak(seen, now))
            {
            }
            // Holding each operation for 30 ms makes them overlap, so the limit of 3 is actually
            // reached.
            std::this_thread::sleep_for(30ms);
            --running;
        });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(peak.load(), 3);
    queue.setMaxConcurrentOperationCount(0);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
}

TEST(NSOperationQueue, TheDestructorRunsWhatIsQueued)
{
    std::atomic<int> ran{0};
    {
        NSOperationQueue queue("Draining");
        queue.setMaxConcurrentOperationCount(2);
        for (int i = 0; i < 6; ++i)
            queue.addOperation([&] {
                std::this_thread::sleep_for(5ms);
                ++ran;
            });
    }
    // The inner scope has destroyed the queue by now, without any explicit wait.
    EXPECT_EQ(ran.load(), 6);
}
}
