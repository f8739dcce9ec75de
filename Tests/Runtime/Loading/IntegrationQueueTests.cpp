/*
 * Checks that an IntegrationQueue hands entries out in the order they were pushed, first on one
 * thread with exact block sizes, then between a producer and a consumer thread. Front copies the
 * oldest entry out and leaves it queued, and Pop then removes it, so each successful Front is
 * paired with one Pop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Loading/IntegrationQueue.h"

namespace
{
// 24 bytes, so that blocks of a power-of-two size leave remainders.
struct PendingUploadEntry
{
    void* command;
    uint64_t fenceValue;
    int32_t instanceID;
    int32_t unused;
};
static_assert(sizeof(PendingUploadEntry) == 24);

// The fence value follows from the ID, so a reader can tell that more than one field arrived
// intact.
PendingUploadEntry EntryOf(int32_t id) { return PendingUploadEntry{nullptr, static_cast<uint64_t>(id) * 3, id, 0}; }
}

TEST(IntegrationQueueTest, EntriesLeaveInOrderAcrossBlocksThatDoubleAndSkipTheirRemainders)
{
    // 64-byte blocks hold two 24-byte entries and a 16-byte remainder.
    IntegrationQueue<PendingUploadEntry> queue(64, kMemSerialization);
    EXPECT_TRUE(queue.IsEmpty());
    PendingUploadEntry entry;
    EXPECT_FALSE(queue.Front(entry));
    for (int32_t id = 1; id <= 3; ++id)
        queue.Push(EntryOf(id));
    EXPECT_EQ(queue.GetQueuedBytes(), 72u);
    // The third entry does not fit the 16 bytes left over, so a second block of 64 is added to the
    // first.
    EXPECT_EQ(queue.GetTotalCapacity(), 128u) << "the second block is as large as the first";
    for (int32_t id = 4; id <= 40; ++id)
        queue.Push(EntryOf(id));
    EXPECT_GE(queue.GetTotalCapacity(), 40u * sizeof(PendingUploadEntry));

    for (int32_t id = 1; id <= 40; ++id)
    {
        ASSERT_TRUE(queue.Front(entry)) << id;
        EXPECT_EQ(entry.instanceID, id);
        EXPECT_EQ(entry.fenceValue, static_cast<uint64_t>(id) * 3);
        queue.Pop();
    }
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.Front(entry));
    // Drained blocks with a successor are freed; the newest one stays for the producer.
    EXPECT_LT(queue.GetTotalCapacity(), 40u * sizeof(PendingUploadEntry));
    queue.Push(EntryOf(41));
    ASSERT_TRUE(queue.Front(entry));
    EXPECT_EQ(entry.instanceID, 41);
}

TEST(IntegrationQueueTest, OneProducerAndOneConsumerThreadSeeEveryEntryOnceInOrder)
{
    constexpr int32_t kCount = 20000;
    IntegrationQueue<InstanceID> queue(16, kMemSerialization);
    std::thread producer([&queue] {
        for (int32_t id = 1; id <= kCount; ++id)
            queue.Push(id);
    });
    int32_t expected = 1;
    while (expected <= kCount)
    {
        InstanceID id;
        // False means only that nothing is queued at the moment, so the count decides when the
        // loop ends.
        if (!queue.Front(id))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(id, expected);
        queue.Pop();
        ++expected;
    }
    // The last entry can be seen before the producer's Push has returned, so the thread is joined
    // before the queue goes away.
    producer.join();
    EXPECT_TRUE(queue.IsEmpty());
}
