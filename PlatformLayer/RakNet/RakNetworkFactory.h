#pragma once

namespace RakNet
{
class RakPeer;

// Where the engine gets its peers and gives them back.
struct RakNetworkFactory
{
    static RakPeer* GetRakPeerInterface();
    // Shuts the peer down (no block time) and frees it; null is ignored.
    static void DestroyRakPeerInterface(RakPeer* peer);
};
} // namespace RakNet
