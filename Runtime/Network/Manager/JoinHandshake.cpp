#include <string>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/Manager/NetworkManager.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/Manager/NetworkText.h"

namespace
{
constexpr uint32_t kJoinProtocolVersion = 1;
constexpr uint32_t kClientSetupFormat = 1;
constexpr uint32_t kEveryGroupMask = ~0u;



bool SendHandshake(RakNet::RakPeer& peer, const RakNet::BitStream& stream, const RakNet::SystemAddress& target)
{
    return peer.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, target, false);
}

// The batch count, refused when negative or more than the rest of the
// message holds (each batch number takes 32 bits).
bool ReadBatchCount(RakNet::BitStream& stream, int32_t& count)
{
    return stream.ReadBigEndian(count) && count >= 0 && static_cast<uint64_t>(count) * 32u <= stream.GetNumberOfUnreadBits();
}
} // namespace

void NetworkManager::HandleConnectionAccepted(const RakNet::SystemAddress& sender)
{
    m_Stream.Reset();
    bool sent;
    if (!m_UseProxy)
    {
        m_Stream.WriteBigEndian(static_cast<uint8_t>(NetMsgJoinRequest));
        m_Stream.WriteBigEndian(kJoinProtocolVersion);
        SetServerAddress(sender);
        sent = SendHandshake(*m_Peer, m_Stream, sender);
    }
    else
    {
        m_Stream.WriteBigEndian(static_cast<uint8_t>(NetMsgProxyJoin));
        m_Stream.WriteBigEndian(kJoinProtocolVersion);
        m_ServerAddress.Serialize(m_Stream);
        const bool hasPassword = !m_ServerPassword.empty();
        m_Stream.WriteBit(hasPassword);
        if (hasPassword)
        {
            m_Stream.WriteBigEndian(static_cast<uint64_t>(m_ServerPassword.size()));
            m_Stream.Write(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.WriteBit(m_UseNat);
        m_Stream.WriteBigEndian(kJoinProtocolVersion);
        LogNetworkInfo(nullptr, "Sending init req. to %s, relayed through proxy", AddressText(m_ServerAddress, true).c_str());
        sent = SendHandshake(*m_Peer, m_Stream, m_ProxyAddress);
    }
    if (!sent)
        LogNetworkError(nullptr, "Failed to send client init to server.");
    LogNetworkInfo(nullptr, "Connected to %s\n", AddressText(sender, true).c_str());
}

void NetworkManager::HandleJoinRequest(RakNet::Packet& packet, const RakNet::SystemAddress* relayed)
{
    const RakNet::SystemAddress& address = relayed != nullptr ? *relayed : packet.systemAddress;
    if (m_Players.FindPlayer(address) != nullptr)
    {
        LogNetworkError(nullptr, "Ignored a second join request from %s, which has joined already", AddressText(address, true).c_str());
        return;
    }
    const NetworkPlayer index = ++m_LastAssignedPlayer;
    RakNet::BitStream request(packet.data, packet.length);
    // A relayed join carries the proxy's version before the protocol's.
    request.IgnoreBits(relayed != nullptr ? 8 + 32 : 8);
    uint32_t version = 0;
    request.ReadBigEndian(version);
    LogNetworkDetail(nullptr, "Network protocol version %d connected", static_cast<int>(version));
    m_Stream.Reset();

    NetworkPlayerRecord record;
    record.playerIndex = index;
    record.initIndex = AllocateInitIndex();
    record.receiveGroups = kEveryGroupMask;
    record.sendGroups = kEveryGroupMask;
    record.guid = GUIDText(packet.guid);
    record.address = address;
    if (relayed != nullptr)
    {
        record.relayed = true;
        LogNetworkInfo(nullptr, "Registering new proxied client %s", AddressText(address, true).c_str());
        m_Stream.WriteBigEndian(static_cast<uint8_t>(NetMsgProxyRelay));
        address.Serialize(m_Stream);
    }
    m_Players.Add(record);

    const int32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    const int32_t batches = (batchSize == 0 ? 0 : (m_MinimumViewIDs - 1) / batchSize) + 1;
    m_Stream.WriteBigEndian(static_cast<uint8_t>(NetMsgClientSetup));
    m_Stream.WriteBigEndian(kClientSetupFormat);
    m_Stream.WriteBigEndian(static_cast<uint32_t>(m_PlayerIndex));
    m_Stream.WriteBigEndian(static_cast<uint32_t>(index));
    m_Stream.WriteBigEndian(batchSize);
    m_Stream.WriteBigEndian(batches);
    for (int32_t i = 0; i < batches; ++i)
        m_Stream.WriteBigEndian(m_ViewIDAllocator.AllocateBatch(index));
    LogNetworkDetail(nullptr, "Allocated %d batches of size %d for player %d", batches, batchSize, index);

    if (SendHandshake(*m_Peer, m_Stream, packet.systemAddress))
        LogNetworkInfo(nullptr, "Sent initalization to player %d", index);
    else
        LogNetworkError(nullptr, "Failed to send initialization message to new client");
    if (const NetworkPlayerRecord* added = m_Players.FindPlayerByIndex(index))
        SendBufferedRPCs(*added);
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnPlayerConnected, MessageData(&NativeType::Int, index));
}

void NetworkManager::HandleClientSetup(RakNet::Packet& packet)
{
    const RakNet::SystemAddress& expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (packet.systemAddress != expected)
    {
        LogNetworkError(nullptr, "Ignored a client set-up from %s, which is not the server being joined",
                        AddressText(packet.systemAddress, true).c_str());
        return;
    }
    m_Stream = RakNet::BitStream(packet.data, packet.length);
    m_Stream.IgnoreBits(8);
    uint32_t format = 0;
    uint32_t serverPlayer = 0;
    uint32_t ownPlayer = 0;
    int32_t batchSize = 0;
    int32_t batches = 0;
    if (!m_Stream.ReadBigEndian(format) || !m_Stream.ReadBigEndian(serverPlayer) || !m_Stream.ReadBigEndian(ownPlayer) ||
        !m_Stream.ReadBigEndian(batchSize) || !ReadBatchCount(m_Stream, batches))
    {
        LogNetworkError(nullptr, "Refused a malformed client set-up from the server");
        return;
    }
    m_PlayerIndex = static_cast<NetworkPlayer>(ownPlayer);
    m_ViewIDAllocator.Initialize(batchSize, m_MinimumViewIDs, static_cast<NetworkPlayer>(serverPlayer), m_PlayerIndex);
    for (int32_t i = 0; i < batches; ++i)
    {
        int32_t batch = 0;
        m_Stream.ReadBigEndian(batch);
        m_ViewIDAllocator.FeedBatch(batch);
    }

    NetworkPlayerRecord server;
    server.playerIndex = static_cast<NetworkPlayer>(serverPlayer);
    server.initIndex = 0;
    server.address = packet.systemAddress;
    m_Players.Add(server);
    SetPeerType(kNetworkPeerClient);
    m_SendGroups = kEveryGroupMask;
    if (m_UseProxy)
        SetServerAddress(m_ProxyAddress);
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnConnectedToServer);
    LogNetworkInfo(nullptr, "Set player ID to %d\n", m_PlayerIndex);
}
