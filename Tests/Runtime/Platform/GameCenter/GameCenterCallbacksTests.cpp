#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"

namespace
{
// The queue's lock is recursive, so a record run under it could still queue
// from its own thread: only another thread shows that the lock is free
// while a completion record runs (a service thread queues the next
// completion at any moment).
TEST(GameCenterCallbacks, ARecordRunsWithTheQueueUnlocked)
{
    ASSERT_EQ(GetPendingGameCenterCallbackCount(), 0u);
    std::promise<void> queued;
    std::future<void> queuedFromThere = queued.get_future();
    std::thread service;
    bool otherThreadQueued = false;
    QueueGameCenterAction([&] {
        service = std::thread([&queued] {
            QueueGameCenterAction([] {});
            queued.set_value();
        });
        // Bounded, so a held lock fails the test instead of hanging it.
        otherThreadQueued = queuedFromThere.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    RunPendingGameCenterCallback();
    service.join();
    EXPECT_TRUE(otherThreadQueued) << "the record ran with the queue's lock held";
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 1u);
    RunPendingGameCenterCallback();
    EXPECT_EQ(GetPendingGameCenterCallbackCount(), 0u);
}
}
