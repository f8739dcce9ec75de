#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Runtime/Network/PingRequests.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

namespace
{
using PingQueueTest = NetworkWorldTest;
} // namespace

TEST_F(PingQueueTest, TheManagerStartsOneQueuedPingAFrameOnItsThread)
{
    NetworkManager& manager = MakeManager();
    PingTime* first = manager.QueuePing("::ffff:127.0.0.1");
    PingTime* second = manager.QueuePing("");
    EXPECT_EQ(manager.GetQueuedPingCount(), 2u);
    Frame();
    EXPECT_EQ(manager.GetQueuedPingCount(), 1u) << "the second waits for the thread";
    for (int i = 0; i < 200 && manager.GetQueuedPingCount() > 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_EQ(manager.GetQueuedPingCount(), 0u);
    manager.JoinPingThread();
    // Neither could send: both end without a result, each with its reason.
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(log.CountContaining("we do not handle mapped addresses"), 1u);
    EXPECT_EQ(log.CountContaining("No IP present in PingTime structure."), 1u);
    first->Release();
    second->Release();
}

TEST_F(PingQueueTest, RequestsStillQueuedAreReleasedWithTheManager)
{
    NetworkManager& manager = MakeManager();
    PingTime* request = manager.QueuePing("127.0.0.1");
    // The queue's reference goes with the manager; LeakSanitizer would
    // report it otherwise, and ours stays usable.
    Object::DestroyObjectImmediately(&manager);
    managers.clear();
    EXPECT_EQ(request->GetTime(), -1);
    request->Release();
}
