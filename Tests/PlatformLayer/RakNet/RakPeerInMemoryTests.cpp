/*
 * Drives RakNet peers over an in-memory network whose clock moves when a test steps it, so loss,
 * delay and timeouts repeat from a seed without real waiting. Peers are addressed by the order in
 * which they were added: index 0 acts as server and index 1 as client wherever ConnectPair is
 * used. Run and RunUntil advance the clock and copy what each peer receives into a per-peer log,
 * which the tests then filter by message id. The log is not cleared between phases of a test, so
 * counts are totals since the start. One test drives ReliableChannel directly, and the remote call
 * test shares a global with its callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlatformLayer/RakNet/ReliableChannel.h"

#include "PeerTestSupport.h"

using namespace RakNet;

namespace
{
constexpr uint8_t kUserMessage = ID_USER_PACKET_ENUM;

// Connects peer 1 to peer 0; answers whether both saw it.
bool ConnectPair(InMemoryPeers& net, const char* password = nullptr)
{
    const uint16_t port = net.peers[0]->GetInternalID().port;
    // Earlier connections stay in the log, so the counts before the attempt are kept and the wait
    // asks for more than that. A test that reconnects would otherwise be satisfied by its first
    // connection.
    const size_t accepted = net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED).size();
    const size_t incoming = net.WithId(0, ID_NEW_INCOMING_CONNECTION).size();
    if (!net.peers[1]->Connect("127.0.0.1", port, password, password ? static_cast<int>(std::strlen(password)) : 0))
        return false;
    // The wait is bounded by RunUntil's default of 2000 steps of 10 ms, which is 20 seconds of
    // simulated time. A connection that never completes makes this return false instead of
    // hanging.
    return net.RunUntil([&] {
        return net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED).size() > accepted && net.WithId(0, ID_NEW_INCOMING_CONNECTION).size() > incoming;
    });
}

// Five bytes: the message id, then n with its high byte first. For 258 the four number bytes are
// 0, 0, 1, 2.
std::vector<uint8_t> Numbered(uint32_t n)
{
    return {kUserMessage, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

// Reverses Numbered, skipping the id in byte 0. The packet must hold at least five bytes, as the
// size is not checked here.
uint32_t NumberOf(const TakenPacket& p)
{
    return (uint32_t(p.data[1]) << 24) | (uint32_t(p.data[2]) << 16) | (uint32_t(p.data[3]) << 8) | p.data[4];
}

// Peer 0 serves, peer 1 connects; then the network takes the conditions and
// the server sends count numbered messages to the client, letting the
// network run a step after every pumpEvery sends (0: never).
bool SendNumberedToClient(InMemoryPeers& net, const InMemoryNetwork::Conditions& conditions, uint32_t count,
                          PacketReliability reliability, PacketPriority priority, uint32_t pumpEvery)
{
    net.Add(4, 4);
    net.Add(1, 0);
    if (!ConnectPair(net))
        return false;
    // The conditions are set after the handshake, so connecting does not depend on the loss or
    // delay under test.
    net.network.SetConditions(conditions);
    // ConnectPair returned true, so the log holds at least one incoming connection and index 0
    // exists.
    const SystemAddress client = net.WithId(0, ID_NEW_INCOMING_CONNECTION)[0].from;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!net.peers[0]->Send(Numbered(i).data(), 5, priority, reliability, 3, client, false))
            return false;
        // The remainder is 0 at i = 0 too, so with pumpEvery 20 the steps come after messages 0,
        // 20, 40 and so on: 30 steps for 600 messages. With 0 the messages are all handed over at
        // one instant of the clock.
        if (pumpEvery != 0 && i % pumpEvery == 0)
            net.Run(1);
    }
    return true;
}
} // namespace

TEST(RakPeerInMemory, ConnectsAndKnowsBothSides)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    EXPECT_EQ(client.GetConnectionState(server.GetInternalID()), IS_NOT_CONNECTED);
    ASSERT_TRUE(ConnectPair(net));

    const SystemAddress serverAddress = server.GetInternalID();
    const SystemAddress clientAddress = client.GetInternalID();
    // Each side's notice must carry the other's address and GUID, since later sends and lookups
    // are made with them.
    EXPECT_EQ(net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED)[0].from, serverAddress);
    EXPECT_EQ(net.WithId(1, ID_CONNECTION_REQUEST_ACCEPTED)[0].guid, server.GetMyGUID());
    EXPECT_EQ(net.WithId(0, ID_NEW_INCOMING_CONNECTION)[0].guid, client.GetMyGUID());
    EXPECT_EQ(client.GetConnectionState(serverAddress), IS_CONNECTED);
    EXPECT_TRUE(server.IsConnected(clientAddress));
    // The external address is the client's address as seen from outside. No address translation
    // happens on this network, so it equals the internal one.
    EXPECT_EQ(client.GetExternalID(UNASSIGNED_SYSTEM_ADDRESS), clientAddress);
    EXPECT_EQ(server.GetSystemAddressFromGuid(client.GetMyGUID()), clientAddress);
    EXPECT_EQ(server.NumberOfConnections(), 1);
    EXPECT_NE(server.GetMyGUID(), client.GetMyGUID());

    // Connecting again to a connected system is reported, not repeated.
    EXPECT_TRUE(client.Connect("127.0.0.1", serverAddress.port, nullptr, 0));
    // Draining without advancing the clock is enough, because the notice comes from the client
    // itself and needs no answer from the server.
    net.Drain();
    EXPECT_EQ(net.WithId(1, ID_ALREADY_CONNECTED).size(), 1u);
}

TEST(RakPeerInMemory, ReliableOrderedIsCompleteAndInOrderDespiteLossAndReordering)
{
    InMemoryPeers net(7);
    constexpr uint32_t kCount = 600;
    // A fifth of the datagrams is dropped, so a message gets through reliably only by being sent
    // again.
    ASSERT_TRUE(SendNumberedToClient(net, {0.2, 1, 40}, kCount, RELIABLE_ORDERED, LOW_PRIORITY, 20));
    RakPeer& server = *net.peers[0];
    ASSERT_TRUE(net.RunUntil([&] { return net.WithId(1, kUserMessage).size() >= kCount; }));
    // One more simulated second after the last expected message gives late copies time to arrive.
    // The exact count below would then exceed kCount if one were delivered twice.
    net.Run(100);
    const std::vector<TakenPacket> got = net.WithId(1, kUserMessage);
    ASSERT_EQ(got.size(), kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        EXPECT_EQ(NumberOf(got[i]), i);
    // These two checks show that the network really lost datagrams and that the server resent.
    // Without them the test could pass on a network that drops nothing.
    EXPECT_GT(server.ResendCount(), 0u);
    EXPECT_GT(net.network.DatagramsDropped(), 100u);
}

TEST(RakPeerInMemory, HighPriorityOvertakesLowPrioritySentBeforeIt)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    net.Add(1, 0);
    ASSERT_TRUE(ConnectPair(net));
    const SystemAddress client = net.WithId(0, ID_NEW_INCOMING_CONNECTION)[0].from;
    // The clock does not move between the two sends, so both messages are waiting when the server
    // next gets to transmit. Both use ordering channel 0, which shows that the order on a channel
    // does not hold across different priorities.
    server.Send(Numbered(1).data(), 5, LOW_PRIORITY, RELIABLE_ORDERED, 0, client, false);
    server.Send(Numbered(2).data(), 5, HIGH_PRIORITY, RELIABLE_ORDERED, 0, client, false);
    net.Run(5);
    const std::vector<TakenPacket> got = net.WithId(1, kUserMessage);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(NumberOf(got[0]), 2u);
    EXPECT_EQ(NumberOf(got[1]), 1u);
}

TEST(RakPeerInMemory, ReliableUnorderedArrivesOnceEach)
{
    InMemoryPeers net(3);
    // With pumpEvery 0 the 300 messages are queued at once, and 30 percent loss forces many of
    // them to be repeated.
    ASSERT_TRUE(SendNumberedToClient(net, {0.3, 0, 30}, 300, RELIABLE, HIGH_PRIORITY, 0));
    ASSERT_TRUE(net.RunUntil([&] { return net.WithId(1, kUserMessage).size() >= 300; }));
    net.Run(100);
    std::set<uint32_t> seen;
    // insert answers false in second when the number is already in the set, so a message delivered
    // twice fails here. Order is not checked, as RELIABLE does not promise it.
    for (const TakenPacket& p : net.WithId(1, kUserMessage))
        EXPECT_TRUE(seen.insert(NumberOf(p)).second);
    EXPECT_EQ(seen.size(), 300u);
}

TEST(RakPeerInMemory, UnreliableMayBeLostButNeverDuplicated)
{
    InMemoryPeers net(11);
    ASSERT_TRUE(SendNumberedToClient(net, {0.2, 0, 20}, 500, UNRELIABLE, HIGH_PRIORITY, 0));
    RakPeer& server = *net.peers[0];
    // Waiting for a count would be wrong here, since lost messages are not resent. Three simulated
    // seconds are far beyond the delays set above.
    net.Run(300);
    std::set<uint32_t> seen;
    for (const TakenPacket& p : net.WithId(1, kUserMessage))
        EXPECT_TRUE(seen.insert(NumberOf(p)).second) << NumberOf(p);
    // At 20 percent loss about 400 of 500 messages should arrive. The bounds are wide enough for
    // chance, yet still show that some were lost and most were not.
    EXPECT_LT(seen.size(), 500u);
    EXPECT_GT(seen.size(), 300u);
    EXPECT_EQ(server.ResendCount(), 0u);
}

// The network holds datagrams back at random, so later ones overtake
// earlier ones: plain unreliable messages arrive out of order, sequenced
// ones only ever newer than the last delivered, the overtaken ones dropped.
TEST(RakPeerInMemory, SequencedDropsWhatAReorderedNetworkDeliversLate)
{
    // The unreliable case is the control: it must arrive out of order, which shows that the
    // network reorders and that the sequenced case is really put to work.
    struct Case
    {
        PacketReliability reliability;
        bool inOrder;
    };
    const Case cases[] = {{UNRELIABLE, false}, {UNRELIABLE_SEQUENCED, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.reliability));
        InMemoryPeers net(5);
        // A step after each send spreads the messages 10 ms apart. A message held back for longer
        // than that can then be overtaken by one sent after it.
        ASSERT_TRUE(SendNumberedToClient(net, {0.0, 0, 60}, 300, c.reliability, HIGH_PRIORITY, 1));
        net.Run(300);
        std::vector<uint32_t> order;
        for (const TakenPacket& p : net.WithId(1, kUserMessage))
            order.push_back(NumberOf(p));
        // An empty list counts as sorted, so without this check the sequenced case would pass with
        // nothing delivered.
        ASSERT_FALSE(order.empty());
        // is_sorted accepts equal neighbours and adjacent_find looks for them, so together they
        // ask for strictly rising numbers. 1, 2, 2, 3 is sorted but not increasing in this sense.
        const bool increasing = std::is_sorted(order.begin(), order.end()) && std::adjacent_find(order.begin(), order.end()) == order.end();
        EXPECT_EQ(increasing, c.inOrder);
        // Nothing is lost on this network: only the overtaken ones are dropped.
        EXPECT_EQ(order.size() == 300u, !c.inOrder);
        EXPECT_EQ(net.peers[0]->ResendCount(), 0u);
    }
}

// Plays chosen arrival orders into a receiving channel without a network. For arrival 0, 2, 1, 3
// the receiver delivers 0 and 2, drops 1 because 2 was already delivered, and then delivers 3.
TEST(ReliableChannel, SequencedKeepsOnlyWhatIsNewerThanTheLastDelivered)
{
    struct Case
    {
        const char* name;
        std::vector<int> arrival; // indices of the sent datagrams
        std::vector<int> delivered;
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"one overtaken", {0, 2, 1, 3}, {0, 2, 3}},
        {"newest first", {3, 0, 1, 2}, {3}},
        {"a gap", {1, 3}, {1, 3}},
        {"a duplicate", {0, 1, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReliableChannel sender, receiver;
        std::vector<std::vector<uint8_t>> sent;
        for (uint8_t i = 0; i < 4; ++i)
        {
            const uint8_t message[] = {kUserMessage, i};
            // The callback gets the finished datagram, whose bytes are copied so that they can be
            // replayed later in another order. The second byte of the message is its index, which
            // is how deliveries are recognised.
            ASSERT_TRUE(sender.Send(message, 2, UNRELIABLE_SEQUENCED, 1, 0, [&](const uint8_t* d, uint32_t n) { sent.emplace_back(d, d + n); }));
        }
        // One datagram for each message is what lets the arrival lists use message indices.
        // Messages packed together could not be reordered or repeated separately.
        ASSERT_EQ(sent.size(), 4u);
        // A sequenced message on another channel is counted on its own.
        const uint8_t other[] = {kUserMessage, 9};
        std::vector<uint8_t> otherChannel;
        sender.Send(other, 2, UNRELIABLE_SEQUENCED, 2, 0, [&](const uint8_t* d, uint32_t n) { otherChannel.assign(d, d + n); });
        std::vector<int> delivered;
        auto take = [&](const uint8_t* d, uint32_t n) {
            // A failed ASSERT in a lambda leaves the lambda and not the test, so a message of the
            // wrong size is reported and not recorded.
            ASSERT_EQ(n, 2u);
            delivered.push_back(d[1]);
        };
        for (int index : c.arrival)
            receiver.Receive(sent[index].data(), static_cast<uint32_t>(sent[index].size()), take);
        // The message on channel 2 comes last and must be delivered whatever channel 1 dropped,
        // hence the 9 at the end of each expected list.
        receiver.Receive(otherChannel.data(), static_cast<uint32_t>(otherChannel.size()), take);
        std::vector<int> expected = c.delivered;
        expected.push_back(9);
        EXPECT_EQ(delivered, expected);
        // The receiver's side never answers the sender here, so this holds because sequenced
        // unreliable messages are not kept for resending.
        EXPECT_FALSE(sender.HasUnacknowledged());
    }
}

namespace
{
struct ReceivedCall
{
    int calls = 0;
    int32_t value = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    SystemAddress sender;
};
// The registered procedure is a plain function and cannot capture test state, so it leaves its
// findings here. The test must reset it before the call.
ReceivedCall g_Call;

void TakeCall(RPCParameters* p)
{
    ++g_Call.calls;
    // Rounds the bit count up to whole bytes: 32 bits give (32 + 7) / 8 = 4, and 33 bits would
    // give 5.
    BitStream args(p->input, (p->numberOfBitsOfData + 7) / 8);
    args.ReadBigEndian(g_Call.value);
    g_Call.hasTimestamp = p->hasTimestamp;
    g_Call.timestamp = p->remoteTimestamp;
    g_Call.sender = p->sender;
}
} // namespace

TEST(RakPeerInMemory, RemoteProcedureArrivesWithArgumentsAndTimestamp)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    ASSERT_TRUE(ConnectPair(net));
    server.RegisterAsRemoteProcedureCall("Hello", TakeCall);
    g_Call = {};

    BitStream args;
    args.WriteBigEndian(int32_t{-4242});
    const uint64_t sentAt = client.TimeMs();
    ASSERT_TRUE(client.RPC("Hello", &args, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, &sentAt));
    // Receive hands the call over as an ordinary packet, and nothing runs until the test passes it
    // to HandleRPCPacket. A call with a timestamp starts with ID_TIMESTAMP and not with ID_RPC.
    ASSERT_TRUE(net.RunUntil([&] { return !net.taken[0].empty() && net.taken[0].back().id() == ID_TIMESTAMP; }));
    // A copy and not a reference, because later packets can make the log reallocate and this one
    // is used again for the cut packets below.
    const TakenPacket packet = net.taken[0].back();
    // The id takes byte 0 and the 64-bit time bytes 1 to 8, so the call's own id is at byte 9. The
    // size check keeps a short packet from being read past its end.
    EXPECT_EQ(packet.data.size() >= 10 ? packet.data[9] : 0, ID_RPC);
    EXPECT_EQ(server.HandleRPCPacket(packet.data.data(), static_cast<uint32_t>(packet.data.size()), packet.from), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
    EXPECT_EQ(g_Call.value, -4242);
    EXPECT_TRUE(g_Call.hasTimestamp);
    // Both peers read the network's one clock, so the time must come out exactly as it was sent.
    EXPECT_EQ(g_Call.timestamp, sentAt);
    EXPECT_EQ(g_Call.sender, client.GetInternalID());

    // Unknown names and cut packets get an error text, never a call.
    ASSERT_TRUE(client.RPC("Nobody", nullptr, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, nullptr));
    // The last packet is still the timestamped call, so this waits for the new one. Without a
    // timestamp the packet starts with ID_RPC directly.
    ASSERT_TRUE(net.RunUntil([&] { return net.taken[0].back().id() == ID_RPC; }));
    const TakenPacket unknown = net.taken[0].back();
    const char* error = server.HandleRPCPacket(unknown.data.data(), static_cast<uint32_t>(unknown.data.size()), unknown.from);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "Unknown remote procedure: Nobody");
    // 12 bytes keep the timestamp and ID_RPC but only two bytes of the call, while 5 bytes end
    // inside the timestamp. Both must answer with an error text.
    EXPECT_NE(server.HandleRPCPacket(packet.data.data(), 12, packet.from), nullptr);
    EXPECT_NE(server.HandleRPCPacket(packet.data.data(), 5, packet.from), nullptr);
    EXPECT_EQ(g_Call.calls, 1);
}

TEST(RakPeerInMemory, WrongPasswordIsRefusedAndTheRightOneAccepted)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    server.SetIncomingPassword("secret", 6);
    const uint16_t port = server.GetInternalID().port;
    for (const char* wrong : {"wrong", ""})
    {
        // Connect reports that the attempt has started, so it succeeds even with a wrong password.
        // The refusal arrives later as a message.
        ASSERT_TRUE(client.Connect("127.0.0.1", port, wrong, static_cast<int>(std::strlen(wrong))));
        // 200 ms suffice for the answer and stay below the half second between attempts, so each
        // password accounts for one refusal.
        net.Run(20);
    }
    EXPECT_EQ(net.WithId(1, ID_INVALID_PASSWORD).size(), 2u);
    EXPECT_EQ(server.NumberOfConnections(), 0);
    EXPECT_TRUE(net.WithId(0, ID_NEW_INCOMING_CONNECTION).empty());
    // The client has room for a single connection, so this also shows that the refused attempts
    // gave their place back.
    ASSERT_TRUE(ConnectPair(net, "secret"));
}

TEST(RakPeerInMemory, ConnectToNobodyGivesUpAfterTwelveAttempts)
{
    InMemoryPeers net;
    RakPeer& client = net.Add(1, 0);
    SystemAddress nobody;
    nobody.SetBinaryAddress("127.0.0.1");
    nobody.port = 9;
    ASSERT_TRUE(client.Connect("127.0.0.1", nobody.port, nullptr, 0));
    EXPECT_EQ(client.GetConnectionState(nobody), IS_CONNECTING);
    // Attempts at 0, 0.5, ... 5.5 s; the failure half a second after the last.
    net.Run(550);
    // 550 steps of 10 ms reach 5.5 s, the moment of the last attempt. One attempt at 0 and one at
    // each of the eleven half seconds after it make 12.
    EXPECT_EQ(net.network.DatagramsSent(), 12u);
    // 49 steps stop at 5.99 s, just before the failure is due, and the single step after that
    // reaches 6 s. Together they pin the timeout to one step.
    net.Run(49);
    EXPECT_TRUE(net.WithId(0, ID_CONNECTION_ATTEMPT_FAILED).empty());
    net.Run(1);
    ASSERT_EQ(net.WithId(0, ID_CONNECTION_ATTEMPT_FAILED).size(), 1u);
    EXPECT_EQ(net.WithId(0, ID_CONNECTION_ATTEMPT_FAILED)[0].from, nobody);
    EXPECT_EQ(net.network.DatagramsSent(), 12u);
    EXPECT_EQ(client.GetConnectionState(nobody), IS_NOT_CONNECTED);
}

TEST(RakPeerInMemory, FullServerRefusesAndPingsAnswer)
{
    InMemoryPeers net;
    // Room for four connections but one incoming, so the second peer fills the server although
    // connection places remain.
    RakPeer& server = net.Add(4, 1);
    net.Add(1, 0);
    RakPeer& third = net.Add(1, 0);
    ASSERT_TRUE(ConnectPair(net));
    ASSERT_TRUE(third.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0));
    net.Run(20);
    EXPECT_EQ(net.WithId(2, ID_NO_FREE_INCOMING_CONNECTIONS).size(), 1u);

    // An open-connections ping gets no answer from the full server.
    ASSERT_TRUE(third.Ping("127.0.0.1", server.GetInternalID().port, true));
    net.Run(5);
    EXPECT_TRUE(net.WithId(2, ID_PONG).empty());
    // The clock does not move between this reading and the ping, so the echoed time can be
    // compared for equality.
    const uint64_t pingTime = third.TimeMs();
    ASSERT_TRUE(third.Ping("127.0.0.1", server.GetInternalID().port, false));
    net.Run(5);
    const std::vector<TakenPacket> pongs = net.WithId(2, ID_PONG);
    ASSERT_EQ(pongs.size(), 1u);
    // One byte of id and eight of time. The stream below starts past the id.
    ASSERT_EQ(pongs[0].data.size(), 9u);
    BitStream pong(pongs[0].data.data() + 1, 8);
    uint64_t echoed = 0;
    ASSERT_TRUE(pong.ReadBigEndian(echoed));
    EXPECT_EQ(echoed, pingTime);
}

TEST(RakPeerInMemory, CloseConnectionNotifiesAndSilenceLosesTheConnection)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    ASSERT_TRUE(ConnectPair(net));
    client.CloseConnection(server.GetInternalID(), true);
    // Read before the clock moves, while the notice is still under way. IsConnected counts this
    // state as connected only when its last argument asks for it.
    EXPECT_EQ(client.GetConnectionState(server.GetInternalID()), IS_DISCONNECTING);
    EXPECT_FALSE(client.IsConnected(server.GetInternalID()));
    EXPECT_TRUE(client.IsConnected(server.GetInternalID(), false, true));
    ASSERT_TRUE(net.RunUntil([&] { return !net.WithId(0, ID_DISCONNECTION_NOTIFICATION).empty(); }));
    // The server already has the notice at this point. The extra steps let the client finish
    // closing as well.
    net.Run(10);
    EXPECT_EQ(server.NumberOfConnections(), 0);
    EXPECT_EQ(client.GetConnectionState(server.GetInternalID()), IS_NOT_CONNECTED);

    // Reconnect, then let everything drop: the occasional ping goes
    // unanswered and the connection is lost on both sides.
    ASSERT_TRUE(ConnectPair(net));
    server.SetOccasionalPing(true);
    client.SetOccasionalPing(true);
    // Set after the reconnect, since a handshake could not get through total loss. The 16
    // simulated seconds that follow must be enough for both sides to notice the silence.
    net.network.SetConditions({1.0, 0, 0});
    net.Run(1600, 10);
    EXPECT_EQ(net.WithId(0, ID_CONNECTION_LOST).size(), 1u);
    EXPECT_EQ(net.WithId(1, ID_CONNECTION_LOST).size(), 1u);
}

TEST(RakPeerInMemory, ShutdownTellsTheOtherSide)
{
    InMemoryPeers net;
    RakPeer& server = net.Add(4, 4);
    RakPeer& client = net.Add(1, 0);
    ASSERT_TRUE(ConnectPair(net));
    client.Shutdown(0);
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.Receive(), nullptr);
    // Run drains the stopped client too, so Receive on an inactive peer has to keep answering
    // null.
    net.Run(2);
    EXPECT_EQ(net.WithId(0, ID_DISCONNECTION_NOTIFICATION).size(), 1u);
    EXPECT_EQ(server.NumberOfConnections(), 0);
}
