// The connectionless side of a peer: the connection handshake and the
// unconnected ping.
//
// Handshake: the connecting peer sends ID_OPEN_CONNECTION_REQUEST with its
// GUID; the listener answers ID_OPEN_CONNECTION_REPLY with a challenge
// derived from a secret of its own, the address and the GUID (so it keeps no
// state for strangers); the connecting peer answers ID_CONNECTION_REQUEST
// with an HMAC-SHA-256 of challenge and GUID keyed by the password; the
// listener checks it and answers ID_CONNECTION_REQUEST_ACCEPTED with the
// address it sees, or a refusal. Every message after the datagram kind is
// big-endian.
#include <cstring>

#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/Sha256.h"

namespace RakNet
{
namespace
{
Sha256Digest PasswordProof(const std::string& password, uint64_t nonce, const RakNetGUID& guid)
{
    // Both ends run this same code: SendAttempt with the password of the attempt and the nonce it
    // was sent, HandleConnectionRequest with m_IncomingPassword and a nonce it computes again. The
    // digests match only if password, nonce and GUID all agree.
    uint8_t message[16];
    for (int i = 0; i < 8; ++i)
    {
        // Shifting fixes the byte order whatever the host uses: i = 0 takes the top byte (shift
        // 56), i = 7 the lowest (shift 0). Bytes 0 to 7 hold the nonce, 8 to 15 the GUID; changing
        // this layout on one side alone makes every proof fail.
        message[i] = static_cast<uint8_t>(nonce >> (56 - 8 * i));
        message[8 + i] = static_cast<uint8_t>(guid.g >> (56 - 8 * i));
    }
    return HmacSha256(reinterpret_cast<const uint8_t*>(password.data()), password.size(), message, sizeof message);
}

BitStream OfflineMessage(uint8_t id)
{
    BitStream message;
    message.WriteBigEndian(id);
    return message;
}

bool DigestsEqual(const Sha256Digest& a, const uint8_t* b)
{
    // Differences are collected over the whole digest instead of stopping at the first, so the
    // running time does not tell how many leading bytes matched. b must point to at least 32
    // bytes.
    uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}
} // namespace

void RakPeer::SendOffline(const SystemAddress& to, const BitStream& message)
{
    uint8_t datagram[kMaxDatagramSize];
    const uint32_t length = message.GetNumberOfBytesUsed();
    // The extra byte is the datagram kind put in front. A message that does not fit is dropped
    // without telling the caller.
    if (length + 1 > sizeof datagram)
        return;
    datagram[0] = kDatagramOffline;
    std::memcpy(datagram + 1, message.GetData(), length);
    m_Transport->Send(to, datagram, length + 1);
}

void RakPeer::SendUnconnected(const SystemAddress& to, uint8_t id, const BitStream& body)
{
    // An inactive peer sends nothing, and the caller gets no sign of it.
    if (!m_Active)
        return;
    BitStream message = OfflineMessage(id);
    message.Write(body);
    SendOffline(to, message);
}

// Depends only on the secret, the address and the GUID, so HandleConnectionRequest can compute the
// value again when the proof arrives instead of storing it. A change of m_ChallengeSecret between
// the two messages would make the proof fail.
uint64_t RakPeer::ChallengeFor(const SystemAddress& from, const RakNetGUID& guid) const
{
    uint8_t message[14];
    // Host byte order will do here, since only this peer computes and compares the value. The 14
    // bytes are 4 of address, 2 of port and 8 of GUID.
    std::memcpy(message, &from.binaryAddress, 4);
    std::memcpy(message + 4, &from.port, 2);
    std::memcpy(message + 6, &guid.g, 8);
    const Sha256Digest digest =
        HmacSha256(reinterpret_cast<const uint8_t*>(&m_ChallengeSecret), sizeof m_ChallengeSecret, message, sizeof message);
    uint64_t nonce = 0;
    std::memcpy(&nonce, digest.data(), sizeof nonce);
    return nonce;
}

bool RakPeer::HasFreeIncomingSlot() const
{
    uint16_t incoming = 0;
    for (const auto& entry : m_Connections)
        incoming += entry.second.incoming ? 1 : 0;
    // There are two limits: incoming connections against m_MaxIncoming, and all connections plus
    // this peer's own open attempts against m_MaxConnections. With limits of 4 and 5, three
    // incoming, one outgoing and one pending leave no slot: 3 < 4 holds, but 5 < 5 does not.
    return incoming < m_MaxIncoming && m_Connections.size() + m_Pending.size() < m_MaxConnections;
}

void RakPeer::SendAttempt(const SystemAddress& target, PendingConnect& pending)
{
    // The challenged flag alone selects the handshake step, so calling this again for an unchanged
    // attempt repeats the same message.
    BitStream message = OfflineMessage(pending.challenged ? ID_CONNECTION_REQUEST : ID_OPEN_CONNECTION_REQUEST);
    message.WriteBigEndian(m_Guid.g);
    if (pending.challenged)
    {
        // The proof covers m_Guid, the same GUID written just before it; the listener computes its
        // own proof from the GUID it reads there.
        const Sha256Digest proof = PasswordProof(pending.password, pending.nonce, m_Guid);
        message.Write(reinterpret_cast<const char*>(proof.data()), proof.size());
    }
    SendOffline(target, message);
}

// True means that the host was resolved and the ping handed to SendOffline, not that anyone
// answered. An answer comes later as an ID_PONG packet.
bool RakPeer::Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections)
{
    SystemAddress target;
    if (!m_Active || !ResolveHost(host, port, target))
        return false;
    BitStream message = OfflineMessage(onlyReplyOnAcceptingConnections ? ID_UNCONNECTED_PING_OPEN_CONNECTIONS : ID_UNCONNECTED_PING);
    // The receiver copies this time into its pong unchanged, so it can be compared with this
    // peer's own clock on return.
    message.WriteBigEndian(m_Clock->NowMs());
    SendOffline(target, message);
    return true;
}

// Pings, pongs and connection requests are dealt with first and return. Any other id goes to the
// plugins, and only what they leave is taken as an answer to an attempt in m_Pending. Reading
// starts at the message id, so the datagram kind must already be gone.
void RakPeer::HandleOffline(const SystemAddress& from, BitStream& message)
{
    uint8_t id = 0;
    uint64_t word = 0;
    if (!message.ReadBigEndian(id))
        return;
    switch (id)
    {
    case ID_UNCONNECTED_PING:
    case ID_UNCONNECTED_PING_OPEN_CONNECTIONS:
    {
        // A full peer stays silent on the open-connections ping, and a ping too short to hold a
        // time gets no answer either.
        if (!message.ReadBigEndian(word) || (id == ID_UNCONNECTED_PING_OPEN_CONNECTIONS && !HasFreeIncomingSlot()))
            return;
        BitStream pong = OfflineMessage(ID_PONG);
        pong.WriteBigEndian(word);
        SendOffline(from, pong);
        return;
    }
    case ID_PONG:
    {
        if (!message.ReadBigEndian(word))
            return;
        // The packet is built afresh, so the user gets exactly the id and the eight time bytes;
        // whatever else followed in the pong is left out.
        BitStream packet = OfflineMessage(ID_PONG);
        packet.WriteBigEndian(word);
        // If the lookup yields this peer's own GUID, the unassigned one is passed on, so that the
        // pong does not seem to come from this peer itself.
        PushPacket(from, GetGuidFromSystemAddress(from) == m_Guid ? UNASSIGNED_RAKNET_GUID : GetGuidFromSystemAddress(from),
                   packet.GetData(), packet.GetNumberOfBytesUsed());
        return;
    }
    case ID_OPEN_CONNECTION_REQUEST:
        HandleConnectionRequest(from, message, false);
        return;
    case ID_CONNECTION_REQUEST:
        HandleConnectionRequest(from, message, true);
        return;
    default:
        break;
    }
    // The read offset counts bits. For a stream that begins with the one-byte id it is 8 here, so
    // the body starts at byte 1.
    const uint32_t bodyStart = message.GetReadOffset() / 8;
    const uint32_t bodyLength = message.GetNumberOfBytesUsed() - bodyStart;
    // The first plugin to return true claims the message. That includes handshake answers, so a
    // plugin that claims one keeps it from the pending attempt.
    for (PluginInterface* plugin : m_Plugins)
        if (plugin->OnUnconnectedMessage(from, id, message.GetData() + bodyStart, bodyLength))
            return;

    // Answers to this peer's own attempts.
    auto pending = m_Pending.find(from);
    RakNetGUID guid;
    // An answer counts only if it comes from an address this peer is trying to connect to. Each of
    // them carries the sender's GUID first, which is why it is read before the switch.
    if (pending == m_Pending.end() || !message.ReadBigEndian(guid.g))
        return;
    switch (id)
    {
    case ID_OPEN_CONNECTION_REPLY:
        if (!message.ReadBigEndian(pending->second.nonce))
            return;
        // Must be set before SendAttempt, which would otherwise send the opening request again
        // instead of the proof.
        pending->second.challenged = true;
        SendAttempt(from, pending->second);
        return;
    case ID_CONNECTION_REQUEST_ACCEPTED:
    {
        SystemAddress external;
        if (!external.Deserialize(message))
            return;
        // The attempt is removed before the connection is added, so the address is not counted
        // twice against m_MaxConnections.
        m_Pending.erase(pending);
        Connection& connection = m_Connections[from];
        connection.guid = guid;
        connection.externalID = external;
        connection.lastSend = m_Clock->NowMs();
        PushNotification(from, guid, ID_CONNECTION_REQUEST_ACCEPTED);
        return;
    }
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_INVALID_PASSWORD:
    case ID_CONNECTION_BANNED:
    case ID_ALREADY_CONNECTED:
        // A refusal ends the attempt, and its id reaches the user unchanged as the reason.
        m_Pending.erase(pending);
        PushNotification(from, guid, id);
        return;
    default:
        return;
    }
}

// Serves both requests of the handshake: without proof it answers with a challenge, with proof it
// checks the password and creates the connection. Nothing is stored between the two, so each call
// goes through all the checks again.
void RakPeer::HandleConnectionRequest(const SystemAddress& from, BitStream& message, bool withProof)
{
    RakNetGUID guid;
    if (!message.ReadBigEndian(guid.g))
        return;
    auto refuse = [&](uint8_t reason) {
        BitStream answer = OfflineMessage(reason);
        // The GUID has to follow the id, because HandleOffline reads one before it looks at the
        // reason.
        answer.WriteBigEndian(m_Guid.g);
        SendOffline(from, answer);
    };
    auto accept = [&] {
        BitStream answer = OfflineMessage(ID_CONNECTION_REQUEST_ACCEPTED);
        answer.WriteBigEndian(m_Guid.g);
        from.Serialize(answer);
        SendOffline(from, answer);
    };
    // Looked up before the slots are counted: on a full listener, a connected peer that repeats
    // its request would otherwise be told there is no room, though it holds one of the slots.
    if (auto existing = m_Connections.find(from); existing != m_Connections.end())
    {
        // The same peer asking again lost the acceptance; anyone else on
        // that address is refused until the old connection is gone.
        if (existing->second.guid != guid)
            refuse(ID_ALREADY_CONNECTED);
        else if (withProof && existing->second.state == IS_CONNECTED)
            accept();
        return;
    }
    // Tested at both steps, since a challenge reserves nothing: the slot that was free then may be
    // taken by the time the proof arrives.
    if (!HasFreeIncomingSlot())
    {
        refuse(ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    }
    const uint64_t nonce = ChallengeFor(from, guid);
    if (!withProof)
    {
        BitStream answer = OfflineMessage(ID_OPEN_CONNECTION_REPLY);
        answer.WriteBigEndian(m_Guid.g);
        answer.WriteBigEndian(nonce);
        SendOffline(from, answer);
        return;
    }
    uint8_t proof[32];
    // A proof that is cut short is ignored; only a complete but wrong one is answered with
    // ID_INVALID_PASSWORD.
    if (!message.Read(reinterpret_cast<char*>(proof), sizeof proof))
        return;
    if (!DigestsEqual(PasswordProof(m_IncomingPassword, nonce, guid), proof))
    {
        refuse(ID_INVALID_PASSWORD);
        return;
    }
    // The entry is created only once the proof has matched, so failed requests take up no slot.
    Connection& connection = m_Connections[from];
    connection.guid = guid;
    // HasFreeIncomingSlot counts this flag; without it the connection would not weigh against
    // m_MaxIncoming.
    connection.incoming = true;
    connection.externalID = m_BoundAddress;
    connection.lastSend = m_Clock->NowMs();
    accept();
    PushNotification(from, guid, ID_NEW_INCOMING_CONNECTION);
}
} // namespace RakNet
