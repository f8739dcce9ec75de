/*
 * Runs the exchange in which a client asks the server for a batch of view IDs. RequestBatch notes
 * the request and sends a remote call; the server looks the sender up in its player list, applies
 * the client limit, records the batch and answers with its number, which the client then feeds to
 * its allocator. The fixture does this over in-memory peers, with Deliver moving the calls, and
 * the last test over real sockets. The registered handlers are plain functions, so they find the
 * two sides through g_Server and g_Client.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkLimits.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Network/ViewIDBatchCalls.h"
#include "Tests/PlatformLayer/RakNet/PeerTestSupport.h"
#include "Tests/Runtime/Network/RemoteCallDelivery.h"
#include "Tests/Support/CapturedLog.h"

using namespace RakNet;

namespace
{
// One side of the exchange: its allocator, players and calls.
struct Side
{
    NetworkPlayerList players;
    ViewIDAllocator allocator;
    // Declared last and so destroyed first, as it works on the players and allocator above rather
    // than on copies.
    std::unique_ptr<ViewIDBatchCalls> calls;
};
// Set for the test that is running and cleared at its end, since they point at that test's own
// objects.
Side* g_Server = nullptr;
Side* g_Client = nullptr;

void ServerRequest(RPCParameters* p) { g_Server->calls->HandleRequest(*p); }
void ClientReceive(RPCParameters* p) { g_Client->calls->HandleReceive(*p); }

// A server (peer 0, player 0) and a client (peer 1) listed as player 3.
class ViewIDBatchCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RakPeer& serverPeer = net.Add(4, 4);
        RakPeer& clientPeer = net.Add(1, 0);
        ASSERT_TRUE(clientPeer.Connect("127.0.0.1", serverPeer.GetInternalID().port, nullptr, 0));
        // The addresses read below come from the packets of this handshake, so it has to finish
        // first.
        ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED).empty(); }));
        serverPeer.RegisterAsRemoteProcedureCall(kRequestViewIDBatchName, ServerRequest);
        clientPeer.RegisterAsRemoteProcedureCall(kReceiveViewIDBatchName, ClientReceive);

        server.allocator.Initialize(50, 100, 0, 0);
        server.calls = std::make_unique<ViewIDBatchCalls>(serverPeer, server.players, server.allocator);
        NetworkPlayerRecord record;
        record.playerIndex = 3;
        // This is the client's address as the server sees it; a request is matched to player 3 by
        // it.
        record.address = net.WithId(0, ID_NEW_INCOMING_CONNECTION).at(0).from;
        server.players.Add(record);

        client.allocator.Initialize(50, 100, 0, 3);
        client.calls = std::make_unique<ViewIDBatchCalls>(clientPeer, client.players, client.allocator);
        serverAddress = net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED).at(0).from;
        client.calls->SetServerAddress(serverAddress);
        g_Server = &server;
        g_Client = &client;
    }
    void TearDown() override { g_Server = g_Client = nullptr; }

    // The request, then the answer.
    void Deliver()
    {
        for (int round = 0; round < 3; ++round)
            DeliverRemoteCalls(net);
    }

    InMemoryPeers net;
    Side server, client;
    SystemAddress serverAddress;
};
} // namespace

TEST_F(ViewIDBatchCallsTest, ARequestedBatchIsRecordedOnTheServerAndFedOnTheClient)
{
    // The server takes batch 0 for itself, so the client gets batch 1, whose first ID is 1 * 50 =
    // 50.
    server.allocator.AllocateServerBatch();
    ASSERT_TRUE(client.calls->RequestBatch());
    EXPECT_EQ(client.allocator.GetRequestedBatches(), 1);
    Deliver();
    EXPECT_EQ(server.allocator.GetBatchOwners(), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(client.allocator.GetOwnBatches(), (std::vector<int32_t>{1}));
    EXPECT_EQ(client.allocator.GetRequestedBatches(), 0);
    EXPECT_EQ(client.allocator.AllocateViewID(), (NetworkViewID{0, 50, 0}));
    EXPECT_EQ(client.allocator.FindOwner({0, 60, 0}), 3);
    EXPECT_EQ(server.allocator.FindOwner({0, 60, 0}), 3);
}

TEST_F(ViewIDBatchCallsTest, AnAnswerFromAnyoneButTheServerIsRefused)
{
    SystemAddress other = serverAddress;
    other.port = static_cast<uint16_t>(other.port + 1);
    ASSERT_TRUE(client.calls->RequestBatch());
    // The answer comes from the real server, which is no longer the one.
    client.calls->SetServerAddress(other);
    CapturedLog log;
    Deliver();
    EXPECT_EQ(log.CountContaining("Failed receiving RPC batch index"), 1u);
    EXPECT_TRUE(client.allocator.GetOwnBatches().empty());
}

TEST_F(ViewIDBatchCallsTest, AnAnswerWithoutABatchNumberOrOutsideTheIDSpaceIsRefused)
{
    // -1 is no batch. INT32_MAX / 50 is 42949672, whose first ID, 2147483600, still fits in an
    // int32, but its fiftieth, 2147483649, does not.
    const int32_t batches[] = {-1, INT32_MAX / 50};
    for (int32_t batch : batches)
    {
        BitStream arguments;
        arguments.WriteBigEndian(batch);
        RPCParameters call;
        call.input = arguments.GetData();
        call.numberOfBitsOfData = arguments.GetNumberOfBitsUsed();
        // The sender is the right one, so the refusal can come from the number alone.
        call.sender = serverAddress;
        CapturedLog log;
        client.calls->HandleReceive(call);
        EXPECT_EQ(log.CountContaining("Failed receiving RPC batch index"), 1u) << batch;
    }
    // There is no input at all here: the batch number cannot be read, which is refused like a bad
    // number.
    RPCParameters empty;
    empty.sender = serverAddress;
    CapturedLog log;
    client.calls->HandleReceive(empty);
    EXPECT_EQ(log.CountContaining("Failed receiving RPC batch index"), 1u);
    EXPECT_TRUE(client.allocator.GetOwnBatches().empty());
}

TEST_F(ViewIDBatchCallsTest, ARequestFromAnUnlistedCallerIsRefused)
{
    // The connection stays up, but the sender's address no longer matches a player, so no batch is
    // recorded.
    server.players.Clear();
    ASSERT_TRUE(client.calls->RequestBatch());
    CapturedLog log;
    Deliver();
    EXPECT_EQ(log.CountContaining("Failed to send RPC batch to because he is not in the player list!"), 1u);
    EXPECT_TRUE(server.allocator.GetBatchOwners().empty());
}

TEST_F(ViewIDBatchCallsTest, RequestsPastTheClientLimitAreRefused)
{
    // Leaves room for one more: of the two requests one is granted and the other refused, so one
    // batch arrives at the client.
    for (int32_t i = 0; i < kMaxViewIDBatchesPerClient - 1; ++i)
        server.allocator.AllocateBatch(3);
    ASSERT_TRUE(client.calls->RequestBatch());
    ASSERT_TRUE(client.calls->RequestBatch());
    CapturedLog log;
    Deliver();
    EXPECT_EQ(server.allocator.CountBatchesOwnedBy(3), kMaxViewIDBatchesPerClient);
    EXPECT_EQ(client.allocator.GetOwnBatches().size(), 1u);
    EXPECT_EQ(log.CountContaining("Refused a view ID batch to player 3"), 1u);
}

TEST(ViewIDBatchCallsLoopback, ABatchCrossesARealSocketPair)
{
    RakPeer serverPeer, clientPeer;
    // Port 0 lets the system choose a free one; Connect below asks the server peer which it got.
    ASSERT_TRUE(serverPeer.Startup(4, SocketDescriptor{0, "127.0.0.1"}));
    ASSERT_TRUE(clientPeer.Startup(1, SocketDescriptor{0, "127.0.0.1"}));
    serverPeer.SetMaximumIncomingConnections(4);
    serverPeer.RegisterAsRemoteProcedureCall(kRequestViewIDBatchName, ServerRequest);
    clientPeer.RegisterAsRemoteProcedureCall(kReceiveViewIDBatchName, ClientReceive);

    Side server, client;
    server.allocator.Initialize(50, 100, 0, 0);
    server.calls = std::make_unique<ViewIDBatchCalls>(serverPeer, server.players, server.allocator);
    client.allocator.Initialize(50, 100, 0, 1);
    client.calls = std::make_unique<ViewIDBatchCalls>(clientPeer, client.players, client.allocator);
    g_Server = &server;
    g_Client = &client;

    bool accepted = false;
    // Pumps both peers on the real clock until the condition holds or two
    // seconds pass; lists the client when it arrives and runs the calls.
    auto pumpUntil = [&](const std::function<bool()>& done) {
        const uint64_t start = GetTime();
        while (!done() && GetTime() - start < 2000)
        {
            for (RakPeer* peer : {&serverPeer, &clientPeer})
                while (Packet* p = peer->Receive())
                {
                    if (p->data[0] == ID_NEW_INCOMING_CONNECTION)
                    {
                        NetworkPlayerRecord record;
                        record.playerIndex = 1;
                        record.address = p->systemAddress;
                        server.players.Add(record);
                    }
                    else if (p->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                    {
                        client.calls->SetServerAddress(p->systemAddress);
                        accepted = true;
                    }
                    else if (p->data[0] == ID_RPC)
                    {
                        EXPECT_EQ(peer->HandleRPCPacket(p->data, p->length, p->systemAddress), nullptr);
                    }
                    // Receive hands the packet over, so it is given back once handled, whatever
                    // its type.
                    peer->DeallocatePacket(p);
                }
            RakSleep(1);
        }
        // Asked again, so a timeout gives false and fails the ASSERT_TRUE around the call.
        return done();
    };

    ASSERT_TRUE(clientPeer.Connect("127.0.0.1", serverPeer.GetInternalID().port, nullptr, 0));
    // Both are needed before a request: the client must know where to send it, and the server must
    // list the client or it would refuse. Waiting for the two together leaves open which packet is
    // received first.
    ASSERT_TRUE(pumpUntil([&] { return accepted && !server.players.Empty(); }));
    ASSERT_TRUE(client.calls->RequestBatch());
    ASSERT_TRUE(pumpUntil([&] { return !client.allocator.GetOwnBatches().empty(); }));
    // The server took no batch for itself here, so the first one handed out is number 0.
    EXPECT_EQ(client.allocator.GetOwnBatches(), (std::vector<int32_t>{0}));
    EXPECT_EQ(server.allocator.GetBatchOwners(), (std::vector<int32_t>{1}));
    EXPECT_EQ(client.allocator.GetRequestedBatches(), 0);
    g_Server = g_Client = nullptr;
    clientPeer.Shutdown(0);
    serverPeer.Shutdown(0);
}
