/*
 * Runs network managers against scripted services on an in-memory network to check connection
 * testing, NAT punch-through and play through a proxy. Each TestService records the packets it
 * gets and answers through a handler the test supplies, so one type serves as tester, facilitator
 * or proxy. Run steps the frames and pumps the services it is given, which is what carries a
 * request out and its answer back. Some tests push packets directly into a manager's peer to
 * produce cases no service sends. Outcomes are read from manager state, the log, script calls and
 * the recorded bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/Manager/ConnectionTester.h"
#include "Runtime/Time/StartupClock.h"
#include "Tests/Support/Network/NetworkWorldTest.h"
#include "Tests/Support/Network/ServicePeer.h"

using namespace RakNet;

namespace nat_proxy_tests
{
// A service on the in-memory network as the tests script it: it records
// what arrives and answers through the handler it is given.
struct TestService : ServicePeer
{
    // Whole packets are copied, since the tests compare their contents after the originals have
    // been given back to the peer.
    std::vector<std::vector<uint8_t>> received;
    // May be left empty; the service then accepts connections and records packets but never
    // answers.
    std::function<void(TestService&, Packet&)> answer;

    using ServicePeer::ServicePeer;
    // Each packet is recorded before the handler sees it, and freed only after the handler
    // returns. A handler may use the packet during the call but must not keep a pointer to it.
    void Pump()
    {
        while (Packet* packet = peer.Receive())
        {
            received.emplace_back(packet->data, packet->data + packet->length);
            if (answer)
                answer(*this, *packet);
            peer.DeallocatePacket(packet);
        }
    }
    size_t Count(uint8_t id) const
    {
        // The size is tested before the first byte is read, so an empty record is passed over.
        return size_t(std::count_if(received.begin(), received.end(), [id](const std::vector<uint8_t>& b) { return !b.empty() && b[0] == id; }));
    }
    // Searches from the newest packet back and returns null when none matches. The result points
    // into the received list, so it may dangle once a later Pump adds to that list; use it before
    // running more frames.
    const std::vector<uint8_t>* Last(uint8_t id) const
    {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (!it->empty() && (*it)[0] == id)
                return &*it;
        return nullptr;
    }
    void Send(const std::vector<uint8_t>& bytes, const SystemAddress& to)
    {
        peer.Send(bytes.data(), uint32_t(bytes.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
};

// A facilitator: introduces both sides of a punch-through request to each
// other, or answers that the target is not connected.
void Facilitate(TestService& service, Packet& packet)
{
    if (packet.data[0] != ID_NAT_PUNCHTHROUGH_REQUEST)
        return;
    // Starts one byte in, past the identifier, so the first field read is the target's GUID.
    BitStream request(packet.data + 1, packet.length - 1);
    RakNetGUID target;
    request.ReadBigEndian(target.g);
    // The lookup knows only peers connected to this service. A server must therefore connect to
    // the facilitator before a client asks for it.
    const SystemAddress targetAddress = service.peer.GetSystemAddressFromGuid(target);
    if (targetAddress == UNASSIGNED_SYSTEM_ADDRESS)
    {
        BitStream refusal;
        refusal.WriteBigEndian(uint8_t(ID_NAT_TARGET_NOT_CONNECTED));
        // The GUID is sent back so the asker can tell which target was refused.
        refusal.WriteBigEndian(target.g);
        service.peer.Send(refusal, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet.systemAddress, false);
        return;
    }
    auto tell = [&](const SystemAddress& to, const RakNetGUID& other, const SystemAddress& otherAddress) {
        BitStream at;
        at.WriteBigEndian(uint8_t(ID_NAT_CONNECT_AT));
        at.WriteBigEndian(other.g);
        otherAddress.Serialize(at);
        service.peer.Send(at, HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    };
    // Each side is told the other's GUID and address. The asker alone would not do, because the
    // target must also learn where to send.
    tell(packet.systemAddress, target, targetAddress);
    tell(targetAddress, packet.guid, packet.systemAddress);
}

void AppendAddress(std::vector<uint8_t>& bytes, const SystemAddress& address)
{
    // Uses the address's own Serialize, so expected bytes follow the same layout as real messages:
    // four address bytes and two for the port.
    BitStream stream;
    address.Serialize(stream);
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

class NatProxyAndTesterTest : public NetworkWorldTest
{
protected:
    // Only the services in the list are pumped. One left out still has its packets queued but
    // records and answers nothing.
    void Run(int frames, std::initializer_list<TestService*> services)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            for (TestService* service : services)
                service->Pump();
            RunFrame();
        }
    }
    void Listen(NetworkManager& manager)
    {
        Use(manager);
        // Call once per test: a second object named "Listener" would record the same calls and
        // double what Heard counts.
        AddScript(MakeGameObject("Listener"), GetNetworkTestScripts().listener);
    }
    size_t Heard(const std::string& call) const
    {
        return size_t(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Listener:" + call));
    }
    // A connection tester of the manager on the in-memory network, started.
    ConnectionTester& StartTester(NetworkManager& manager, const TestService& testerServer, int32_t testType)
    {
        manager.SetTesterAddress(testerServer.Address());
        ConnectionTester& tester = manager.CreateConnectionTester(testType);
        // The transport and clock are replaced before Begin, so the tester's connection is made on
        // the in-memory network from the start.
        tester.GetPeer().SetTransport(net.CreateTransport());
        tester.GetPeer().SetClock(net.Clock());
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // tester.
        EXPECT_EQ(tester.Begin(GetTimeSinceStartup()), kConnectionTestUndetermined);
        return tester;
    }
    // A server whose proxy is the service and that has connected to it.
    NetworkManager& ProxiedServer(TestService& proxy)
    {
        NetworkManager& server = MakeServer();
        server.SetUseProxy(true);
        server.SetProxyAddress(proxy.Address());
        // Connects the server's peer to the proxy by hand. The call only starts the connection;
        // the test's Run completes it, and the relay set-up follows.
        EXPECT_TRUE(server.GetPeer().Connect("127.0.0.1", proxy.Address().port, nullptr, 0));
        return server;
    }
};

TEST_F(NatProxyAndTesterTest, TheNatTypeTheTesterReportsBecomesTheStatus)
{
    // Pairs a NAT type byte from the tester with the status it must become. Types 0 to 4 each have
    // a status, for example 3 becomes 5, while 9 lies outside them and becomes the error -2.
    const struct
    {
        uint8_t natType;
        int32_t status;
    } cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {9, -2}};
    for (const auto& c : cases)
    {
        NetworkManager& manager = MakeManager();
        TestService testerServer(net);
        testerServer.answer = [&](TestService& self, Packet& packet) {
            if (packet.data[0] == ID_NAT_TYPE_DETECTION_REQUEST)
                self.Send({ID_NAT_TYPE_DETECTION_RESULT, c.natType}, packet.systemAddress);
        };
        // Cleared for each case, so the warning count at the end is 0 for known types and 1 for
        // type 9.
        log.Clear();
        StartTester(manager, testerServer, 1);
        Run(30, {&testerServer});
        EXPECT_EQ(manager.GetLastTestStatus(), c.status) << int(c.natType);
        EXPECT_EQ(testerServer.Count(ID_NAT_TYPE_DETECTION_REQUEST), 1u);
        EXPECT_EQ(manager.GetConnectionTester()->GetTestType(), 0) << "the test is over";
        EXPECT_FALSE(manager.GetConnectionTester()->GetPeer().IsActive()) << "its peer is shut down";
        EXPECT_EQ(log.CountContaining("Connection Tester returned invalid NAT type."), c.status == -2 ? 1u : 0u);
    }
}

TEST_F(NatProxyAndTesterTest, APublicPortTestPassesWhenTheTesterReachesThePortAndNotWhenItReportsItBlocked)
{
    for (bool reachable : {true, false})
    {
        NetworkManager& server = MakeServer();
        TestService testerServer(net);
        // Starts at 0 so that a request that never arrives fails the port comparison below. It is
        // declared outside the handler because the handler writes it while Run is going.
        uint16_t askedPort = 0;
        testerServer.answer = [&](TestService& self, Packet& packet) {
            if (packet.data[0] != NetMsgTesterPortTest)
                return;
            BitStream request(packet.data + 1, packet.length - 1);
            request.ReadBigEndian(askedPort);
            // For a reachable port the tester sends no verdict: its incoming connection is itself
            // the proof. Only the blocked case is reported with a message.
            if (reachable)
                self.peer.Connect("127.0.0.1", askedPort, nullptr, 0);
            else
                self.Send({NetMsgTesterPortBlocked}, packet.systemAddress);
        };
        StartTester(server, testerServer, 2);
        Run(40, {&testerServer});
        EXPECT_EQ(askedPort, AddressOf(server).port) << "the manager's own port is the one tested";
        // Status 2 is also what NAT type 0 gives in the test above; 3 is the blocked port.
        EXPECT_EQ(server.GetLastTestStatus(), reachable ? 2 : 3);
        EXPECT_EQ(server.GetConnectionTester()->GetTestType(), 0);
    }
}

TEST_F(NatProxyAndTesterTest, ATesterThatRefusesOrNeverAnswersEndsTheTestInError)
{
    NetworkManager& manager = MakeManager();
    // A limit of zero connections makes this service turn everyone away, so the tester is refused
    // before it can ask anything.
    TestService full(net, 0);
    StartTester(manager, full, 1);
    Run(30, {&full});
    EXPECT_EQ(manager.GetLastTestStatus(), -2);
    EXPECT_EQ(log.CountContaining("The connection tester is not accepting new connections, test finished."), 1u);

    // Silence past the minute: -2, and it stays -2.
    TestService silent(net);
    // StartTester is not used because it begins at the real startup time; here the times are
    // chosen so that a minute can pass at once.
    manager.SetTesterAddress(silent.Address());
    ConnectionTester& tester = manager.CreateConnectionTester(1);
    tester.GetPeer().SetTransport(net.CreateTransport());
    tester.GetPeer().SetClock(net.Clock());
    tester.Begin(1000.0);
    // 30 seconds after the start the test is still open (-1). At 1061 the wait is 61 seconds, past
    // the limit, and the result turns to -2.
    EXPECT_EQ(tester.Update(1030.0, 0), -1);
    EXPECT_EQ(tester.Update(1061.0, 0), -2);
    EXPECT_EQ(log.CountContaining("Timeout during connection test"), 1u);
    // A finished test keeps its result when updated again.
    EXPECT_EQ(tester.Update(1062.0, 0), -2);
    EXPECT_EQ(tester.GetTestType(), 0);
}

TEST_F(NatProxyAndTesterTest, AClientPunchesThroughToAServerAndJoinsIt)
{
    TestService facilitator(net);
    facilitator.answer = &Facilitate;
    NetworkManager& server = MakeServer();
    server.SetDebugLevel(1);
    server.SetFacilitatorAddress(facilitator.Address());
    server.SetUseNat(true);
    // The server must already be known to the facilitator when the client names it by GUID, so
    // this connection is completed before the client is made.
    ASSERT_TRUE(server.GetPeer().Connect("127.0.0.1", facilitator.Address().port, nullptr, 0));
    Run(20, {&facilitator});
    EXPECT_EQ(log.CountContaining("Connected to facilitator at"), 1u);

    NetworkManager& client = MakeManager();
    client.SetDebugLevel(1);
    Listen(client);
    client.SetFacilitatorAddress(facilitator.Address());
    // The client has only the server's GUID; the address comes from the facilitator's
    // introduction.
    ASSERT_TRUE(client.ConnectThroughNat(server.GetPeer().GetMyGUID()));
    EXPECT_EQ(client.GetNatTargetGUID(), server.GetPeer().GetMyGUID());
    // Long enough for the whole chain: connecting to the facilitator, the request, the
    // introduction of both sides, the punch-through and the join.
    Run(100, {&facilitator});
    EXPECT_EQ(log.CountContaining("Doing NAT punch through to"), 1u);
    EXPECT_EQ(log.CountContaining("Successfully performed NAT punchthrough to"), 1u) << "the side that asked";
    EXPECT_EQ(log.CountContaining("Successfully accepted NAT punchthrough connection from"), 1u) << "the side that was asked";
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerClient);
    // The client ends up connected to the server itself, not to the facilitator that introduced
    // them.
    EXPECT_EQ(client.GetServerAddress(), AddressOf(server));
    EXPECT_EQ(Heard("OnConnectedToServer"), 1u);

    // A target the facilitator does not know (the listener hears every
    // manager's messages).
    NetworkManager& other = MakeManager();
    other.SetFacilitatorAddress(facilitator.Address());
    // Clears the messages of the successful attempt, so the next count belongs to the unknown
    // target alone.
    log.Clear();
    // No peer has this GUID, so the lookup in Facilitate fails and the refusal branch answers.
    ASSERT_TRUE(other.ConnectThroughNat(RakNetGUID{424242}));
    Run(40, {&facilitator});
    EXPECT_EQ(log.CountContaining("not connected to NAT facilitator"), 1u);
    EXPECT_EQ(Heard("OnFailedToConnect(69)"), 1u);
}

TEST_F(NatProxyAndTesterTest, OnlyAFailedAttemptThisSystemStartedReachesScripts)
{
    NetworkManager& client = MakeManager();
    // The peer is started by hand, because the results below are pushed into it and need no
    // facilitator or partner.
    ASSERT_TRUE(client.GetPeer().Startup(1, SocketDescriptor{}));
    Listen(client);
    SystemAddress somewhere;
    somewhere.SetBinaryAddress("10.1.2.3");
    somewhere.port = 4242;
    // The top bit of the second byte says who began the attempt: 0x80 means this system, 0x00 the
    // other one. The packet with no second byte is treated like 0x00, so it must not reach scripts
    // either.
    const uint8_t received[] = {ID_NAT_PUNCHTHROUGH_FAILED, 0x00};
    const uint8_t bare[] = {ID_NAT_PUNCHTHROUGH_FAILED};
    client.GetPeer().PushBackPacket(somewhere, RakNetGUID{7}, received, 2);
    client.GetPeer().PushBackPacket(somewhere, RakNetGUID{7}, bare, 1);
    Run(1, {});
    // Both packets are logged even though scripts hear of neither.
    EXPECT_EQ(log.CountContaining("Receiving NAT punchthrough attempt from target 7 failed"), 2u);
    EXPECT_EQ(Heard("OnFailedToConnect(73)"), 0u);
    const uint8_t started[] = {ID_NAT_PUNCHTHROUGH_FAILED, 0x80};
    client.GetPeer().PushBackPacket(somewhere, RakNetGUID{7}, started, 2);
    Run(1, {});
    EXPECT_EQ(log.CountContaining("Initiating NAT punchthrough attempt to target 7 failed"), 1u);
    EXPECT_EQ(Heard("OnFailedToConnect(73)"), 1u);
}

TEST_F(NatProxyAndTesterTest, TheFirstNatTargetToAnswerAPingIsJoined)
{
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeManager();
    Listen(client);
    SystemAddress nobody;
    nobody.SetBinaryAddress("127.0.0.1");
    // Nothing listens on this port. It stands first in the list, so the join below shows that the
    // first answer decides, not the first entry.
    nobody.port = 1;
    client.PingNatTargets({nobody, AddressOf(server)}, GetTimeSinceStartup());
    // The ping, the pong and the join that follows it all happen within these frames; the test
    // never calls Connect.
    Run(60, {});
    EXPECT_EQ(log.CountContaining("Received pong from 127.0.0.1|" + std::to_string(AddressOf(server).port)), 1u);
    EXPECT_EQ(client.GetPeerType(), kNetworkPeerClient);
    EXPECT_EQ(Heard("OnConnectedToServer"), 1u);
}

TEST_F(NatProxyAndTesterTest, AClientConnectCallThatIsRefusedReportsWhoRefused)
{
    // One connection slot, already taken: the next connect call is refused.
    NetworkManager& server = MakeServer();
    NetworkManager& client = MakeManager();
    ASSERT_TRUE(Connect(client, server, nullptr, 100));
    // Kept to show that the refused proxy connection below leaves the server address as it was.
    const SystemAddress before = client.GetServerAddress();

    TestService proxy(net);
    client.SetUseProxy(true);
    client.SetProxyAddress(proxy.Address());
    // With the proxy on, the refused connection is the one to the proxy, which gives -2 and a log
    // line naming the proxy's address. The same call without a proxy gives -3 below.
    EXPECT_EQ(client.Connect("127.0.0.1", 25000, "secret"), -2);
    EXPECT_EQ(log.CountContaining("Failed to connect to proxy server at 127.0.0.1|" + std::to_string(proxy.Address().port)), 1u);
    EXPECT_EQ(client.GetServerAddress(), before) << "unchanged";

    client.SetUseProxy(false);
    EXPECT_EQ(client.Connect("127.0.0.1", 25000, nullptr), -3);
    EXPECT_EQ(log.CountContaining("Failed to connect. This is caused by an incorrect parameters"), 1u);
}

TEST_F(NatProxyAndTesterTest, AClientThroughTheProxyConnectsToItAndAsksItToJoinTheServer)
{
    TestService proxy(net);
    NetworkManager& client = MakeManager();
    client.SetUseProxy(true);
    client.SetProxyAddress(proxy.Address());
    SystemAddress server;
    server.SetBinaryAddress("10.0.0.9");
    server.port = 25000;
    ASSERT_EQ(client.Connect("10.0.0.9", 25000, "pw"), 0);
    EXPECT_EQ(client.GetServerAddress(), server) << "the real server behind the proxy";
    Run(30, {&proxy});
    const std::vector<uint8_t>* join = proxy.Last(NetMsgProxyJoin);
    ASSERT_NE(join, nullptr) << "the join goes to the proxy";
    // The identifier is followed by version 1 as four big-endian bytes; the server's address is
    // added next.
    std::vector<uint8_t> expected = {NetMsgProxyJoin, 0, 0, 0, 1};
    AppendAddress(expected, server);
    // The comparison stops at the end of the expected bytes, so whatever the join carries after
    // the address is not checked.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), join->begin())) << "132, the version, then the real server";
}

TEST_F(NatProxyAndTesterTest, AServerSetsUpItsRelayWithTheProxyAndTellsScripts)
{
    // Outlives the loop so that only the first server adds a listener; that one object also hears
    // the second server's calls.
    bool listening = false;
    // The two ports cover a proxy that gives a relay port and one that answers with 0, for which
    // scripts are told -1 instead of -2.
    for (uint16_t relayPort : {uint16_t(30123), uint16_t(0)})
    {
        ScriptCalls().clear();
        TestService proxy(net);
        proxy.answer = [relayPort](TestService& self, Packet& packet) {
            // The answer is the identifier, the version 3 in four bytes and the port high byte
            // first: 30123 is 0x75AB, sent as 0x75, 0xAB.
            if (packet.data[0] == NetMsgProxyServerInit)
                self.Send({NetMsgProxyServerInit, 0, 0, 0, 3, uint8_t(relayPort >> 8), uint8_t(relayPort)}, packet.systemAddress);
        };
        NetworkManager& server = ProxiedServer(proxy);
        if (!std::exchange(listening, true))
            Listen(server);
        Run(30, {&proxy});
        const std::vector<uint8_t>* init = proxy.Last(NetMsgProxyServerInit);
        ASSERT_NE(init, nullptr);
        // The whole message is compared here, so the request must be exactly these five bytes.
        EXPECT_EQ(*init, (std::vector<uint8_t>{NetMsgProxyServerInit, 0, 0, 0, 1}));
        EXPECT_EQ(server.GetRelayPort(), relayPort);
        EXPECT_EQ(Heard(relayPort != 0 ? "OnServerInitialized(-2)" : "OnServerInitialized(-1)"), 1u);
    }
}

TEST_F(NatProxyAndTesterTest, RelayedMessagesAreTakenFromTheRelayingProxyAlone)
{
    TestService proxy(net);
    proxy.answer = [](TestService& self, Packet& packet) {
        if (packet.data[0] == NetMsgProxyServerInit)
            self.Send({NetMsgProxyServerInit, 0, 0, 0, 3, 0x75, 0x30}, packet.systemAddress);
    };
    NetworkManager& server = ProxiedServer(proxy);
    server.SetDebugLevel(2);
    Listen(server);
    Run(30, {&proxy});
    // The relay has to be set up first, since relayed messages are accepted from the relaying
    // proxy only. 0x75, 0x30 read high byte first give 0x7530, or 30000.
    ASSERT_EQ(server.GetRelayPort(), 0x7530);

    SystemAddress player;
    player.SetBinaryAddress("192.168.7.8");
    player.port = 4000;
    std::vector<uint8_t> join = {NetMsgProxyForward};
    AppendAddress(join, player);
    // Behind the player's address comes the inner message, a join request with two four-byte
    // numbers. The first is the 2 that the log later shows as the proxy version.
    join.insert(join.end(), {NetMsgJoinRequest, 0, 0, 0, 2, 0, 0, 0, 1});

    // A forged relay from another peer is refused and moves nothing.
    TestService forger(net);
    // The forger is properly connected to the server, so the refusal depends on who relays and not
    // on a missing connection.
    ASSERT_TRUE(forger.peer.Connect("127.0.0.1", AddressOf(server).port, nullptr, 0));
    Run(20, {&proxy, &forger});
    // These are the same bytes the proxy sends later with success, so only the sender differs.
    forger.Send(join, AddressOf(server));
    Run(10, {&proxy, &forger});
    EXPECT_EQ(log.CountContaining("Refused a relayed message from"), 1u);
    // Neither the player list nor the stored proxy address may change because of the refused
    // message.
    EXPECT_EQ(server.GetPlayerList().FindPlayer(player), nullptr);
    EXPECT_EQ(server.GetProxyAddress(), proxy.Address());

    // The proxy's relayed join: a proxied record and a set-up behind 134 and
    // the player's real address, sent to the proxy.
    proxy.Send(join, AddressOf(server));
    Run(10, {&proxy});
    EXPECT_EQ(log.CountContaining("Proxy version 2"), 1u);
    // The player is filed under the real address, although the packet itself came from the proxy.
    const NetworkPlayerRecord* record = server.GetPlayerList().FindPlayer(player);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->relayed);
    EXPECT_EQ(Heard("OnPlayerConnected(1)"), 1u);
    const std::vector<uint8_t>* setup = proxy.Last(NetMsgProxyRelay);
    ASSERT_NE(setup, nullptr);
    std::vector<uint8_t> front = {NetMsgProxyRelay};
    AppendAddress(front, player);
    front.push_back(NetMsgClientSetup);
    // Checked first because the comparison below reads as many bytes from the set-up message as
    // the expected front has.
    ASSERT_GE(setup->size(), front.size());
    EXPECT_TRUE(std::equal(front.begin(), front.end(), setup->begin()));

    // Behind a timestamp the inner identifier is at offset 16.
    std::vector<uint8_t> stamped = {NetMsgProxyForward};
    AppendAddress(stamped, player);
    // One forward byte, six of address, one timestamp identifier and eight of time make 16, so the
    // 200 sits at offset 16. The log must name 200, which shows that the timestamp was skipped and
    // not taken for the message.
    stamped.insert(stamped.end(), {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 9, 200});
    proxy.Send(stamped, AddressOf(server));
    Run(10, {&proxy});
    EXPECT_EQ(log.CountContaining("Unhandled relayed message 200 from"), 1u);

    // A proxied client leaving through the proxy.
    std::vector<uint8_t> leave = {NetMsgProxyForward};
    AppendAddress(leave, player);
    // The notice travels inside a forward message, so it ends the player's session while the
    // proxy's own connection stays up.
    leave.push_back(ID_DISCONNECTION_NOTIFICATION);
    proxy.Send(leave, AddressOf(server));
    Run(10, {&proxy});
    // The same player number as in OnPlayerConnected(1), so the address in the relayed notice led
    // back to the record made by the join.
    EXPECT_EQ(Heard("OnPlayerDisconnected(1)"), 1u);
}
} // namespace nat_proxy_tests
