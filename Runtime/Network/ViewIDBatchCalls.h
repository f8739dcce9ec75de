#pragma once
#include <cstdint>

#include "PlatformLayer/RakNet/SystemAddress.h"

namespace RakNet
{
class RakPeer;
struct RPCParameters;
}
class NetworkPlayerList;
class ViewIDAllocator;

// The two internal remote procedures that move view-ID batches: a client
// asks the server for one more batch, the server answers with its number.
inline constexpr const char* kRequestViewIDBatchName = "__RPCRequestViewIDBatch";
inline constexpr const char* kReceiveViewIDBatchName = "__RPCReceiveViewIDBatch";

class ViewIDBatchCalls
{
public:
    ViewIDBatchCalls(RakNet::RakPeer& peer, NetworkPlayerList& players, ViewIDAllocator& allocator);

    void SetServerAddress(const RakNet::SystemAddress& address) { m_ServerAddress = address; }

    // Client: asks the server for a batch and counts it as requested.
    bool RequestBatch();
    // Server: a client's request. A caller without a player record, or one
    // already holding the most batches a client may, is refused with a log.
    void HandleRequest(const RakNet::RPCParameters& call);
    // Client: the server's answer; anyone else's is refused.
    void HandleReceive(const RakNet::RPCParameters& call);

private:
    RakNet::RakPeer& m_Peer;
    NetworkPlayerList& m_Players;
    ViewIDAllocator& m_Allocator;
    RakNet::SystemAddress m_ServerAddress;
};
