/*
 * Checks that TransportShutdown undoes what StartTransport set up: the worker, the update slot in
 * the player loop, the pause callback and the buffers still held. Messages are reference counted
 * and may sit in several places at once, so shutdown has to walk those places and release what
 * each one holds. The tests fill the places by hand and afterwards look at global state, as the
 * manager is gone by then. The message pool and the callback list are also tested on their own.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Network/TransportManager.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
constexpr const char kSuspendMessage[] = "Network layer will still work after application suspends";

void OtherUpdate() {}

TEST(TransportShutdown, WithoutATransportItTouchesNothing)
{
    ASSERT_EQ(GetTransportManager(), nullptr);
    PlayerLoopFunction& slot = GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate];
    // A foreign function in the slot shows that shutdown without a manager does not clear it.
    slot = &OtherUpdate;
    const uint32_t pauseCallbacks = GlobalCallbacks::Get().playerPauseChanged.GetCount();
    TransportShutdown();
    EXPECT_EQ(slot, &OtherUpdate);
    EXPECT_EQ(GlobalCallbacks::Get().playerPauseChanged.GetCount(), pauseCallbacks);
    // The slot is global, so it is emptied for the tests that follow.
    slot = nullptr;
}

TEST(TransportShutdown, PausingWhileItRunsLogsOncePerPauseAndResumingLogsNothing)
{
    TransportStartParameters parameters;
    parameters.workerMode = kTransportWorkerModeNone;
    StartTransport(parameters);
    CapturedLog log;
    GlobalCallbacks::Get().playerPauseChanged.Invoke(true);
    GlobalCallbacks::Get().playerPauseChanged.Invoke(false);
    EXPECT_EQ(log.CountContaining(kSuspendMessage), 1u);
    GlobalCallbacks::Get().playerPauseChanged.Invoke(true);
    EXPECT_EQ(log.CountContaining(kSuspendMessage), 2u);
    TransportShutdown();

    GlobalCallbacks::Get().playerPauseChanged.Invoke(true);
    // Called directly, past the list it was removed from: the callback itself also stays silent
    // without a running transport, so the count remains 2.
    TransportSuspendCallback(true);
    EXPECT_EQ(log.CountContaining(kSuspendMessage), 2u);
}

class RecordingExtension : public TransportExtension
{
public:
    explicit RecordingExtension(bool& destroyed) : m_Destroyed(destroyed) {}
    ~RecordingExtension() override { m_Destroyed = true; }

private:
    // A reference to the test's own flag, which can still be read after the extension has been
    // destroyed.
    bool& m_Destroyed;
};

TEST(TransportShutdown, ItStopsTheWorkerWithdrawsFromTheEngineAndGivesEveryBufferBack)
{
    TransportStartParameters parameters;
    parameters.hostCount = 2;
    parameters.queueSetCount = 2;
    TransportManager& manager = StartTransport(parameters);
    ASSERT_TRUE(manager.worker->thread.IsRunning());
    EXPECT_EQ(manager.running, 1);
    EXPECT_NE(GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate], nullptr);
    EXPECT_TRUE(GlobalCallbacks::Get().playerPauseChanged.IsRegistered(&TransportSuspendCallback));
    GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate]();  // wakes the worker for one pass

    MessagePool& pool = *manager.messagePools[0];
    TransportHostConfig config;
    config.mode = 1;
    config.channelCount = 2;
    TransportHost* host = AddTransportHost(config);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(AddTransportHost(config), nullptr);
    EXPECT_EQ(AddTransportHost(config), nullptr);  // both slots taken

    // A message shared by the host's queue and a connection's channel, with a packet.
    TransportMessage* shared = pool.Acquire(true);
    shared->packet = NewTransportPacket(*manager.packetAllocators[0], 64);
    RetainTransportMessage(shared);
    host->incoming.Push(shared);
    auto* connection = KESTU_NEW(TransportConnection, kMemQelm)(config);
    connection->state = 0;
    connection->channels.GetChannels()[1].pending = shared;
    connection->incoming.Push(pool.Acquire(true));
    host->connections.push_back(connection);
    host->referenced.push_back(pool.Acquire(true));
    manager.queueSets[1]->incoming.Push(pool.Acquire(true));
    manager.queueSets[1]->tables[2].push_back(pool.Acquire(true));
    manager.queueSets[0]->outgoing.Push(NewTransportPacket(*manager.packetAllocators[1], 128));
    bool extensionDestroyed = false;
    // The manager takes over the extension, so the test does not delete it.
    manager.extension = KESTU_NEW(RecordingExtension, kMemQelm)(extensionDestroyed);
    // Five messages were acquired, yet the count is 6: GetInUse counts references, and the shared
    // message has two.
    EXPECT_EQ(pool.GetInUse(), 6);

    // The shared message is released twice: from the host's queue and from the channel.
    TransportShutdown();

    // From here on the checks use global state and the test's own flag, since manager, pool and
    // host belonged to the transport that was just shut down.
    EXPECT_EQ(GetTransportManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopNetworkTransportUpdate], nullptr);
    EXPECT_FALSE(GlobalCallbacks::Get().playerPauseChanged.IsRegistered(&TransportSuspendCallback));
    EXPECT_TRUE(extensionDestroyed);
}

TEST(TransportShutdown, AConnectionInTheUnusedStateIsNotTornDown)
{
    TransportStartParameters parameters;
    parameters.workerMode = kTransportWorkerModeNone;
    parameters.hostCount = 1;
    TransportManager& manager = StartTransport(parameters);
    TransportHost* host = AddTransportHost(TransportHostConfig());
    auto* connection = KESTU_NEW(TransportConnection, kMemQelm)(TransportHostConfig());
    connection->state = kTransportConnectionStateUnused;
    TransportMessage* message = manager.messagePools[1]->Acquire(true);
    // One Acquire gives one reference, though both this field and the list below point at the
    // message. Shutdown must skip the field because of the connection's state, or it would release
    // the message twice.
    connection->pendingSend = message;
    host->connections.push_back(connection);
    // Whoever left the message on an unused connection still owns it.
    host->referenced.push_back(message);
    TransportShutdown();
    EXPECT_EQ(GetTransportManager(), nullptr);
}

TEST(MessagePool, ABufferReturnsToTheQueueOfTheOtherSideAfterItsLastReference)
{
    // A release picks the queue by the thread it runs on, so the main thread has to be known
    // before the first one.
    Thread::RecordMainThread();
    MessagePool pool("TestMessages", 64);
    TransportMessage* message = pool.Acquire(true);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(pool.Acquire(false), nullptr);  // the worker never grows the pool
    RetainTransportMessage(message);
    EXPECT_EQ(pool.GetInUse(), 2);
    ReleaseTransportMessage(message);
    EXPECT_EQ(message->references.load(), 1);  // still held once
    ReleaseTransportMessage(message);
    EXPECT_EQ(pool.GetInUse(), 0);
    // Released on the main thread: the worker takes it up again.
    TransportMessage* reused = pool.Acquire(false);
    EXPECT_EQ(reused, message);
    ReleaseTransportMessage(reused);
}

TEST(CallbackArray, ASixtySixthCallbackIsRefusedAndTheFirstSixtyFiveStay)
{
    CallbackArray<bool> list;
    static int userData[66];
    // The entries share this function and differ in userData, whose addresses also show below that
    // the order was kept.
    auto callback = [](const void*, bool) {};
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(list.Register(callback, &userData[i]));
    // Opened after the 65 accepted calls, so the one message counted belongs to the 66th.
    CapturedLog log;
    EXPECT_FALSE(list.Register(callback, &userData[65]));
    EXPECT_EQ(log.CountContaining("Callback registration failed. Increase kMaxCallback."), 1u);
    ASSERT_EQ(list.GetCount(), 65u);
    for (uint32_t i = 0; i < 65; ++i)
        EXPECT_EQ(list.GetEntry(i).userData, &userData[i]);
}
}
