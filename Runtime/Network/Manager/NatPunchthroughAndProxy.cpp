// The manager's ways past address translation: the client's connect
// routine, NAT punch-through through a facilitator, the proxy server's relay
// and connection tests.
#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/ClientSocket.h"
#include "PlatformLayer/RakNet/DomainNameToIP.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/NatPunchthroughClient.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/Manager/ConnectionTester.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/NetworkDefaultHosts.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Manager/NetworkText.h"

namespace
{
// One connection for the server or the proxy, one for the facilitator.
constexpr uint16_t kClientConnections = 2;
// Written as a big-endian 32-bit word straight after the one-byte identifier, so the constant's
// type fixes the width of that field on the wire.
constexpr uint32_t kProxyServerInitFormat = 1;
// Identifier, then the proxied client's address (4 + 2 bytes).
constexpr uint32_t kRelayedInnerOffset = 7;
// The inner identifier after a timestamp prefix (27 and 8 bytes).
constexpr uint32_t kRelayedTimestampedInnerOffset = 16;



// The peer takes a password as pointer and int length, and this length leaves out the terminator.
int PasswordLength(const core::string& password) { return static_cast<int>(password.size()); }


// The GUID a facilitator's answer names after its identifier.
RakNet::RakNetGUID ReadTargetGUID(const RakNet::Packet& packet)
{
    // Skips the one-byte identifier and takes the GUID from the bytes behind it. Both callers use
    // the result in log text only, so no decision hangs on it.
    RakNet::BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    RakNet::RakNetGUID guid;
    stream.ReadBigEndian(guid.g);
    return guid;
}

// Shared by the direct connect and the connect after a punch-through. Both log it through "%s", so
// the text is not read as a format.
const char* const kServerConnectRefused =
    "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.";
} // namespace

void NetworkManager::SetUseNat(bool use)
{
    // Returning on an unchanged flag keeps attach and detach in pairs: a second call with true
    // must not attach the plugin twice.
    if (use == m_UseNat)
        return;
    // The flag is stored before the peer test, so it is also kept once the peer is gone.
    // ProcessPacket reads it to decide whether a facilitator's acceptance is a NAT step.
    m_UseNat = use;
    if (m_Peer == nullptr)
        return;
    if (use)
        m_Peer->AttachPlugin(m_NatClient.get());
    else
        m_Peer->DetachPlugin(m_NatClient.get());
}

// A client only connects out: it listens where the route to its first
// target leaves (RakNet::ClientSocketTowards), not on every interface.
bool NetworkManager::StartPeerForClient(const RakNet::SocketDescriptor& socket)
{
    // A running peer keeps the socket it was started with and the descriptor passed in is ignored.
    // This lets a second connect attempt reuse the peer.
    if (m_Peer->IsActive())
        return true;
    if (m_Peer->Startup(kClientConnections, socket))
        return true;
    LogNetworkError(nullptr, "Failed to initialize network interface. Is the listen port already in use?");
    return false;
}

// Sends a connect request to the proxy or straight to the host. kConnectionErrorNone means that
// the request went out, not that a connection exists: acceptance or refusal arrives later as a
// packet in ProcessPacket.
int32_t NetworkManager::Connect(const char* host, uint16_t port, const char* password)
{
    // With NAT left on, ProcessPacket would take an acceptance from the facilitator's address for
    // a punch-through step.
    SetUseNat(false);
    if (m_UseProxy)
        ResolveDefaultHost(m_ProxyAddress, GetNetworkDefaultHosts().proxyHost.c_str(),
                           "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
    // Room for the longest dotted IPv4 text, 15 characters and a terminator. It is declared out
    // here so that it outlives the startup that takes the descriptor built with it.
    char local[16];
    if (!StartPeerForClient(m_UseProxy ? RakNet::ClientSocketTowards(m_ProxyAddress, local) : RakNet::ClientSocketTowards(host, port, local)))
        return kCreateSocketOrThreadFailure;
    // A null password becomes the empty string, so the code below needs no further null test.
    const core::string secret = password != nullptr ? password : "";
    if (m_UseProxy)
    {
        const std::string proxy = AddressText(m_ProxyAddress);
        // The false leaves the port out of the host text, because the port is passed as its own
        // argument. This request carries the proxy's password, not the game server's.
        if (!m_Peer->Connect(AddressText(m_ProxyAddress, false).c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             PasswordLength(m_ProxyPassword)))
        {
            LogNetworkError(nullptr, "Failed to connect to proxy server at %s\n", proxy.c_str());
            return kCreateSocketOrThreadFailure;
        }
        LogNetworkInfo(nullptr, "Sent connect request to proxy at %s\n", proxy.c_str());
        char dotted[64];
        RakNet::SystemAddress server;
        // No request goes to the game server in this branch, so its address is resolved here just
        // to be recorded. The tests run left to right: a null host is never resolved, and only a
        // resolved text is parsed.
        if (host != nullptr && RakNet::DomainNameToIP(host, dotted, sizeof dotted) && server.SetBinaryAddress(dotted))
        {
            server.port = port;
            SetServerAddress(server);
        }
        // The proxy's password took the place in the request, so the server's is kept in the
        // member. An empty one leaves a password stored earlier in force.
        if (!secret.empty())
            m_ServerPassword = secret;
    }
    else if (!m_Peer->Connect(host, port, secret.c_str(), PasswordLength(secret)))
    {
        LogNetworkError(nullptr, "%s", kServerConnectRefused);
        return kIncorrectParameters;
    }
    LogNetworkInfo(nullptr, "Running as client. No player ID set yet.");
    return kConnectionErrorNone;
}

// Starts a chain that later packets carry on: the facilitator's acceptance leads to OpenNAT, and a
// successful punch-through leads HandleNatPacket to connect to the target itself. True means only
// that the first request was sent.
bool NetworkManager::ConnectThroughNat(const RakNet::RakNetGUID& target)
{
    char local[16];
    if (!StartPeerForClient(RakNet::ClientSocketTowards(m_FacilitatorAddress, local)))
        return false;
    // Target and flag are set before the request, since the acceptance is handled from them: the
    // flag routes it to HandleFacilitatorOrProxyAccepted, which opens the NAT to this GUID.
    m_NatTargetGUID = target;
    SetUseNat(true);
    if (!m_Peer->Connect(AddressText(m_FacilitatorAddress, false).c_str(), m_FacilitatorAddress.port, nullptr, 0))
    {
        LogNetworkError(nullptr, "Failed to connect to NAT facilitator at %s\n", AddressText(m_FacilitatorAddress).c_str());
        return false;
    }
    return true;
}

// Pings each candidate address and leaves the choice to HandleNatPacket, which joins the first one
// to answer.
void NetworkManager::PingNatTargets(const std::vector<RakNet::SystemAddress>& targets, double now)
{
    char local[16];
    // The first target picks the route for the socket. With an empty list the unassigned address
    // stands in, no ping goes out and the wait below ends by its timeout.
    if (!StartPeerForClient(RakNet::ClientSocketTowards(targets.empty() ? RakNet::UNASSIGNED_SYSTEM_ADDRESS : targets.front(), local)))
        return;
    for (const RakNet::SystemAddress& target : targets)
        m_Peer->Ping(AddressText(target, false).c_str(), target.port, false);
    m_PingingNatTargets = true;
    // Must come from the same clock as RealTime(), because UpdateNetworking subtracts the two.
    // With a start of 10.0 the wait fails on the first frame after 15.0.
    m_NatPingStart = now;
}

void NetworkManager::HandleFacilitatorOrProxyAccepted(const RakNet::SystemAddress& sender)
{
    // ProcessPacket sends a peer that is not a server here only when the sender is the
    // facilitator, so no address test is needed in this branch.
    if (m_PeerType != kNetworkPeerServer)
    {
        LogNetworkInfo(nullptr, "Connected to facilitator at %s\n", AddressText(sender).c_str());
        LogNetworkInfo(nullptr, "Doing NAT punch through to %s using %s\n", GUIDText(m_NatTargetGUID).c_str(), AddressText(m_FacilitatorAddress).c_str());
        // The outcome comes back as one of the ID_NAT packets that HandleNatPacket takes.
        m_NatClient->OpenNAT(m_NatTargetGUID, m_FacilitatorAddress);
        return;
    }
    // For a server, being connected to the facilitator is the goal itself, so nothing is sent.
    // Past this test the sender can only be the proxy.
    if (sender == m_FacilitatorAddress)
    {
        LogNetworkInfo(nullptr, "Connected to facilitator at %s\n", AddressText(sender).c_str());
        return;
    }
    if (!m_UseProxy)
    {
        LogNetworkError(nullptr, "Connected to proxy server but proxy support not enabled.");
        return;
    }
    // m_Stream is a shared scratch stream, so what the last message left in it is dropped first.
    // The request is then 1 + 4 = 5 bytes, and the proxy answers under the same identifier in
    // HandleProxyServerInit.
    m_Stream.Reset();
    m_Stream.WriteBigEndian(static_cast<uint8_t>(NetMsgProxyServerInit));
    m_Stream.WriteBigEndian(kProxyServerInitFormat);
    if (m_Peer->Send(m_Stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
        LogNetworkInfo(nullptr, "Sending init req. to proxy server at %s", AddressText(m_ProxyAddress).c_str());
    else
        LogNetworkError(nullptr, "Failed to send server init to proxy server.");
}

// Turns the facilitator's answers and pongs into the next step of a join or into a failure message
// to scripts. The packet identifier doubles as the error code the scripts receive.
void NetworkManager::HandleNatPacket(uint8_t identifier, RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    switch (identifier)
    {
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
        LogNetworkError(nullptr, "NAT target %s not connected to NAT facilitator %s\n", GUIDText(ReadTargetGUID(packet)).c_str(), AddressText(sender).c_str());
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, identifier);
        return;
    case RakNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
        LogNetworkError(nullptr, "Connection to target %s lost\n", GUIDText(ReadTargetGUID(packet)).c_str());
        SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, identifier);
        return;
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    {
        RakNet::BitStream stream(packet.data, packet.length);
        stream.IgnoreBits(8);
        bool weStarted = false;
        // The bit behind the identifier tells which side began the attempt. Scripts hear of a
        // failure only on the side that began it, and a packet without the bit counts as the
        // receiving side.
        if (stream.ReadBit(weStarted) && weStarted)
        {
            LogNetworkError(nullptr, "Initiating NAT punchthrough attempt to target %s failed\n", GUIDText(packet.guid).c_str());
            SendNetworkMessageToScripts(NetworkMessages::kOnFailedToConnect, identifier);
        }
        else
        {
            LogNetworkError(nullptr, "Receiving NAT punchthrough attempt from target %s failed\n", GUIDText(packet.guid).c_str());
        }
        return;
    }
    case RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        // A non-zero byte after the identifier marks the side that began the attempt, which must
        // now connect. The length test comes first so that a one-byte packet is not read past its
        // end.
        if (packet.length > 1 && packet.data[1] != 0)
        {
            LogNetworkInfo(nullptr, "Successfully performed NAT punchthrough to %s\n", AddressText(sender).c_str());
            // Recorded through the setter, so that the view ID batch calls learn the address too.
            SetServerAddress(sender);
            // The host is the address alone: a text with the port would not resolve.
            if (!m_Peer->Connect(AddressText(sender, false).c_str(), sender.port, m_ServerPassword.c_str(), PasswordLength(m_ServerPassword)))
                LogNetworkError(nullptr, "%s", kServerConnectRefused);
        }
        else
        {
            LogNetworkInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n", AddressText(sender).c_str());
        }
        return;
    case RakNet::ID_PONG:
        LogNetworkMessage(nullptr, "Received pong from %s", AddressText(sender).c_str());
        // The flag makes the join happen once: later pongs find it cleared and are just logged.
        if (m_PingingNatTargets)
        {
            // The first target to answer is the one joined.
            m_PingingNatTargets = false;
            // Connect may assign m_ServerPassword while it runs, so it is handed a pointer into a
            // copy.
            const core::string password = m_ServerPassword;
            Connect(AddressText(sender, false).c_str(), sender.port, password.c_str());
        }
        return;
    default:
        return;
    }
}

void NetworkManager::HandleProxyServerInit(RakNet::Packet& packet)
{
    // Only the proxy this server asked answers for its relay.
    if (m_PeerType != kNetworkPeerServer || packet.systemAddress != m_ProxyAddress)
    {
        LogNetworkError(nullptr, "Refused a relay answer from %s, which is not the proxy server this server uses", AddressText(packet.systemAddress).c_str());
        return;
    }
    RakNet::BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    int32_t version = 0;
    // Zero stands for a proxy without a free port, as the test below shows.
    uint16_t relayPort = 0;
    stream.ReadBigEndian(version);
    stream.ReadBigEndian(relayPort);
    LogNetworkDetail(nullptr, "Proxy version %d", version);
    if (relayPort != 0)
    {
        m_RelayPort = relayPort;
        // Opens the way for HandleProxiedClientMessage, which refuses relayed traffic until a
        // relaying proxy is recorded here.
        m_RelayingProxy = packet.systemAddress;
        LogNetworkDetail(nullptr, "Successfully initialized relay service from proxy server. Using port %u.", relayPort);
        SendNetworkMessageToScripts(NetworkMessages::kOnServerInitialized, kProxiedServerPlayer);
    }
    else
    {
        LogNetworkDetail(nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
        // Scripts get the same message as on success, and the player value is what tells the two
        // apart.
        SendNetworkMessageToScripts(NetworkMessages::kOnServerInitialized, kNoPlayer);
    }
}

// Unwraps a message the proxy forwards for a client and hands the inner part to the handler a
// direct packet would reach, with the client's address in place of the proxy's.
void NetworkManager::HandleProxiedClientMessage(RakNet::Packet& packet)
{
    const RakNet::SystemAddress& sender = packet.systemAddress;
    // The unassigned address is tested by itself, so that a sender without an address cannot match
    // a relay that was not set up.
    if (m_PeerType != kNetworkPeerServer || m_RelayingProxy == RakNet::UNASSIGNED_SYSTEM_ADDRESS || sender != m_RelayingProxy)
    {
        LogNetworkError(nullptr, "Refused a relayed message from %s, which is not the proxy server relaying for this server", AddressText(sender).c_str());
        return;
    }
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    m_Stream.IgnoreBits(8);
    RakNet::SystemAddress client;
    // At least one inner byte must follow the 7-byte prefix: a length of 7 is refused, while 8
    // leaves one byte at index 7. The length is tested before the address is read.
    if (packet.length <= kRelayedInnerOffset || !client.Deserialize(m_Stream))
    {
        LogNetworkError(nullptr, "Refused a malformed relayed message from %s", AddressText(sender).c_str());
        return;
    }
    uint32_t innerOffset = kRelayedInnerOffset;
    // A timestamp adds 1 + 8 bytes, so the real identifier sits at 7 + 9 = 16. A message too short
    // for that keeps offset 7 and ends in the default case as a bare timestamp.
    if (packet.data[innerOffset] == RakNet::ID_TIMESTAMP && packet.length > kRelayedTimestampedInnerOffset)
        innerOffset = kRelayedTimestampedInnerOffset;
    const uint8_t inner = packet.data[innerOffset];
    // Starts at the prefix's end even when a timestamp follows, because the RPC and state handlers
    // get the timestamp along with the message.
    uint8_t* const relayed = packet.data + kRelayedInnerOffset;
    const uint32_t relayedLength = packet.length - kRelayedInnerOffset;
    switch (inner)
    {
    case RakNet::ID_RPC:
        if (const char* error = m_Peer->HandleRPCPacket(relayed, relayedLength, client))
            LogNetworkError(nullptr, "Error receiving proxy RPC: %s", error);
        return;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        LogNetworkInfo(nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s", PlayerIndexForAddress(client),
                       AddressText(client).c_str());
        RemovePlayer(client);
        return;
    case NetMsgStateUpdate:
    case NetMsgInitialState:
        LogNetworkDetail(nullptr, "State update from client %s, through proxy", AddressText(client).c_str());
        HandleStateMessage(relayed, relayedLength, client);
        return;
    case NetMsgJoinRequest:
    {
        // Repoints a copy of the packet, so the one that goes back to the peer keeps its own data
        // pointer. With 40 bytes and no timestamp the join has 33 bytes, or 264 bits; with a
        // timestamp, 24 bytes and 192 bits.
        RakNet::Packet join = packet;
        join.data = packet.data + innerOffset;
        join.length = packet.length - innerOffset;
        join.bitSize = join.length * 8;
        RakNet::BitStream stream(join.data, join.length);
        stream.IgnoreBits(8);
        int32_t proxyVersion = 0;
        if (!stream.ReadBigEndian(proxyVersion))
        {
            LogNetworkError(nullptr, "Refused a malformed relayed message from %s", AddressText(sender).c_str());
            return;
        }
        LogNetworkDetail(nullptr, "Proxy version %d", proxyVersion);
        // The second argument marks the join as relayed and names the client. ProcessPacket passes
        // null there for a direct join.
        HandleJoinRequest(join, &client);
        return;
    }
    default:
        LogNetworkError(nullptr, "Unhandled relayed message %d from %s", inner, AddressText(sender).c_str());
        return;
    }
}

// Replaces and destroys any earlier tester, so a reference returned before is no longer valid.
ConnectionTester& NetworkManager::CreateConnectionTester(int32_t testType)
{
    m_ConnectionTester = std::make_unique<ConnectionTester>(m_TesterAddress, testType);
    m_LastTestStatus = kConnectionTestUndetermined;
    return *m_ConnectionTester;
}

int32_t NetworkManager::TestConnection(int32_t testType)
{
    // While a tester with a type above 0 exists, a call reports the last status and starts
    // nothing. That lets scripts poll with the same function that begins the test.
    if (m_ConnectionTester != nullptr && m_ConnectionTester->GetTestType() > 0)
        return m_LastTestStatus;
    ResolveDefaultHost(m_TesterAddress, GetNetworkDefaultHosts().testerHost.c_str(),
                       "Cannot resolve connection tester address: set the tester's address before testing the connection.");
    // Begins on the RealTime() clock that UpdateNetworking later passes to Update, which carries
    // the test on frame by frame.
    m_LastTestStatus = CreateConnectionTester(testType).Begin(RealTime());
    return m_LastTestStatus;
}
