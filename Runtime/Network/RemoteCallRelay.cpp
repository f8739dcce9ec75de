/*
 * Spreads remote calls from the server to its players and keeps the buffered ones for later
 * joiners. Calls from a client and calls from the server itself go through the same broadcast,
 * differing in who is left out and which player is recorded. Single-player relays and the replay
 * of the buffer bypass the broadcast but share SendTo, which chooses between a direct and a
 * proxied send. Failed sends are logged and not repeated.
 */
#include "Runtime/Network/RemoteCallRelay.h"

#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/RPCBuffer.h"

RemoteCallRelay::RemoteCallRelay(RakNet::RakPeer& peer, NetworkPlayerList& players, RPCBuffer& buffer)
    : m_Peer(peer), m_Players(players), m_Buffer(buffer)
{
}

bool RemoteCallRelay::SendTo(const NetworkPlayerRecord& player, const char* name, const RakNet::BitStream& arguments,
                             const uint64_t* timestamp)
{
    // With no proxy sender set this answers false, and the caller logs it like any other failed
    // send.
    if (player.relayed)
        return m_ProxySend && m_ProxySend(player, name, arguments, timestamp);
    // Reliable ordered delivery on the single channel 0 keeps the calls to a player in the order
    // they were sent.
    return m_Peer.RPC(name, &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, player.address, false, timestamp);
}

void RemoteCallRelay::Relay(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                            const uint64_t* timestamp, const RakNet::SystemAddress& sender,
                            const RakNet::BitStream& arguments)
{
    // Checked up front so the address text is built just when the detail log will show it.
    if (GetNetworkDebugLevel() >= kNetworkDebugFull)
    {
        char senderText[32];
        sender.ToString(true, senderText, sizeof senderText);
        LogNetworkDetail(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name, mode & kRPCReceiverMask, senderText);
    }
    if (!m_IsServer)
        return;
    // True for modes 1, 2, 5 and 6, the ones aimed at others or all. Mode 2 gives 1 & 2 = 0 and
    // passes; mode 3 gives 2 & 2 = 2, and mode 0 gives -1 & 2 = 2, so neither is broadcast.
    if (((mode - 1) & 2) == 0)
        Broadcast(name, arguments, sender, timestamp, group);
    // Independent of the broadcast: mode 4 is stored without being sent to anyone here, while mode
    // 5 does both.
    if ((mode & kRPCBuffered) != 0)
        m_Buffer.Add(name, m_Players.PlayerIndexForAddress(sender), viewID, group, arguments);
}

void RemoteCallRelay::RelayFromServer(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                                      const uint64_t* timestamp, NetworkPlayer serverPlayer, const RakNet::BitStream& arguments)
{
    if (!m_IsServer)
        return;
    // The unassigned address stands for no sender, so no player with a real address is left out.
    if (((mode - 1) & 2) == 0)
        Broadcast(name, arguments, RakNet::UNASSIGNED_SYSTEM_ADDRESS, timestamp, group);
    // The server's own index is passed in, as there is no sender address to look it up by.
    if ((mode & kRPCBuffered) != 0)
        m_Buffer.Add(name, serverPlayer, viewID, group, arguments);
}

void RemoteCallRelay::Broadcast(const char* name, const RakNet::BitStream& arguments,
                                const RakNet::SystemAddress& excluded, const uint64_t* timestamp, int32_t group)
{
    // A copy: a refused send must not be able to change the list under us.
    const std::vector<NetworkPlayerRecord> players = m_Players.Players();
    for (const NetworkPlayerRecord& player : players)
    {
        // Skips the sender, players the group may not be sent to, and those marked as disconnected
        // but still listed.
        if (player.address == excluded || !m_Players.MaySendToGroup(player.address, group) || player.disconnected)
            continue;
        // A failure is logged and the loop goes on, so one unreachable player does not cost the
        // others the call.
        if (!SendTo(player, name, arguments, timestamp))
            LogNetworkError(nullptr, player.relayed ? "Couldn't send RPC function '%s' through proxy\n" : "Couldn't send RPC function '%s'\n",
                            name);
    }
}

void RemoteCallRelay::RelayToPlayer(const char* name, const RakNet::BitStream& arguments, NetworkPlayer playerIndex)
{
    const NetworkPlayerRecord* player = m_Players.FindPlayerByIndex(playerIndex);
    // The target index comes with the call, so it may name a player who has left or never existed.
    if (player == nullptr)
    {
        LogNetworkError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name, playerIndex);
        return;
    }
    // The call is stamped with the server's time at passing it on.
    const uint64_t now = m_Peer.TimeMs();
    if (player->relayed)
    {
        char address[32];
        player->address.ToString(true, address, sizeof address);
        LogNetworkDetail(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name, address);
    }
    if (!SendTo(*player, name, arguments, &now))
        LogNetworkError(nullptr, "Couldn't relay RPC call '%s'", name);
}

void RemoteCallRelay::SendBuffered(const NetworkPlayerRecord& player)
{
    // Read once, so all replayed calls carry the time of the replay instead of the time they were
    // first made.
    const uint64_t now = m_Peer.TimeMs();
    // Walks the buffer from oldest to newest, so the joiner sees the calls in the order they
    // arrived.
    for (const BufferedRPC& call : m_Buffer.Entries())
        if (!SendTo(player, call.name.c_str(), *call.data, &now))
            LogNetworkError(nullptr, player.relayed ? "Couldn't send buffered RPCs to proxied client" : "Couldn't send buffered RPCs to client");
}
