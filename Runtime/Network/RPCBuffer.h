#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Network/NetworkTypes.h"

namespace RakNet
{
class BitStream;
}

// A remote call the server keeps for players who join later.
struct BufferedRPC
{
    core::string name;
    NetworkViewID viewID; // unassigned for calls without a view
    int32_t playerIndex = kNoPlayer;
    int32_t group = 0;
    std::unique_ptr<RakNet::BitStream> data; // a copy of the argument bytes
};

// The server's buffered calls, kept in arrival order so a late joiner
// replays them as they came.
class RPCBuffer
{
public:
    RPCBuffer();
    ~RPCBuffer();
    RPCBuffer(const RPCBuffer&) = delete;
    RPCBuffer& operator=(const RPCBuffer&) = delete;

    // Copies the stream's written bytes.
    void Add(const char* name, int32_t playerIndex, const NetworkViewID& viewID, int32_t group,
             const RakNet::BitStream& arguments);
    // Removes the entries whose group bit is set in the mask, whose view ID
    // matches (any with the unassigned ID) and whose player matches (any
    // with -1); answers how many went.
    int32_t Remove(int32_t playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    // A client's request acts only on what that client buffered, whatever
    // player it names; a sender without a player record removes nothing.
    int32_t RemoveForClient(int32_t senderPlayerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    void Clear();

    const std::vector<BufferedRPC>& Entries() const { return m_Entries; }
    size_t Count() const { return m_Entries.size(); }

private:
    std::vector<BufferedRPC> m_Entries;
};

// The remove command a client sends its server: the message identifier,
// the player index (uint32), the packed view ID and the group mask (int32).
struct RemoveRPCsRequest
{
    int32_t playerIndex = kNoPlayer;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
};
void WriteRemoveRPCsMessage(RakNet::BitStream& stream, const RemoveRPCsRequest& request);
// Reads a whole packet, identifier first; false when it is cut short.
bool ReadRemoveRPCsMessage(RakNet::BitStream& stream, RemoveRPCsRequest& request);
