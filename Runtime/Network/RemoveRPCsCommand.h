#pragma once
#include <cstdint>

#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class RakPeer;
struct SystemAddress;
}
class NetworkPlayerList;
class RPCBuffer;
struct RemoveRPCsRequest;

// Client: sends the remove command to the server (nothing is removed
// locally); logs the outcome.
bool SendRemoveRPCs(RakNet::RakPeer& peer, const RakNet::SystemAddress& serverAddress, const RemoveRPCsRequest& request);

// Server: a client's remove command, the whole packet. It removes only the
// calls the sender buffered, whatever player the command names; answers
// how many went (0 for a cut packet, which is logged).
int32_t HandleRemoveRPCsMessage(RPCBuffer& buffer, const NetworkPlayerList& players, const uint8_t* data, uint32_t length,
                                const RakNet::SystemAddress& sender);
