#pragma once
#include <cstdint>
#include <functional>

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class BitStream;
class RakPeer;
}
class NetworkPlayerList;
struct NetworkPlayerRecord;
class RPCBuffer;

// The server's side of remote calls: clients talk only to the server, which
// passes each call on to the players it is meant for and keeps the buffered
// ones for players who join later. Every call goes high priority, reliable
// ordered, channel 0, to one system.
class RemoteCallRelay
{
public:
    // Sends a call to a player reached through the proxy; answers whether
    // the call went. Installed by the proxy support; without it such
    // players are not reached.
    using ProxySend = std::function<bool(const NetworkPlayerRecord& player, const char* name,
                                         const RakNet::BitStream& arguments, const uint64_t* timestamp)>;

    RemoteCallRelay(RakNet::RakPeer& peer, NetworkPlayerList& players, RPCBuffer& buffer);

    void SetIsServer(bool isServer) { m_IsServer = isServer; }
    void SetProxySend(ProxySend send) { m_ProxySend = std::move(send); }

    // A call that arrived at the server: modes 1, 2, 5 and 6 go on to every
    // player but the sender, modes 4 to 6 are buffered under the sender.
    void Relay(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group, const uint64_t* timestamp,
               const RakNet::SystemAddress& sender, const RakNet::BitStream& arguments);
    // The server's own call: as Relay, but to every player, and buffered
    // under the server's player index.
    void RelayFromServer(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group, const uint64_t* timestamp,
                         NetworkPlayer serverPlayer, const RakNet::BitStream& arguments);
    // A call for one player, stamped with the current kit time.
    void RelayToPlayer(const char* name, const RakNet::BitStream& arguments, NetworkPlayer playerIndex);
    // To every listed player but the excluded address, those whose send
    // group for the call is clear and those already leaving.
    void Broadcast(const char* name, const RakNet::BitStream& arguments, const RakNet::SystemAddress& excluded,
                   const uint64_t* timestamp, int32_t group);
    // Replays the whole buffer, in order, to a player who joined; the
    // player's send groups do not apply.
    void SendBuffered(const NetworkPlayerRecord& player);

private:
    bool SendTo(const NetworkPlayerRecord& player, const char* name, const RakNet::BitStream& arguments,
                const uint64_t* timestamp);

    RakNet::RakPeer& m_Peer;
    NetworkPlayerList& m_Players;
    RPCBuffer& m_Buffer;
    ProxySend m_ProxySend;
    bool m_IsServer = false;
};
