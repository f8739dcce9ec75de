#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/RemoveRPCsCommand.h"
#include "Tests/PlatformLayer/RakNet/PeerTestSupport.h"
#include "Tests/Support/CapturedLog.h"

using namespace RakNet;

TEST(RemoveRPCsCommand, AClientsCommandRemovesOnlyItsOwnBufferedCalls)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0));
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED).empty(); }));
    const SystemAddress serverAddress = net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED)[0].from;

    NetworkPlayerList players;
    NetworkPlayerRecord record;
    record.playerIndex = 2;
    record.address = net.WithId(0, ID_NEW_INCOMING_CONNECTION).at(0).from;
    players.Add(record);

    RPCBuffer buffer;
    const BitStream none;
    buffer.Add("server", 0, {0, 1, 0}, 0, none);
    buffer.Add("mine", 2, {0, 60, 0}, 0, none);
    buffer.Add("theirs", 3, {0, 110, 0}, 0, none);

    // Asks for player 3's calls, then for everyone's: each time only the
    // sender's own go.
    for (int32_t named : {3, -1})
    {
        ASSERT_TRUE(SendRemoveRPCs(client, serverAddress, {named, NetworkViewID::Unassigned(), ~0u}));
        ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(0, NetMsgRemoveRPCs).empty(); }));
        const TakenPacket packet = net.WithId(0, NetMsgRemoveRPCs).back();
        net.taken[0].clear();
        HandleRemoveRPCsMessage(buffer, players, packet.data.data(), uint32_t(packet.data.size()), packet.from);
    }
    ASSERT_EQ(buffer.Count(), 2u);
    EXPECT_STREQ(buffer.Entries()[0].name.c_str(), "server");
    EXPECT_STREQ(buffer.Entries()[1].name.c_str(), "theirs");
}

TEST(RemoveRPCsCommand, AnUnlistedSenderOrACutCommandRemovesNothing)
{
    RPCBuffer buffer;
    buffer.Add("a", -1, NetworkViewID::Unassigned(), 0, BitStream());
    NetworkPlayerList players;
    BitStream command;
    WriteRemoveRPCsMessage(command, {-1, NetworkViewID::Unassigned(), ~0u});
    SystemAddress stranger;
    stranger.SetBinaryAddress("127.0.0.1");
    stranger.port = 9;
    EXPECT_EQ(HandleRemoveRPCsMessage(buffer, players, command.GetData(), command.GetNumberOfBytesUsed(), stranger), 0);

    CapturedLog log;
    EXPECT_EQ(HandleRemoveRPCsMessage(buffer, players, command.GetData(), 4, stranger), 0);
    EXPECT_EQ(log.CountContaining("Received a remove RPCs command cut short"), 1u);
    EXPECT_EQ(buffer.Count(), 1u);
}
