#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Network/NetworkLimits.h"
#include "Runtime/Network/ViewIDBatchCalls.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
class NetworkManagerTest : public NetworkWorldTest
{
protected:
    // A packet as though the address had sent it.
    static void Arrive(NetworkManager& manager, const SystemAddress& from, std::vector<uint8_t> bytes)
    {
        manager.GetPeer().PushBackPacket(from, UNASSIGNED_RAKNET_GUID, bytes.data(), uint32_t(bytes.size()));
    }
    static SystemAddress Somewhere(uint16_t port = 4242)
    {
        SystemAddress address;
        address.SetBinaryAddress("10.1.2.3");
        address.port = port;
        return address;
    }
};

NetworkManager* s_Stopping = nullptr;
} // namespace

TEST_F(NetworkManagerTest, StartsDisconnectedWithTheDefaults)
{
    NetworkManager& manager = MakeManager();
    EXPECT_EQ(manager.GetPeerType(), kNetworkPeerDisconnected);
    EXPECT_EQ(manager.GetPlayerIndex(), kNoPlayer);
    EXPECT_TRUE(manager.GetProcessMessages());
    EXPECT_FLOAT_EQ(manager.GetSendRate(), 15.0f);
    EXPECT_EQ(manager.GetSendGroups(), 0u);
    EXPECT_EQ(manager.GetMinimumViewIDs(), 100);
    EXPECT_EQ(manager.GetViewIDAllocator().GetBatchSize(), 50);
    EXPECT_EQ(manager.GetFacilitatorAddress().port, 50005);
    EXPECT_EQ(manager.GetTesterAddress().port, 10737);
    EXPECT_EQ(manager.GetProxyAddress().port, 10746);
    EXPECT_TRUE(manager.ClassQuerySlot12());
}

TEST_F(NetworkManagerTest, AServerIsPlayerZeroWithBatchesOfItsOwn)
{
    NetworkManager& server = MakeServer(8);
    EXPECT_EQ(server.GetPeerType(), kNetworkPeerServer);
    EXPECT_EQ(server.GetPlayerIndex(), 0);
    EXPECT_EQ(server.GetMaxConnections(), 8);
    EXPECT_EQ(server.GetPeer().GetMaximumIncomingConnections(), 8);
    EXPECT_EQ(server.GetSendGroups(), ~0u);
    // (100 - 1) / 50 + 1 batches cover the minimum of free view IDs.
    EXPECT_EQ(server.GetViewIDAllocator().GetBatchOwners(), (std::vector<int32_t>{0, 0}));
    const NetworkViewID id = server.GetViewIDAllocator().AllocateViewID();
    EXPECT_TRUE(server.IsViewIDMine(id));
}

TEST_F(NetworkManagerTest, WithoutProcessMessagesNoPacketIsTaken)
{
    NetworkManager& server = MakeServer();
    server.SetProcessMessages(false);
    Arrive(server, Somewhere(), {200, 1, 2});
    Frame();
    EXPECT_EQ(log.CountContaining("Unhandled message"), 0u);
    server.SetProcessMessages(true);
    Frame();
    EXPECT_EQ(log.CountContaining("Unhandled message 200 from 10.1.2.3|4242"), 1u);
}

TEST_F(NetworkManagerTest, AScriptMessageThatStopsProcessingEndsTheLoopAfterItsPacket)
{
    NetworkManager& server = MakeServer();
    GameObject& listener = MakeGameObject("Listener");
    AddScript(listener, GetNetworkTestScripts().listener);
    s_Stopping = &server;
    SetListenerAction([](const char*, int32_t) { s_Stopping->SetProcessMessages(false); });
    Arrive(server, Somewhere(), {ID_CONNECTION_BANNED});
    Arrive(server, Somewhere(), {201});
    Frame();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Listener:OnFailedToConnect(22)"}));
    EXPECT_EQ(log.CountContaining("Unhandled message 201"), 0u);
    SetListenerAction(nullptr);
    server.SetProcessMessages(true);
    Frame();
    EXPECT_EQ(log.CountContaining("Unhandled message 201"), 1u);
}

TEST_F(NetworkManagerTest, ANinebytePacketStartingWithTheStampMarkerIsDispatchedAsTheMarker)
{
    NetworkManager& server = MakeServer();
    Arrive(server, Somewhere(), {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1});
    Arrive(server, Somewhere(), {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, 202});
    Frame();
    EXPECT_EQ(log.CountContaining("Unhandled message 27 from 10.1.2.3|4242"), 1u);
    EXPECT_EQ(log.CountContaining("Unhandled message 202 from 10.1.2.3|4242"), 1u);
}

TEST_F(NetworkManagerTest, FailedConnectionsAreReportedToScriptsOnce)
{
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(client.GetPeer().Startup(1, SocketDescriptor{}));
    GameObject& listener = MakeGameObject("Listener");
    AddScript(listener, GetNetworkTestScripts().listener);
    const struct
    {
        uint8_t identifier;
        const char* text;
    } cases[] = {
        {ID_CONNECTION_ATTEMPT_FAILED, "The connection request to 10.1.2.3|4242 failed. Are you sure the server can be connected to?"},
        {ID_ALREADY_CONNECTED, "Failed to connect to 10.1.2.3|4242 because this system is already connected."},
        {ID_NO_FREE_INCOMING_CONNECTIONS, "The system we attempted to connect to is not accepting new connections."},
        {ID_RSA_PUBLIC_KEY_MISMATCH, "We preset an RSA public key which does not match what the system we connected to is using."},
        {ID_CONNECTION_BANNED, "We are banned from the system we attempted to connect to."},
        {ID_INVALID_PASSWORD, "The remote system is using a password and has refused our connection because we did not set the correct password."},
    };
    for (const auto& c : cases)
    {
        ScriptCalls().clear();
        log.Clear();
        Arrive(client, Somewhere(), {c.identifier});
        Frame();
        EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Listener:OnFailedToConnect(" + std::to_string(c.identifier) + ")"}));
        EXPECT_EQ(log.CountContaining(c.text), 1u) << int(c.identifier);
    }
    log.Clear();
    Arrive(client, client.GetProxyAddress(), {ID_INVALID_PASSWORD});
    Frame();
    EXPECT_EQ(log.CountContaining("The proxy server is using a password and has refused our connection"), 1u);
    Arrive(client, Somewhere(), {ID_MODIFIED_PACKET});
    Frame();
    EXPECT_EQ(log.CountContaining("A packet has been tampered with in transit."), 1u);
}

TEST_F(NetworkManagerTest, ANewConnectionToAClientIsClosed)
{
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(client.GetPeer().Startup(1, SocketDescriptor{}));
    Arrive(client, Somewhere(), {ID_NEW_INCOMING_CONNECTION});
    Frame();
    EXPECT_EQ(log.CountContaining("New incoming connection but not a server."), 1u);
}

TEST_F(NetworkManagerTest, StatePassesRunAtTheSendRateAndOnlyWithPlayersListed)
{
    NetworkManager& server = MakeServer();
    MakeView(server, "Cube", AllocatedID(1));
    // Without players no pass runs, however long.
    Frames(50);
    EXPECT_FLOAT_EQ(server.GetLastStateSendTime(), -1.0f);

    NetworkManager& client = MakeClient(server, 1);
    (void)client;
    int passes = 0;
    float last = server.GetLastStateSendTime();
    for (int i = 0; i < 100; ++i) // one second in frames of 10 ms
    {
        Frame();
        if (server.GetLastStateSendTime() != last)
        {
            if (passes > 0)
                EXPECT_GT(server.GetLastStateSendTime() - last, 1.0f / 15.0f);
            last = server.GetLastStateSendTime();
            ++passes;
        }
    }
    EXPECT_GE(passes, 12);
    EXPECT_LE(passes, 15);
}

TEST_F(NetworkManagerTest, ALeavingClientIsStillListedAndMarkedWhileScriptsHearOfIt)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    Use(server);
    GameObject& listener = MakeGameObject("Listener");
    AddScript(listener, GetNetworkTestScripts().listener);
    s_Stopping = &server;
    SetListenerAction([](const char* message, int32_t player) {
        if (std::string(message) != "OnPlayerDisconnected")
            return;
        const NetworkPlayerRecord* record = s_Stopping->GetPlayerList().FindPlayerByIndex(player);
        ScriptCalls().push_back(record == nullptr ? "gone" : record->disconnected ? "listed, disconnected" : "listed");
    });
    const int32_t stateIndex = server.GetPlayerList().Players()[0].initIndex;
    Arrive(server, AddressOf(client), {ID_DISCONNECTION_NOTIFICATION});
    Frame();
    EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Listener:OnPlayerDisconnected(1)", "listed, disconnected"}));
    EXPECT_TRUE(server.GetPlayerList().Empty());
    EXPECT_FALSE(server.GetUsedInitIndices().test(size_t(stateIndex)));
    // A sender without a record is reported.
    Arrive(server, Somewhere(), {ID_CONNECTION_LOST});
    Frame();
    EXPECT_EQ(log.CountContaining("A client which was not in the connected player list disconnected. ???"), 1u);
}

TEST_F(NetworkManagerTest, AClientWhoseServerLeavesDropsItsRole)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    Arrive(client, AddressOf(server), {ID_CONNECTION_LOST});
    Frame();
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerDisconnected);
    EXPECT_TRUE(client.GetPlayerList().Empty());
    EXPECT_EQ(log.CountContaining("The server has disconnected from the client. Most likely the server has shut down."), 1u);
}

TEST_F(NetworkManagerTest, DisconnectForgetsPlayersCallsAndViewOwners)
{
    NetworkManager& server = MakeServer();
    MakeClient(server, 1);
    NetworkView& view = MakeView(server, "Cube", AllocatedID(1));
    Frames(10);
    ASSERT_TRUE(view.InitialStateSent(0));
    BitStream arguments;
    server.GetRPCBuffer().Add("Hit", 1, view.GetViewID(), 0, arguments);
    server.SetCurrentLevelPrefix(3);
    server.Disconnect(0);
    EXPECT_EQ(server.GetPeerType(), kNetworkPeerDisconnected);
    EXPECT_TRUE(server.GetPlayerList().Empty());
    EXPECT_EQ(server.GetRPCBuffer().Count(), 0u);
    EXPECT_EQ(server.GetCurrentLevelPrefix(), 0);
    EXPECT_EQ(server.GetUsedInitIndices().size(), 0u);
    EXPECT_FALSE(view.InitialStateSent(0));
    EXPECT_EQ(view.GetOwnerAddress().binaryAddress, 0u);
    EXPECT_FALSE(server.GetPeer().IsActive());
}

// ---- View IDs

TEST_F(NetworkManagerTest, ViewIDOwnersFollowFromTheBatchOfTheID)
{
    NetworkManager& server = MakeServer(); // batches 0 and 1 are the server's
    NetworkManager& client = MakeClient(server, 1); // batches 2 and 3
    Use(server);
    EXPECT_EQ(server.GetViewIDOwner(AllocatedID(149)), 1); // 149 / 50 = batch 2
    EXPECT_EQ(server.GetViewIDOwner(AllocatedID(99)), 0);
    EXPECT_EQ(server.GetViewIDOwner(AllocatedID(5000)), kNoPlayer);
    EXPECT_EQ(server.GetViewIDOwner(SceneID(149)), 0);
    EXPECT_TRUE(client.IsViewIDMine(AllocatedID(149)));
    EXPECT_EQ(client.GetViewIDOwner(AllocatedID(99)), 0);
    EXPECT_EQ(client.GetViewIDOwner(SceneID(149, 3)), 0);

    // A client without batch 2 takes 149 for the server's.
    NetworkManager& other = MakeClient(server, 2);
    EXPECT_EQ(other.GetViewIDOwner(AllocatedID(149)), 0);
    EXPECT_FALSE(other.IsViewIDMine(AllocatedID(149)));
}

TEST_F(NetworkManagerTest, BatchesMoveBetweenServerAndClientOnlyFromTheServer)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    Use(client);
    ASSERT_TRUE(client.GetViewIDBatchCalls().RequestBatch());
    EXPECT_EQ(client.GetViewIDAllocator().GetRequestedBatches(), 1);
    Frames(10);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(client.GetViewIDAllocator().GetRequestedBatches(), 0);
    EXPECT_EQ(server.GetViewIDOwner(AllocatedID(4 * 50 + 7)), 1);

    // An answer from anyone but the server is refused.
    client.SetServerAddress(Somewhere());
    server.GetPeer().RPC(kReceiveViewIDBatchName, nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, AddressOf(client), false, nullptr);
    BitStream batch;
    batch.WriteBigEndian(int32_t{9});
    server.GetPeer().RPC(kReceiveViewIDBatchName, &batch, HIGH_PRIORITY, RELIABLE_ORDERED, 0, AddressOf(client), false, nullptr);
    Frames(10);
    EXPECT_EQ(log.CountContaining("Failed receiving RPC batch index"), 2u);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), 3u);
}

TEST_F(NetworkManagerTest, AClientAskingForBatchesPastTheLimitIsRefused)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    Use(client);
    // It holds two from joining.
    for (int i = 0; i < kMaxViewIDBatchesPerClient - 1; ++i)
        client.GetViewIDBatchCalls().RequestBatch();
    Frames(20);
    EXPECT_EQ(server.GetViewIDAllocator().CountBatchesOwnedBy(1), kMaxViewIDBatchesPerClient);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), size_t(kMaxViewIDBatchesPerClient));
    EXPECT_EQ(log.CountContaining("Refused a view ID batch to player 1"), 1u);
    EXPECT_EQ(server.GetViewIDAllocator().CountBatchesOwnedBy(0), 2);
}

TEST_F(NetworkManagerTest, TheNextSceneViewIDIsOneAboveTheHighest)
{
    NetworkManager& server = MakeServer();
    EXPECT_EQ(server.NextSceneViewID(), SceneID(1));
    MakeView(server, "Three", SceneID(3));
    MakeView(server, "Seven", SceneID(7, 2));
    MakeView(server, "Allocated", AllocatedID(40));
    EXPECT_EQ(server.NextSceneViewID(), SceneID(8));
}

TEST_F(NetworkManagerTest, FindViewLooksInBothListsAndReportsAMiss)
{
    NetworkManager& server = MakeServer();
    NetworkView& synced = MakeView(server, "Synced", AllocatedID(3));
    NetworkView& unsynced = MakeView(server, "Unsynced", AllocatedID(4), 0);
    EXPECT_EQ(server.FindView(AllocatedID(3)), &synced);
    EXPECT_EQ(server.FindView(AllocatedID(4)), &unsynced);
    EXPECT_EQ(server.FindView(SceneID(4)), nullptr);
    EXPECT_EQ(log.CountContaining("View ID SceneID: 4 Level Prefix: 0 not found during lookup. Strange behaviour may occur"), 1u);
}

TEST_F(NetworkManagerTest, QuittingPutsEverySettingBack)
{
    NetworkManager& server = MakeServer();
    server.SetUseProxy(true);
    server.SetUseNat(true);
    server.SetMaxConnections(3);
    SystemAddress proxy = Somewhere(7);
    server.SetProxyAddress(proxy);
    server.QuitNetworking();
    EXPECT_EQ(server.GetPeerType(), kNetworkPeerDisconnected);
    EXPECT_FALSE(server.GetUseProxy());
    EXPECT_FALSE(server.GetUseNat());
    EXPECT_EQ(server.GetMaxConnections(), 0);
    EXPECT_EQ(server.GetProxyAddress().binaryAddress, 0u);
    EXPECT_EQ(server.GetProxyAddress().port, 10746);
    EXPECT_FALSE(server.GetPeer().IsActive());
}

namespace
{
std::vector<std::string> s_KitWarnings;
void RecordKitWarning(PlatformLogLevel level, const char* message, int)
{
    if (level == PlatformLogLevel::kWarning)
        s_KitWarnings.emplace_back(message);
}
} // namespace

// A connected client that sends the kit's own notifications over its
// connection does not end anybody's game: the server keeps the player.
TEST_F(NetworkManagerTest, AClientForgingTheKitsNotificationsStaysAPlayer)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeClient(server, 1);
    s_KitWarnings.clear();
    const PlatformLogSink previous = SetPlatformLogSink(&RecordKitWarning);
    const std::vector<std::vector<uint8_t>> forged = {
        {ID_CONNECTION_LOST}, {ID_NEW_INCOMING_CONNECTION}, {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_CONNECTION_LOST}};
    for (const std::vector<uint8_t>& message : forged)
        EXPECT_TRUE(client.GetPeer().Send(message.data(), static_cast<uint32_t>(message.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                          AddressOf(server), false));
    for (int i = 0; i < 20 && s_KitWarnings.size() < forged.size(); ++i)
        Frame();
    SetPlatformLogSink(previous);
    EXPECT_EQ(s_KitWarnings.size(), forged.size());
    ASSERT_EQ(server.GetPlayerList().Players().size(), 1u);
    EXPECT_EQ(server.GetPlayerList().Players()[0].playerIndex, 1);
    EXPECT_TRUE(server.GetPeer().IsConnected(AddressOf(client)));
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerClient);
}
