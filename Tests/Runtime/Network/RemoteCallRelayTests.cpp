#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/RemoteCallRelay.h"
#include "Tests/PlatformLayer/RakNet/PeerTestSupport.h"
#include "Tests/Runtime/Network/RemoteCallDelivery.h"
#include "Tests/Support/CapturedLog.h"

using namespace RakNet;

namespace
{
struct Arrival
{
    std::string name;
    int32_t value = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
};
std::map<const RakPeer*, std::vector<Arrival>> g_Arrivals;

void Arrive(RPCParameters* p)
{
    Arrival arrival;
    arrival.name = p->functionName;
    BitStream args(p->input, (p->numberOfBitsOfData + 7) / 8);
    args.ReadBigEndian(arrival.value);
    arrival.hasTimestamp = p->hasTimestamp;
    arrival.timestamp = p->remoteTimestamp;
    g_Arrivals[p->recipient].push_back(arrival);
}

BitStream Argument(int32_t value)
{
    BitStream stream;
    stream.WriteBigEndian(value);
    return stream;
}

// A server (peer 0) with two connected clients (peers 1 and 2), listed as
// players 1 and 2 at the addresses the server sees them from.
class RemoteCallRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Arrivals.clear();
        relay = std::make_unique<RemoteCallRelay>(net.Add(4, 4), players, buffer);
        for (int i = 0; i < 2; ++i)
        {
            RakPeer& client = net.Add(1, 0);
            for (const char* name : {"Call", "Other"})
                client.RegisterAsRemoteProcedureCall(name, Arrive);
            ASSERT_TRUE(client.Connect("127.0.0.1", server().GetInternalID().port, nullptr, 0));
            ASSERT_TRUE(net.RunUntil([&] { return net.WithId(0, ID_NEW_INCOMING_CONNECTION).size() == size_t(i + 1); }));
        }
        for (int i = 0; i < 2; ++i)
        {
            NetworkPlayerRecord record;
            record.playerIndex = i + 1;
            record.initIndex = i;
            record.address = net.WithId(0, ID_NEW_INCOMING_CONNECTION)[i].from;
            players.Add(record);
        }
        relay->SetIsServer(true);
    }

    RakPeer& server() { return *net.peers[0]; }
    const SystemAddress& AddressOf(int player) { return players.Players()[player - 1].address; }

    // Runs the network and hands every arriving call to its procedure.
    const std::vector<Arrival>& ArrivalsAt(size_t client)
    {
        DeliverRemoteCalls(net);
        return g_Arrivals[net.peers[client].get()];
    }

    InMemoryPeers net;
    NetworkPlayerList players;
    RPCBuffer buffer;
    std::unique_ptr<RemoteCallRelay> relay;
};
} // namespace

TEST_F(RemoteCallRelayTest, ModeZeroIsNeitherForwardedNorBufferedAndModeSixIsBoth)
{
    const BitStream arguments = Argument(7);
    relay->Relay("Call", kRPCServer, {0, 3, 0}, 0, nullptr, AddressOf(1), arguments);
    EXPECT_TRUE(ArrivalsAt(1).empty());
    EXPECT_TRUE(ArrivalsAt(2).empty());
    EXPECT_EQ(buffer.Count(), 0u);

    const uint64_t stamp = 4321;
    relay->Relay("Call", kRPCAllBuffered, {0, 3, 0}, 2, &stamp, AddressOf(1), arguments);
    EXPECT_TRUE(ArrivalsAt(1).empty()); // not back to the sender
    ASSERT_EQ(ArrivalsAt(2).size(), 1u);
    EXPECT_EQ(ArrivalsAt(2)[0].value, 7);
    EXPECT_TRUE(ArrivalsAt(2)[0].hasTimestamp);
    EXPECT_EQ(ArrivalsAt(2)[0].timestamp, stamp);
    ASSERT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(buffer.Entries()[0].playerIndex, 1);
    EXPECT_EQ(buffer.Entries()[0].group, 2);
    EXPECT_EQ(buffer.Entries()[0].viewID, (NetworkViewID{0, 3, 0}));
}

TEST_F(RemoteCallRelayTest, ModesByReceiverAndBuffering)
{
    const struct
    {
        int32_t mode;
        bool forwarded, buffered;
    } cases[] = {
        {kRPCServer, false, false},        {kRPCOthers, true, false},        {kRPCAll, true, false},
        {kRPCPlayer, false, false},        {kRPCBuffered, false, true},      {kRPCOthersBuffered, true, true},
        {kRPCAllBuffered, true, true},
    };
    for (const auto& c : cases)
    {
        buffer.Clear();
        g_Arrivals.clear();
        relay->Relay("Call", c.mode, {0, 3, 0}, 0, nullptr, AddressOf(1), Argument(c.mode));
        EXPECT_EQ(ArrivalsAt(2).size(), c.forwarded ? 1u : 0u) << c.mode;
        EXPECT_EQ(buffer.Count(), c.buffered ? 1u : 0u) << c.mode;
    }
}

TEST_F(RemoteCallRelayTest, OnAClientNothingIsRelayed)
{
    relay->SetIsServer(false);
    relay->Relay("Call", kRPCAllBuffered, {0, 3, 0}, 0, nullptr, AddressOf(1), Argument(1));
    EXPECT_TRUE(ArrivalsAt(2).empty());
    EXPECT_EQ(buffer.Count(), 0u);
}

TEST_F(RemoteCallRelayTest, ABufferedCallFromAnUnlistedSenderIsStoredUnderNoPlayer)
{
    SystemAddress stranger;
    stranger.SetBinaryAddress("127.0.0.1");
    stranger.port = 1;
    relay->Relay("Call", kRPCBuffered, {0, 3, 0}, 0, nullptr, stranger, Argument(1));
    ASSERT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(buffer.Entries()[0].playerIndex, -1);
}

TEST_F(RemoteCallRelayTest, AClearSendGroupBlocksForwardingButNotTheBufferReplay)
{
    players.Players()[1].sendGroups = ~(1u << 4);
    relay->Relay("Call", kRPCOthersBuffered, {0, 3, 0}, 4, nullptr, AddressOf(1), Argument(10));
    relay->Relay("Other", kRPCOthersBuffered, {0, 3, 0}, 0, nullptr, AddressOf(1), Argument(11));
    ASSERT_EQ(ArrivalsAt(2).size(), 1u);
    EXPECT_EQ(ArrivalsAt(2)[0].name, "Other");
    g_Arrivals.clear();

    relay->SendBuffered(players.Players()[1]);
    const std::vector<Arrival>& replayed = ArrivalsAt(2);
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(replayed[0].name, "Call");
    EXPECT_EQ(replayed[0].value, 10);
    EXPECT_EQ(replayed[1].name, "Other");
    EXPECT_TRUE(replayed[0].hasTimestamp);
    EXPECT_EQ(replayed[0].timestamp, replayed[1].timestamp);
}

TEST_F(RemoteCallRelayTest, BroadcastSkipsTheExcludedAndLeavingPlayers)
{
    players.Players()[0].disconnected = true;
    relay->Broadcast("Call", Argument(5), UNASSIGNED_SYSTEM_ADDRESS, nullptr, 0);
    EXPECT_TRUE(ArrivalsAt(1).empty());
    ASSERT_EQ(ArrivalsAt(2).size(), 1u);
    EXPECT_FALSE(ArrivalsAt(2)[0].hasTimestamp);

    relay->Broadcast("Call", Argument(6), AddressOf(2), nullptr, 0);
    EXPECT_EQ(ArrivalsAt(2).size(), 1u);
}

TEST_F(RemoteCallRelayTest, RelayToPlayerReachesThatPlayerOnlyWithTheKitTime)
{
    const uint64_t before = server().TimeMs();
    relay->RelayToPlayer("Call", Argument(9), 2);
    EXPECT_TRUE(ArrivalsAt(1).empty());
    ASSERT_EQ(ArrivalsAt(2).size(), 1u);
    EXPECT_EQ(ArrivalsAt(2)[0].value, 9);
    EXPECT_EQ(ArrivalsAt(2)[0].timestamp, before);

    CapturedLog log;
    relay->RelayToPlayer("Call", Argument(9), 5);
    EXPECT_EQ(log.CountContaining("Couldn't relay RPC call 'Call' because the player 5 is not connected"), 1u);
}

TEST_F(RemoteCallRelayTest, ProxiedPlayersGoThroughTheProxySendOrAreReportedUnreached)
{
    players.Players()[1].relayed = true;
    {
        CapturedLog log;
        relay->Broadcast("Call", Argument(1), UNASSIGNED_SYSTEM_ADDRESS, nullptr, 0);
        EXPECT_EQ(log.CountContaining("Couldn't send RPC function 'Call' through proxy"), 1u);
        EXPECT_EQ(ArrivalsAt(1).size(), 1u);
        EXPECT_TRUE(ArrivalsAt(2).empty());
    }
    std::vector<NetworkPlayer> proxied;
    relay->SetProxySend([&](const NetworkPlayerRecord& player, const char*, const BitStream&, const uint64_t*) {
        proxied.push_back(player.playerIndex);
        return true;
    });
    CapturedLog log;
    buffer.Add("Call", 1, {0, 3, 0}, 0, Argument(1));
    relay->SendBuffered(players.Players()[1]);
    relay->RelayToPlayer("Call", Argument(2), 2);
    EXPECT_EQ(proxied, (std::vector<NetworkPlayer>{2, 2}));
    EXPECT_EQ(log.CountContaining("Couldn't"), 0u);
    EXPECT_TRUE(ArrivalsAt(2).empty());
}
