/*
 * Stores remote calls with their own copy of the arguments and drops them again by group, view and
 * player. A client's removal request passes through a stricter entry point that ties it to the
 * sender. The message functions carry such a request over the wire, and both must handle its
 * fields in the same order.
 */
#include "Runtime/Network/RPCBuffer.h"

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/NetworkLogging.h"
#include "Runtime/Network/NetworkPlayerList.h"
#include "Runtime/Network/NetworkViewIDPacking.h"

// Defined here because destroying an entry's stream needs the complete BitStream type, which the
// header merely declares.
RPCBuffer::RPCBuffer() = default;
RPCBuffer::~RPCBuffer() = default;

void RPCBuffer::Add(const char* name, int32_t playerIndex, const NetworkViewID& viewID, int32_t group,
                    const RakNet::BitStream& arguments)
{
    BufferedRPC& entry = m_Entries.emplace_back();
    entry.name = name;
    entry.viewID = viewID;
    entry.playerIndex = playerIndex;
    entry.group = group;
    entry.data = std::make_unique<RakNet::BitStream>(arguments.GetData(), arguments.GetNumberOfBytesUsed());
    LogNetworkInfo(nullptr, "Added RPC '%s' to buffer.", name);
}

int32_t RPCBuffer::Remove(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    int32_t removed = 0;
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        const bool groupMatches = GroupMaskHas(groupMask, it->group);
        // The unassigned ID acts as a wildcard, so it cannot single out the calls that were made
        // without a view.
        const bool viewMatches = viewID.IsUnassigned() || viewID == it->viewID;
        const bool playerMatches = playerIndex == kNoPlayer || playerIndex == it->playerIndex;
        if (!(groupMatches && viewMatches && playerMatches))
        {
            ++it;
            continue;
        }
        // Logged before the erase, which destroys the entry being described.
        LogNetworkInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                       it->viewID.ToString().c_str(), it->playerIndex, it->group);
        // Erasing in place keeps the remaining entries in arrival order, and the returned iterator
        // is already the next one to test.
        it = m_Entries.erase(it);
        ++removed;
    }
    LogNetworkInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
    return removed;
}

int32_t RPCBuffer::RemoveForClient(int32_t senderPlayerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    // Without this check a sender index of -1 would reach Remove as its wildcard and delete the
    // calls of every player.
    if (senderPlayerIndex < 0)
        return 0;
    return Remove(senderPlayerIndex, viewID, groupMask);
}

void RPCBuffer::Clear()
{
    m_Entries.clear();
}

void WriteRemoveRPCsMessage(RakNet::BitStream& stream, const RemoveRPCsRequest& request)
{
    stream.WriteBigEndian(static_cast<uint8_t>(NetMsgRemoveRPCs));
    // Player -1 travels as 0xFFFFFFFF and reads back as -1.
    stream.WriteBigEndian(static_cast<uint32_t>(request.playerIndex));
    PackViewID(request.viewID, stream);
    stream.WriteBigEndian(static_cast<int32_t>(request.groupMask));
}

bool ReadRemoveRPCsMessage(RakNet::BitStream& stream, RemoveRPCsRequest& request)
{
    int32_t mask = 0;
    // Stops at the first field that fails, so on false the request may be partly filled and must
    // not be used.
    if (!stream.IgnoreBytes(1) || !stream.ReadBigEndian(request.playerIndex) || !UnpackViewID(request.viewID, stream) ||
        !stream.ReadBigEndian(mask))
        return false;
    request.groupMask = static_cast<uint32_t>(mask);
    return true;
}
