/*
 * Tests how a client joins a server: the set-up that gives it a player index and batches of view
 * IDs, the records both sides then keep, and the refusal of bad or repeated messages. Some tests
 * connect two managers in the usual way. Others put hand-built packets straight into a peer's
 * queue, which allows contents that a regular join would not produce. A queued packet takes effect
 * during the next Frame, so each test queues first, runs the frame, and then checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
class JoinHandshakeTest : public NetworkWorldTest
{
protected:
    static void Arrive(NetworkManager& manager, const SystemAddress& from, const std::vector<uint8_t>& bytes)
    {
        // The packet enters the manager's own receive queue without crossing a network. The GUID
        // is left unassigned, so the address is what tells the receiver who sent it.
        manager.GetPeer().PushBackPacket(from, UNASSIGNED_RAKNET_GUID, bytes.data(), uint32_t(bytes.size()));
    }
    static void Word(std::vector<uint8_t>& bytes, uint32_t value)
    {
        // Writes the high byte first: 25 becomes 0, 0, 0, 25.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    }
    // A client set-up as the server writes it: 129, format 1, the server's
    // index, the client's, the batch size, the count, the batch numbers.
    static std::vector<uint8_t> ClientSetup(uint32_t serverIndex, uint32_t playerIndex, int32_t batchSize, int32_t count,
                                            const std::vector<int32_t>& batches)
    {
        // The count is a separate argument from the batches, so a test can make them disagree. A
        // consistent set-up with two batches takes 1 + 5 * 4 + 2 * 4 = 29 bytes; a count of -1 is
        // written as four bytes of 255.
        std::vector<uint8_t> bytes = {129};
        for (uint32_t value : {1u, serverIndex, playerIndex, uint32_t(batchSize), uint32_t(count)})
            Word(bytes, value);
        for (int32_t batch : batches)
            Word(bytes, uint32_t(batch));
        return bytes;
    }
    void Listen(NetworkManager& manager, const char* name)
    {
        Use(manager);
        // The object's name leads each call it records, as in "Server100:OnPlayerConnected(1)",
        // which lets a test tell the two sides apart.
        AddScript(MakeGameObject(name), GetNetworkTestScripts().listener);
    }
    // A started peer that is joining the server: its set-up is the test's.
    NetworkManager& JoiningClient(NetworkManager& server)
    {
        NetworkManager& client = MakeManager();
        // The peer is started but never told to connect. The server address set below is what a
        // set-up's sender is compared with.
        EXPECT_TRUE(client.GetPeer().Startup(1, SocketDescriptor{}));
        client.SetServerAddress(AddressOf(server));
        return client;
    }
};
} // namespace

TEST_F(JoinHandshakeTest, AJoiningClientGetsTheBatchesItsMinimumNeedsAndBothSidesHearOfIt)
{
    struct Case
    {
        int32_t minimum;
        size_t batches;
    };
    // The two minimums lie on either side of a batch boundary. The counts fit batches of 50,
    // rounded up: 100 needs exactly 2, and 101 needs a third for one more ID.
    for (const Case c : {Case{100, 2}, Case{101, 3}})
    {
        // Calls recorded in the previous case would otherwise still be in the list.
        ScriptCalls().clear();
        NetworkManager& server = MakeServer();
        server.SetMinimumViewIDs(c.minimum);
        const std::string serverSide = "Server" + std::to_string(c.minimum);
        const std::string clientSide = "Client" + std::to_string(c.minimum);
        Listen(server, serverSide.c_str());
        NetworkManager& client = MakeManager();
        Listen(client, clientSide.c_str());
        ASSERT_TRUE(Connect(client, server, nullptr, 200));
        Enter(client, server, 1);
        EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), c.batches) << c.minimum;
        EXPECT_EQ(server.GetViewIDAllocator().CountBatchesOwnedBy(1), int32_t(c.batches));
        // The client's list holds one record, the server's, and the server has index 0.
        ASSERT_EQ(client.GetPlayerList().Players().size(), 1u);
        EXPECT_EQ(client.GetPlayerList().Players()[0].playerIndex, 0);
        EXPECT_EQ(client.GetServerAddress(), AddressOf(server));
        EXPECT_EQ(client.GetSendGroups(), ~0u);
        char guid[32];
        client.GetPeer().GetMyGUID().ToString(guid, sizeof guid);
        EXPECT_EQ(server.GetPlayerList().FindPlayerByIndex(1)->guid, guid) << "the record keeps the joiner's GUID";
        const std::vector<std::string>& calls = ScriptCalls();
        // Exactly one call is required, so a notice sent twice fails just as a missing one does.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), serverSide + ":OnPlayerConnected(1)"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), clientSide + ":OnConnectedToServer"), 1);
    }
}

TEST_F(JoinHandshakeTest, PlayerIndicesAreNotReusedWhileTheServerRuns)
{
    NetworkManager& server = MakeServer();
    NetworkManager& first = MakeClient(server, 1);
    first.Disconnect(0);
    // The server learns of the departure only as frames run. The bound of 20 makes the test fail
    // instead of hang if it never does.
    for (int i = 0; i < 20 && !server.GetPlayerList().Empty(); ++i)
        Frame();
    ASSERT_TRUE(server.GetPlayerList().Empty());
    // Index 1 is free again by now, but the next client must still get 2.
    MakeClient(server, 2);
}

TEST_F(JoinHandshakeTest, ASetUpLaidOutByHandGivesTheClientItsIndexAndBatches)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = JoiningClient(server);
    // These values differ from what the server would hand out to its first client, so finding them
    // later proves they came from the packet. The batches are out of numerical order on purpose: 9
    // must stay before 4.
    Arrive(client, AddressOf(server), ClientSetup(0, 7, 25, 2, {9, 4}));
    Frame();
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerClient);
    EXPECT_EQ(client.GetPlayerIndex(), 7);
    EXPECT_EQ(client.GetViewIDAllocator().GetBatchSize(), 25);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{9, 4}));
    ASSERT_EQ(client.GetPlayerList().Players().size(), 1u);
    EXPECT_EQ(client.GetPlayerList().Players()[0].address, AddressOf(server));
}

TEST_F(JoinHandshakeTest, ASetUpFromAnotherPeerOrCountingMoreBatchesThanItHoldsIsRefused)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = JoiningClient(server);
    SystemAddress stranger;
    stranger.SetBinaryAddress("127.0.0.1");
    stranger.port = 1;
    Arrive(client, stranger, ClientSetup(0, 7, 50, 1, {3}));
    // The count claims a million batches while the packet holds one, so it has to be checked
    // against the bytes present.
    Arrive(client, AddressOf(server), ClientSetup(0, 7, 50, 1000000, {3}));
    Arrive(client, AddressOf(server), ClientSetup(0, 7, 50, -1, {}));
    // All three packets are handled in this frame. The first is refused for its sender and the
    // other two for their counts, which gives the one and two log lines expected below.
    Frame();
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerDisconnected);
    EXPECT_TRUE(client.GetPlayerList().Empty());
    EXPECT_EQ(log.CountContaining("which is not the server being joined"), 1u);
    EXPECT_EQ(log.CountContaining("Refused a malformed client set-up"), 2u);
}

TEST_F(JoinHandshakeTest, ASecondJoinRequestFromAPlayerAddsNoRecord)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    const int32_t batches = server.GetViewIDAllocator().CountBatchesOwnedBy(1);
    // The byte 131 followed by the word 1, high byte first, coming from an address that already
    // has a player record.
    Arrive(server, AddressOf(client), {131, 0, 0, 0, 1});
    Frame();
    EXPECT_EQ(server.GetPlayerList().Players().size(), 1u);
    EXPECT_EQ(server.GetViewIDAllocator().CountBatchesOwnedBy(1), batches) << "no batches for a second record";
    EXPECT_EQ(log.CountContaining("Ignored a second join request"), 1u);
    // The ignored request must not use up an index either: the next client still gets 2.
    MakeClient(server, 2);
}
