#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/PeerClock.h"
#include "PlatformLayer/RakNet/PeerTypes.h"
#include "PlatformLayer/RakNet/PluginInterface.h"
#include "PlatformLayer/RakNet/ReliableChannel.h"
#include "PlatformLayer/RakNet/Transport.h"

namespace RakNet
{
class RakPeer;

// What a remote procedure's function receives.
struct RPCParameters
{
    const uint8_t* input = nullptr; // the argument bits, from the first byte
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    RakPeer* recipient = nullptr;
    const char* functionName = nullptr;
    bool hasTimestamp = false;
    uint64_t remoteTimestamp = 0; // the sender's GetTime, milliseconds
};
using RPCFunction = void (*)(RPCParameters* parameters);

// A peer: connects to and accepts other peers over one transport and moves
// messages between them. One thread drives it: Receive pumps the transport,
// acknowledges, resends, runs connection attempts and timeouts, then hands
// back the next packet. High-priority sends go out at once, low-priority
// ones at the next Receive.
class RakPeer
{
public:
    static constexpr uint32_t kConnectAttempts = 12;
    static constexpr uint32_t kConnectAttemptIntervalMs = 500;
    static constexpr uint32_t kOccasionalPingIntervalMs = 5000;

    RakPeer();
    ~RakPeer();

    // Before Startup: another transport (default UDP) or clock (default the
    // system clock). The clock must outlive the peer.
    void SetTransport(std::unique_ptr<Transport> transport);
    void SetClock(PeerClock& clock) { m_Clock = &clock; }

    bool Startup(uint16_t maxConnections, const SocketDescriptor& socket);
    bool IsActive() const { return m_Active; }
    // Tells every connected system, waits up to blockDurationMs for their
    // acknowledgements, then closes everything.
    void Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);

    void SetMaximumIncomingConnections(uint16_t count) { m_MaxIncoming = count; }
    uint16_t GetMaximumIncomingConnections() const { return m_MaxIncoming; }
    uint16_t GetMaximumNumberOfPeers() const { return m_MaxConnections; }
    uint16_t NumberOfConnections() const;
    // Never sent in clear: a connecting peer proves it with a keyed hash of
    // a challenge.
    void SetIncomingPassword(const char* password, int length);
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }

    // Starts attempts to connect (kConnectAttempts, kConnectAttemptIntervalMs
    // apart); the outcome arrives as a packet. host is dotted IPv4 or a name.
    // False when the peer is not active, the host does not resolve or all
    // connection slots are taken.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength);
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    ConnectionState GetConnectionState(const SystemAddress& target) const;
    bool IsConnected(const SystemAddress& target, bool includeInProgress = false, bool includeDisconnecting = false) const;

    // broadcast: to every connected system but target.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast);
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // Unconnected ping; the answer arrives as an ID_PONG packet holding the
    // ping's time (8 bytes, big-endian).
    bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections);
    void SetOccasionalPing(bool enabled) { m_OccasionalPing = enabled; }

    // ---- identities ----
    RakNetGUID GetMyGUID() const { return m_Guid; }
    // This system's own bound address (index 0 only).
    SystemAddress GetInternalID(const SystemAddress& target = UNASSIGNED_SYSTEM_ADDRESS, int index = 0) const;
    // How target sees this system; for the unassigned address, as the first
    // connected system does.
    SystemAddress GetExternalID(const SystemAddress& target) const;
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetSystemAddressFromGuid(const RakNetGUID& guid) const;
    SystemAddress GetSystemAddressFromIndex(int index) const;

    // ---- remote procedures ----
    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // includedTimestamp: prefixes the call with that time (ID_TIMESTAMP).
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* includedTimestamp);
    // Runs the procedure an ID_RPC packet names; answers an error text, or
    // null once the function ran.
    const char* HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    // ---- plug-ins (not owned; detach before destroying one) ----
    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);
    // Queues a packet for Receive as though it had arrived.
    void PushBackPacket(const SystemAddress& from, const RakNetGUID& guid, const uint8_t* data, uint32_t length)
    {
        PushPacket(from, guid, data, length);
    }
    // An unconnected message: identifier, then the stream's bytes.
    void SendUnconnected(const SystemAddress& to, uint8_t id, const BitStream& body);

    uint64_t TimeMs() const { return m_Clock->NowMs(); }
    uint64_t ResendCount() const;

private:
    struct Connection
    {
        RakNetGUID guid;
        ConnectionState state = IS_CONNECTED;
        ReliableChannel channel;
        SystemAddress externalID;
        uint64_t lastSend = 0;
        uint64_t disconnectAt = 0;
        bool incoming = false; // accepted here, rather than connected to
    };
    struct PendingConnect
    {
        std::string password;
        uint32_t attempts = 0;
        uint64_t nextAttempt = 0;
        bool challenged = false;
        uint64_t nonce = 0;
    };
    struct Queued
    {
        SystemAddress target;
        std::vector<uint8_t> data;
        PacketReliability reliability;
        uint8_t channel;
    };

    void Update();
    void PumpTransport();
    void HandleOffline(const SystemAddress& from, BitStream& message);
    void HandleConnectionRequest(const SystemAddress& from, BitStream& message, bool withProof);
    void HandleConnectedMessage(const SystemAddress& from, Connection& connection, const uint8_t* data, uint32_t length);
    void RunConnectAttempts(uint64_t now);
    void SendAttempt(const SystemAddress& target, PendingConnect& pending);
    void SendOffline(const SystemAddress& to, const BitStream& message);
    bool SendToConnection(const SystemAddress& target, const uint8_t* data, uint32_t length, PacketReliability reliability,
                          uint8_t channel);
    void FlushLowPriority();
    void PushPacket(const SystemAddress& from, const RakNetGUID& guid, const uint8_t* data, uint32_t length);
    void PushNotification(const SystemAddress& from, const RakNetGUID& guid, uint8_t id);
    void DropConnection(const SystemAddress& address);
    uint64_t ChallengeFor(const SystemAddress& from, const RakNetGUID& guid) const;
    bool HasFreeIncomingSlot() const;
    bool ResolveHost(const char* host, uint16_t port, SystemAddress& out) const;

    std::unique_ptr<Transport> m_Transport;
    PeerClock* m_Clock;
    bool m_Active = false;
    uint16_t m_MaxConnections = 0;
    uint16_t m_MaxIncoming = 0;
    bool m_OccasionalPing = false;
    std::string m_IncomingPassword;
    RakNetGUID m_Guid;
    uint64_t m_ChallengeSecret = 0;
    SystemAddress m_BoundAddress;
    std::map<SystemAddress, Connection> m_Connections;
    std::map<SystemAddress, PendingConnect> m_Pending;
    std::deque<Packet*> m_Incoming;
    std::vector<Queued> m_LowPriority;
    std::vector<PluginInterface*> m_Plugins;
    std::map<std::string, RPCFunction> m_Procedures;
    std::string m_RPCError;
    uint8_t m_Datagram[kMaxDatagramSize];
};
} // namespace RakNet
