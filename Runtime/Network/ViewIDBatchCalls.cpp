#include "Runtime/Network/ViewIDBatchCalls.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Network/NetworkLimits.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/ViewIDAllocator.h"

ViewIDBatchCalls::ViewIDBatchCalls(RakNet::RakPeer& peer, NetworkPlayerList& players, ViewIDAllocator& allocator)
    : m_Peer(peer), m_Players(players), m_Allocator(allocator)
{
}

bool ViewIDBatchCalls::RequestBatch()
{
    if (!m_Peer.RPC(kRequestViewIDBatchName, nullptr, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress,
                    false, nullptr))
        return false;
    m_Allocator.NoteBatchRequested();
    return true;
}

void ViewIDBatchCalls::HandleRequest(const RakNet::RPCParameters& call)
{
    const NetworkPlayer player = m_Players.PlayerIndexForAddress(call.sender);
    if (player == kNoPlayer)
    {
        LogNetworkError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    if (!m_Allocator.MayAllocateBatch(player))
    {
        LogNetworkMessage(nullptr, "Refused a view ID batch to player %d, who already holds %d batches", player,
                          m_Allocator.CountBatchesOwnedBy(player));
        return;
    }
    const int32_t batch = m_Allocator.AllocateBatch(player);
    RakNet::BitStream arguments;
    arguments.WriteBigEndian(batch);
    if (m_Peer.RPC(kReceiveViewIDBatchName, &arguments, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, call.sender,
                   false, nullptr))
        LogNetworkDetail(nullptr, "Sent batch %d of size %d to %d\n", batch, m_Allocator.GetBatchSize(), player);
    else
        LogNetworkError(nullptr, "Failed to send RPC batch to client!");
}

void ViewIDBatchCalls::HandleReceive(const RakNet::RPCParameters& call)
{
    RakNet::BitStream arguments(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t batch = 0;
    if (arguments.ReadBigEndian(batch) && m_Allocator.IsValidBatch(batch) && call.sender == m_ServerAddress)
    {
        m_Allocator.FeedBatch(batch);
        m_Allocator.NoteBatchReceived();
    }
    else
    {
        LogNetworkError(nullptr, "Failed receiving RPC batch index");
    }
}
