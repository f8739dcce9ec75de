/*
 * Checks TransportQueue, a first-in, first-out queue of pointers between one producer and one
 * consumer thread. Both operations report failure through their result: Pop returns false on an
 * empty queue, and a Push that fails can be tried again. Nodes the consumer has passed go back
 * into use, so steady traffic does not keep allocating.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Network/TransportQueue.h"

namespace
{
// The integers are just carried as pointer bits and never dereferenced.
void* Value(uintptr_t value) { return reinterpret_cast<void*>(value); }

TEST(TransportQueue, PopsInPushOrderAndCountsThroughTheOwnersCounter)
{
    // Declared before the queue, which counts through this pointer, so it outlives it.
    std::atomic<int32_t> counter{0};
    TransportQueue queue(&counter);
    void* value = nullptr;
    EXPECT_FALSE(queue.Pop(value));
    for (uintptr_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(queue.Push(Value(i)));
    EXPECT_EQ(counter.load(), 3);
    for (uintptr_t i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(value, Value(i));
    }
    EXPECT_FALSE(queue.Pop(value));
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(TransportQueue, NodesTheConsumerPassedAreReused)
{
    TransportQueue queue;
    void* value = nullptr;
    for (int round = 0; round < 100; ++round)
    {
        ASSERT_TRUE(queue.Push(Value(1)));
        ASSERT_TRUE(queue.Push(Value(2)));
        ASSERT_TRUE(queue.Pop(value));
        ASSERT_TRUE(queue.Pop(value));
    }
    // The dummy, two live nodes and at most one node the producer has not yet seen passed.
    EXPECT_LE(queue.GetNodesAllocated(), 4u);
}

TEST(TransportQueue, OneProducerAndOneConsumerThreadKeepEveryValueInOrder)
{
    constexpr uintptr_t kCount = 200000;
    TransportQueue queue;
    std::thread producer([&] {
        for (uintptr_t i = 1; i <= kCount; ++i)
            while (!queue.Push(Value(i)))
            {
            }
    });
    std::vector<uintptr_t> outOfOrder;
    uintptr_t expected = 1;
    while (expected <= kCount)
    {
        void* value = nullptr;
        if (!queue.Pop(value))
            continue;
        if (reinterpret_cast<uintptr_t>(value) != expected)
            outOfOrder.push_back(expected);
        // Moves on after a mismatch too, so the loop ends after 200000 successful pops.
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(outOfOrder.empty());
    EXPECT_EQ(queue.GetCount(), 0);
}
}
