/*
 * Keeps connections and pending connects in two maps keyed by address, and moves messages between
 * them, the transport and a queue of incoming packets. Receive drives it: it reads datagrams,
 * passes connected ones through the sender's reliable channel, runs the timers in Update, then
 * offers each queued packet to the plug-ins before the caller. Notifications share that queue with
 * user messages, so the caller sees both in the order they were queued. Sending and receiving need
 * a successful Startup first, and nothing here locks, so one thread must make the calls.
 */
#include "PlatformLayer/RakNet/RakPeer.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "PlatformLayer/Foundation/PlatformLogSink.h"
#include "PlatformLayer/RakNet/DomainNameToIP.h"
#include "PlatformLayer/RakNet/KitOwnIdentifiers.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/UdpTransport.h"

namespace RakNet
{
namespace
{
// Joins two draws of the random device, one for the high 32 bits and one for the low.
uint64_t RandomWord()
{
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// Datagrams taken per Receive, so a flood cannot stall the caller.
constexpr int kMaxDatagramsPerPump = 4096;
} // namespace

// The GUID and the challenge secret are drawn once per object, so they stay the same through a
// Shutdown and a new Startup.
RakPeer::RakPeer() : m_Clock(&SystemPeerClock())
{
    m_Guid.g = RandomWord();
    m_ChallengeSecret = RandomWord();
}

RakPeer::~RakPeer()
{
    // A block time of 0 skips the wait for acknowledgements. The plug-ins are detached afterwards
    // because they are not owned and may outlive the peer; detaching clears their pointer to it.
    Shutdown(0);
    for (PluginInterface* plugin : m_Plugins)
        plugin->OnDetach();
}

void RakPeer::SetTransport(std::unique_ptr<Transport> transport)
{
    // While the peer is active the call has no effect on the transport in use, and the one passed
    // in is destroyed.
    if (!m_Active)
        m_Transport = std::move(transport);
}

bool RakPeer::Startup(uint16_t maxConnections, const SocketDescriptor& socket)
{
    // A second Startup succeeds but ignores its arguments: the old limit and socket stay until
    // Shutdown.
    if (m_Active)
        return true;
    if (maxConnections == 0)
        return false;
    // Shutdown closes the transport but keeps the object, so a restart opens the same one again.
    if (!m_Transport)
        m_Transport = std::make_unique<UdpTransport>();
    if (!m_Transport->Open(socket.port, socket.hostAddress, m_BoundAddress))
        return false;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

// Queues a notification on each connected channel, waits for acknowledgements within the block
// time, then discards all connection state. Calling it on an inactive peer does nothing.
void RakPeer::Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel, PacketPriority)
{
    if (!m_Active)
        return;
    const uint8_t notification = ID_DISCONNECTION_NOTIFICATION;
    for (auto& [address, connection] : m_Connections)
        if (connection.state == IS_CONNECTED)
        {
            SendToConnection(address, &notification, 1, RELIABLE_ORDERED, orderingChannel);
            connection.state = IS_DISCONNECTING;
        }
    const uint64_t start = m_Clock->NowMs();
    // Looks at whole channels, so earlier reliable messages still unacknowledged prolong the wait
    // too, not just the notification.
    auto anyUnacknowledged = [this] {
        for (const auto& entry : m_Connections)
            if (entry.second.channel.HasUnacknowledged())
                return true;
        return false;
    };
    // Receive is not running during the wait, so this loop has to read acknowledgements and update
    // the channels itself. With blockDurationMs 0 the body never runs.
    while (anyUnacknowledged() && m_Clock->NowMs() - start < blockDurationMs)
    {
        PumpTransport();
        const uint64_t now = m_Clock->NowMs();
        for (auto& [address, connection] : m_Connections)
        {
            // A plain copy for the lambda, as C++17 does not let it capture a structured binding.
            const SystemAddress to = address;
            connection.channel.Update(now, [this, to](const uint8_t* d, uint32_t n) { m_Transport->Send(to, d, n); });
        }
        m_Clock->SleepMs(1);
    }
    m_Transport->Close();
    m_Connections.clear();
    m_Pending.clear();
    m_LowPriority.clear();
    // These packets were never handed out, so the queue still owns them; one already returned by
    // Receive stays with the caller, who can still free it after the shutdown.
    for (Packet* packet : m_Incoming)
        DeallocatePacket(packet);
    m_Incoming.clear();
    m_BoundAddress = UNASSIGNED_SYSTEM_ADDRESS;
    m_Active = false;
}

uint16_t RakPeer::NumberOfConnections() const
{
    uint16_t count = 0;
    for (const auto& entry : m_Connections)
        count += entry.second.state == IS_CONNECTED ? 1 : 0;
    return count;
}

// A null pointer or a length of 0 or less clears the password. The length decides where it ends,
// so zero bytes inside it are kept.
void RakPeer::SetIncomingPassword(const char* password, int length)
{
    m_IncomingPassword.assign(password != nullptr && length > 0 ? std::string(password, static_cast<size_t>(length)) : std::string());
}

bool RakPeer::ResolveHost(const char* host, uint16_t port, SystemAddress& out) const
{
    char dotted[64];
    if (!DomainNameToIP(host, dotted, sizeof dotted) || !out.SetBinaryAddress(dotted))
        return false;
    out.port = port;
    return true;
}

bool RakPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength)
{
    SystemAddress target;
    if (!m_Active || !ResolveHost(host, port, target))
        return false;
    // An entry in any state counts here, even one that is closing. The answer comes as a packet,
    // like the other outcomes, so the call itself reports success.
    if (m_Connections.count(target) != 0)
    {
        PushNotification(target, m_Connections[target].guid, ID_ALREADY_CONNECTED);
        return true;
    }
    // Pending connects take slots as well. With a limit of 4, three connections and one pending
    // connect refuse a new address, while calling again for the pending one is allowed because it
    // adds no entry.
    if (m_Pending.count(target) == 0 && m_Connections.size() + m_Pending.size() >= m_MaxConnections)
        return false;
    PendingConnect& pending = m_Pending[target];
    // A repeated call starts over: the attempt count, the password and the handshake state are all
    // reset.
    pending = PendingConnect{};
    if (password != nullptr && passwordLength > 0)
        pending.password.assign(password, static_cast<size_t>(passwordLength));
    // Being due now, the first attempt goes out within this call instead of waiting for the next
    // Receive.
    pending.nextAttempt = m_Clock->NowMs();
    RunConnectAttempts(pending.nextAttempt);
    return true;
}

// Sends each attempt that is due and gives up after the last one has had its full interval. With
// 12 attempts 500 ms apart, they go out at about 0 to 5500 ms and the failure is reported at 6000
// ms or later.
void RakPeer::RunConnectAttempts(uint64_t now)
{
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
    {
        PendingConnect& pending = it->second;
        if (now < pending.nextAttempt)
        {
            ++it;
            continue;
        }
        if (pending.attempts >= kConnectAttempts)
        {
            // Must come before the erase, which destroys the address that it->first refers to.
            PushNotification(it->first, UNASSIGNED_RAKNET_GUID, ID_CONNECTION_ATTEMPT_FAILED);
            it = m_Pending.erase(it);
            continue;
        }
        ++pending.attempts;
        // Counted from now and not from the missed due time, so a caller that was late does not
        // set off a burst of attempts.
        pending.nextAttempt = now + kConnectAttemptIntervalMs;
        SendAttempt(it->first, pending);
        ++it;
    }
}

// Also cancels a pending connect to the target, without a packet to the user. With a notification
// the entry stays behind in IS_DISCONNECTING and Update removes it later; otherwise it is removed
// at once.
void RakPeer::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, uint8_t orderingChannel,
                              PacketPriority)
{
    m_Pending.erase(target);
    auto it = m_Connections.find(target);
    if (it == m_Connections.end())
        return;
    if (!sendDisconnectionNotification || it->second.state != IS_CONNECTED)
    {
        m_Connections.erase(it);
        return;
    }
    const uint8_t notification = ID_DISCONNECTION_NOTIFICATION;
    SendToConnection(target, &notification, 1, RELIABLE_ORDERED, orderingChannel);
    it->second.state = IS_DISCONNECTING;
    // Limits how long an unresponsive system can hold the entry: closed at 4000, it goes at the
    // first Update from 5000 on, or earlier once everything is acknowledged.
    it->second.disconnectAt = m_Clock->NowMs() + 1000;
}

ConnectionState RakPeer::GetConnectionState(const SystemAddress& target) const
{
    if (auto pending = m_Pending.find(target); pending != m_Pending.end())
        return pending->second.attempts == 0 ? IS_PENDING : IS_CONNECTING;
    if (auto connection = m_Connections.find(target); connection != m_Connections.end())
        return connection->second.state;
    return IS_NOT_CONNECTED;
}

bool RakPeer::IsConnected(const SystemAddress& target, bool includeInProgress, bool includeDisconnecting) const
{
    switch (GetConnectionState(target))
    {
    case IS_CONNECTED:
        return true;
    case IS_PENDING:
    case IS_CONNECTING:
        return includeInProgress;
    case IS_DISCONNECTING:
        return includeDisconnecting;
    default:
        return false;
    }
}

bool RakPeer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
                   const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target, broadcast);
}

bool RakPeer::Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
                   const SystemAddress& target, bool broadcast)
{
    // A message has to fit in one datagram together with the largest channel header; a longer one
    // is refused, not split.
    if (!m_Active || data == nullptr || length == 0 || length + ReliableChannel::kMaxHeaderSize > kMaxDatagramSize ||
        orderingChannel >= kOrderingChannelCount)
        return false;
    std::vector<SystemAddress> targets;
    // The target's meaning depends on broadcast. With A, B and C connected and B as target, a
    // broadcast goes to A and C, a plain send to B alone. Closing connections are left out of
    // both.
    for (const auto& [address, connection] : m_Connections)
        if (connection.state == IS_CONNECTED && (broadcast ? address != target : address == target))
            targets.push_back(address);
    // A broadcast that finds nobody to send to still counts as a success; a plain send to an
    // unconnected target does not.
    if (targets.empty())
        return broadcast;
    for (const SystemAddress& to : targets)
    {
        // The bytes are copied because the caller's buffer need not last until the next Update.
        if (priority == LOW_PRIORITY)
            m_LowPriority.push_back({to, std::vector<uint8_t>(data, data + length), reliability, orderingChannel});
        else
            SendToConnection(to, data, length, reliability, orderingChannel);
    }
    return true;
}

// Does not look at the connection's state; callers choose whom to send to. It returns false when
// the address has no connection.
bool RakPeer::SendToConnection(const SystemAddress& target, const uint8_t* data, uint32_t length, PacketReliability reliability,
                               uint8_t channel)
{
    auto it = m_Connections.find(target);
    if (it == m_Connections.end())
        return false;
    const uint64_t now = m_Clock->NowMs();
    // Any message sent restarts the idle time that the occasional ping goes by.
    it->second.lastSend = now;
    return it->second.channel.Send(data, length, reliability, channel, now,
                                   [this, &target](const uint8_t* d, uint32_t n) { m_Transport->Send(target, d, n); });
}

void RakPeer::FlushLowPriority()
{
    // Takes the whole queue first, so the member is already empty while the messages are sent. A
    // message whose connection has gone since it was queued is dropped by SendToConnection.
    std::vector<Queued> queued;
    queued.swap(m_LowPriority);
    for (const Queued& q : queued)
        SendToConnection(q.target, q.data.data(), static_cast<uint32_t>(q.data.size()), q.reliability, q.channel);
}

// Returns the next packet no plug-in consumed, or null when none is left or the peer is inactive.
// The caller owns the result and gives it back through DeallocatePacket.
Packet* RakPeer::Receive()
{
    if (!m_Active)
        return nullptr;
    PumpTransport();
    Update();
    // Packets that a plug-in pushes back from OnReceive join the end of this queue and are reached
    // by the same loop.
    while (!m_Incoming.empty())
    {
        Packet* packet = m_Incoming.front();
        m_Incoming.pop_front();
        bool consumed = false;
        // Plug-ins are asked in the order they were attached, and the first to consume the packet
        // hides it from the rest.
        for (size_t i = 0; i < m_Plugins.size() && !consumed; ++i)
            consumed = m_Plugins[i]->OnReceive(*packet) == RR_STOP_PROCESSING_AND_DEALLOCATE;
        if (!consumed)
            return packet;
        DeallocatePacket(packet);
    }
    return nullptr;
}

void RakPeer::AttachPlugin(PluginInterface* plugin)
{
    // A plug-in listed twice would see each packet and update twice, so a repeated attach is
    // ignored.
    if (plugin == nullptr || std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void RakPeer::DetachPlugin(PluginInterface* plugin)
{
    auto it = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (it == m_Plugins.end())
        return;
    m_Plugins.erase(it);
    plugin->OnDetach();
}

// Pairs with the two allocations in PushPacket, so packets must come from there; null is ignored.
void RakPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

// Runs the timed work of one Receive. Plug-ins go before the flush, so low-priority messages they
// send leave in the same pass.
void RakPeer::Update()
{
    const uint64_t now = m_Clock->NowMs();
    RunConnectAttempts(now);
    for (PluginInterface* plugin : m_Plugins)
        plugin->Update();
    FlushLowPriority();
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        const SystemAddress address = it->first;
        Connection& connection = it->second;
        if (m_OccasionalPing && connection.state == IS_CONNECTED && now - connection.lastSend >= kOccasionalPingIntervalMs)
        {
            // HandleConnectedMessage discards this on arrival, so it does not reach the other
            // side's user.
            const uint8_t ping = ID_CONNECTED_PING;
            SendToConnection(address, &ping, 1, RELIABLE, 0);
        }
        const bool alive = connection.channel.Update(now, [this, address](const uint8_t* d, uint32_t n) { m_Transport->Send(address, d, n); });
        // A closing connection ends here without a packet to the user, who asked for the close.
        if (connection.state == IS_DISCONNECTING && (!connection.channel.HasUnacknowledged() || now >= connection.disconnectAt))
        {
            it = m_Connections.erase(it);
            continue;
        }
        if (!alive)
        {
            // Reads the GUID from the entry, so it has to come before the erase.
            PushNotification(address, connection.guid, ID_CONNECTION_LOST);
            it = m_Connections.erase(it);
            continue;
        }
        ++it;
    }
}

// Reads datagrams until the transport has none left, shown by a negative length, or the limit is
// reached; the remainder waits for the next call. An empty datagram is skipped but counts towards
// the limit.
void RakPeer::PumpTransport()
{
    for (int i = 0; i < kMaxDatagramsPerPump; ++i)
    {
        SystemAddress from;
        const int length = m_Transport->Receive(from, m_Datagram, sizeof m_Datagram);
        if (length < 0)
            return;
        if (length == 0)
            continue;
        // Checked before the connection lookup, because these messages can come from addresses
        // that have no connection yet.
        if (m_Datagram[0] == kDatagramOffline)
        {
            BitStream message(m_Datagram + 1, static_cast<size_t>(length - 1));
            HandleOffline(from, message);
            continue;
        }
        auto it = m_Connections.find(from);
        if (it == m_Connections.end())
            continue;
        // Handled after the channel is done: a disconnection drops the
        // connection the channel belongs to.
        std::vector<std::vector<uint8_t>> messages;
        it->second.channel.Receive(m_Datagram, static_cast<uint32_t>(length),
                                   [&messages](const uint8_t* d, uint32_t n) { messages.emplace_back(d, d + n); });
        for (const std::vector<uint8_t>& message : messages)
        {
            // Looked up again for each message: if an earlier one was a disconnection, the entry
            // is gone and the messages after it are dropped.
            auto connection = m_Connections.find(from);
            if (connection == m_Connections.end())
                break;
            HandleConnectedMessage(from, connection->second, message.data(), static_cast<uint32_t>(message.size()));
        }
    }
}

void RakPeer::HandleConnectedMessage(const SystemAddress& from, Connection& connection, const uint8_t* data, uint32_t length)
{
    if (length == 0 || data[0] == ID_CONNECTED_PING)
        return;
    if (data[0] == ID_DISCONNECTION_NOTIFICATION)
    {
        // When this side is closing too, the user gets no packet about the other side's
        // notification.
        if (connection.state == IS_CONNECTED)
            PushNotification(from, connection.guid, ID_DISCONNECTION_NOTIFICATION);
        // Acknowledge before forgetting the connection, so the sender's
        // shutdown need not wait for its timeout.
        const SystemAddress to = from;
        connection.channel.Update(m_Clock->NowMs(), [this, to](const uint8_t* d, uint32_t n) { m_Transport->Send(to, d, n); });
        m_Connections.erase(from);
        return;
    }
    // User messages that arrive after this side began to close are discarded.
    if (connection.state != IS_CONNECTED)
        return;
    if (IsKitOwnIdentifier(EffectiveIdentifier(data, length)))
    {
        // What the kit says about its connections comes from its own state,
        // never from a peer: a peer that sends one is dropped from hearing.
        char sender[32];
        from.ToString(true, sender, sizeof sender);
        PLATFORM_LOG_WARNING("Dropped a message with the networking kit's own identifier %u from %s", EffectiveIdentifier(data, length),
                             sender);
        return;
    }
    PushPacket(from, connection.guid, data, length);
}

// Copies the bytes into a buffer the packet owns, so callers may pass temporary memory. bitSize
// counts whole bytes: 3 bytes give 24.
void RakPeer::PushPacket(const SystemAddress& from, const RakNetGUID& guid, const uint8_t* data, uint32_t length)
{
    Packet* packet = new Packet;
    packet->systemAddress = from;
    packet->guid = guid;
    packet->length = length;
    packet->bitSize = length * 8;
    packet->data = new uint8_t[length];
    std::memcpy(packet->data, data, length);
    m_Incoming.push_back(packet);
}

void RakPeer::PushNotification(const SystemAddress& from, const RakNetGUID& guid, uint8_t id)
{
    PushPacket(from, guid, &id, 1);
}

SystemAddress RakPeer::GetInternalID(const SystemAddress&, int index) const
{
    return m_Active && index == 0 ? m_BoundAddress : UNASSIGNED_SYSTEM_ADDRESS;
}

// For the unassigned address the first match is the lowest connected address in the map's order,
// not the oldest connection.
SystemAddress RakPeer::GetExternalID(const SystemAddress& target) const
{
    for (const auto& [address, connection] : m_Connections)
        if (connection.state == IS_CONNECTED && (target == UNASSIGNED_SYSTEM_ADDRESS || address == target))
            return connection.externalID;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

RakNetGUID RakPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    // The unassigned address stands for this peer itself.
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
        return m_Guid;
    auto it = m_Connections.find(address);
    return it != m_Connections.end() ? it->second.guid : UNASSIGNED_RAKNET_GUID;
}

SystemAddress RakPeer::GetSystemAddressFromGuid(const RakNetGUID& guid) const
{
    // Connections that are closing are found as well, and this peer's own GUID is not looked for.
    for (const auto& [address, connection] : m_Connections)
        if (connection.guid == guid)
            return address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

SystemAddress RakPeer::GetSystemAddressFromIndex(int index) const
{
    // Counts down over connected entries only. With index 1 and entries connected, closing,
    // connected, the third is returned. Indexes shift as connections come and go, so they are no
    // lasting handle.
    for (const auto& [address, connection] : m_Connections)
        if (connection.state == IS_CONNECTED && index-- == 0)
            return address;
    return UNASSIGNED_SYSTEM_ADDRESS;
}

uint64_t RakPeer::ResendCount() const
{
    // Covers the connections that exist now, so the total can fall when one is removed.
    uint64_t total = 0;
    for (const auto& entry : m_Connections)
        total += entry.second.channel.ResendCount();
    return total;
}
} // namespace RakNet
