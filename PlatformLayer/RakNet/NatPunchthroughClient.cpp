/*
 * Runs this side of a punch-through from two lists: the peers it asked for and the punches under
 * way. The facilitator's ID_NAT_CONNECT_AT, caught in OnReceive, becomes a punch; Update repeats
 * that punch on a timer; OnUnconnectedMessage ends it when a punch carrying the same GUID arrives.
 * Either outcome is pushed into the peer's own queue as a two-byte packet, so the user reads it
 * from Receive.
 */
#include "PlatformLayer/RakNet/NatPunchthroughClient.h"

#include <algorithm>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"

namespace RakNet
{
bool NatPunchthroughClient::OpenNAT(const RakNetGUID& destination, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    m_Facilitator = facilitator;
    m_Requested.push_back(destination);
    BitStream request;
    request.WriteBigEndian(static_cast<uint8_t>(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.WriteBigEndian(destination.g);
    return m_Peer->Send(request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

// Forgets attempts under way without a failure packet, so a later attach starts with empty lists.
void NatPunchthroughClient::OnDetach()
{
    m_Punches.clear();
    m_Requested.clear();
    PluginInterface::OnDetach();
}

void NatPunchthroughClient::SendPunch(const SystemAddress& to)
{
    BitStream body;
    // The receiver matches a punch by this GUID, not by the address it came from.
    body.WriteBigEndian(m_Peer->GetMyGUID().g);
    m_Peer->SendUnconnected(to, ID_NAT_PUNCH, body);
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    const uint64_t now = m_Peer->TimeMs();
    for (size_t i = 0; i < m_Punches.size();)
    {
        Punch& punch = m_Punches[i];
        if (now < punch.nextAt)
        {
            ++i;
            continue;
        }
        // Punches go out at about 0, 100 and so on up to 900 ms, so the failure comes no sooner
        // than 1000 ms after the start.
        if (punch.attempts >= kPunchAttempts)
        {
            // The bit after the identifier: this side asked for the attempt.
            const uint8_t failed[2] = {ID_NAT_PUNCHTHROUGH_FAILED, static_cast<uint8_t>(punch.weStarted ? 0x80 : 0x00)};
            m_Peer->PushBackPacket(punch.address, punch.guid, failed, 2);
            // The erase moves the next punch into slot i, so i stays as it is.
            m_Punches.erase(m_Punches.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++punch.attempts;
        punch.nextAt = now + kPunchIntervalMs;
        SendPunch(punch.address);
        ++i;
    }
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet& packet)
{
    if (m_Peer == nullptr || packet.length == 0 || packet.data[0] != ID_NAT_CONNECT_AT)
        return RR_CONTINUE_PROCESSING;
    BitStream message(packet.data + 1, packet.length - 1);
    Punch punch;
    if (message.ReadBigEndian(punch.guid.g) && punch.address.Deserialize(message))
    {
        const auto requested = std::find(m_Requested.begin(), m_Requested.end(), punch.guid);
        punch.weStarted = requested != m_Requested.end();
        // One request is used up by one ID_NAT_CONNECT_AT; with no entry, the other side asked.
        if (punch.weStarted)
            m_Requested.erase(requested);
        // Due at once, so the next Update sends the first punch.
        punch.nextAt = m_Peer->TimeMs();
        m_Punches.push_back(punch);
    }
    return RR_STOP_PROCESSING_AND_DEALLOCATE;
}

bool NatPunchthroughClient::OnUnconnectedMessage(const SystemAddress& from, uint8_t id, const uint8_t* data, uint32_t length)
{
    if (id != ID_NAT_PUNCH || m_Peer == nullptr)
        return false;
    BitStream message(data, length);
    RakNetGUID sender;
    if (!message.ReadBigEndian(sender.g))
        return true;
    for (size_t i = 0; i < m_Punches.size(); ++i)
    {
        if (m_Punches[i].guid != sender)
            continue;
        // The path is open from there; one punch back opens it the other way
        // for a peer whose own punches were lost.
        SendPunch(from);
        // Byte 1: not 0 when this side asked for the attempt.
        const uint8_t succeeded[2] = {ID_NAT_PUNCHTHROUGH_SUCCEEDED, static_cast<uint8_t>(m_Punches[i].weStarted ? 1 : 0)};
        // Once removed, the attempt can no longer run out in Update and report a failure as well.
        m_Punches.erase(m_Punches.begin() + static_cast<std::ptrdiff_t>(i));
        m_Peer->PushBackPacket(from, sender, succeeded, 2);
        break;
    }
    return true;
}
} // namespace RakNet
