/*
 * Answers queries for a player's address, port and GUID, and for this peer's external address and
 * own GUID. Player queries test for the proxied server first and answer from the proxy's address
 * and relay port; other indices go to the player list. A missing record gives an empty address,
 * port 0 or GUID "0".
 */
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/Manager/NetworkManager.h"

namespace
{
core::string AddressWithoutPort(const RakNet::SystemAddress& address)
{
    // The unassigned address becomes an empty string, so it never reaches callers as address text.
    if (address == RakNet::UNASSIGNED_SYSTEM_ADDRESS)
        return core::string();
    char text[32];
    address.ToString(false, text, sizeof text);
    return core::string(text);
}

core::string GUIDDecimal(const RakNet::RakNetGUID& guid)
{
    char text[32];
    guid.ToString(text, sizeof text);
    return core::string(text);
}

// The proxied server has no record of its own: it is the proxy's relay.
bool IsProxiedServer(const NetworkManager& manager, NetworkPlayer index)
{
    return index == kProxiedServerPlayer && manager.GetPeerType() == kNetworkPeerServer && manager.GetUseProxy();
}
} // namespace

core::string NetworkManager::GetPlayerAddress(NetworkPlayer index) const
{
    if (IsProxiedServer(*this, index))
        return AddressWithoutPort(m_ProxyAddress);
    const NetworkPlayerRecord* record = m_Players.FindPlayerByIndex(index);
    return record != nullptr ? AddressWithoutPort(record->address) : core::string();
}

uint16_t NetworkManager::GetPlayerPort(NetworkPlayer index) const
{
    if (IsProxiedServer(*this, index))
        return m_RelayPort;
    const NetworkPlayerRecord* record = m_Players.FindPlayerByIndex(index);
    // && binds tighter than ?:, so the port is read only when the record exists and its address is
    // assigned.
    return record != nullptr && record->address != RakNet::UNASSIGNED_SYSTEM_ADDRESS ? record->address.port : 0;
}

core::string NetworkManager::GetPlayerGUID(NetworkPlayer index) const
{
    if (IsProxiedServer(*this, index))
        return GUIDDecimal(m_Peer->GetGuidFromSystemAddress(m_ProxyAddress));
    const NetworkPlayerRecord* record = m_Players.FindPlayerByIndex(index);
    // The record already holds its GUID as text, unlike the proxy's above.
    return record != nullptr ? record->guid : core::string("0");
}

core::string NetworkManager::GetExternalIP() const
{
    return AddressWithoutPort(m_Peer->GetExternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS));
}

uint16_t NetworkManager::GetExternalPort() const
{
    const RakNet::SystemAddress external = m_Peer->GetExternalID(RakNet::UNASSIGNED_SYSTEM_ADDRESS);
    return external != RakNet::UNASSIGNED_SYSTEM_ADDRESS ? external.port : 0;
}

core::string NetworkManager::GetLocalGUID() const
{
    return GUIDDecimal(m_Peer->GetMyGUID());
}
