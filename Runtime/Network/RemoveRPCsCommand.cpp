/*
 * Takes a request to drop buffered remote calls from client to server: the sending half writes it
 * into a bit stream and passes it to the peer, the receiving half reads it back and has the RPC
 * buffer do the removal.
 */
#include "Runtime/Network/RemoveRPCsCommand.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/RPCBuffer.h"

bool SendRemoveRPCs(RakNet::RakPeer& peer, const RakNet::SystemAddress& serverAddress, const RemoveRPCsRequest& request)
{
    RakNet::BitStream stream;
    WriteRemoveRPCsMessage(stream, request);
    if (!peer.Send(stream, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, serverAddress, false))
    {
        LogNetworkError(nullptr, "Failed to send remove RPCs command to network");
        return false;
    }
    LogNetworkInfo(nullptr, "Sent remove RPCs player command to server");
    return true;
}

int32_t HandleRemoveRPCsMessage(RPCBuffer& buffer, const NetworkPlayerList& players, const uint8_t* data, uint32_t length,
                                const RakNet::SystemAddress& sender)
{
    RakNet::BitStream stream(data, length);
    RemoveRPCsRequest request;
    // A request that is cut short is dropped whole before the buffer is touched, so half-read
    // fields never select calls to remove.
    if (!ReadRemoveRPCsMessage(stream, request))
    {
        LogNetworkError(nullptr, "Received a remove RPCs command cut short");
        return 0;
    }
    return buffer.RemoveForClient(players.PlayerIndexForAddress(sender), request.viewID, request.groupMask);
}
