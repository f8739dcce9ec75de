#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "PlatformLayer/RakNet/SystemAddress.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Network/NetworkTypes.h"

// One connected player (on a client: the server).
struct NetworkPlayerRecord
{
    NetworkPlayer playerIndex = kNoPlayer;
    // The bit position of this player in the views' scope and
    // initial-state bit sets; unique among the connected players.
    int32_t initIndex = 0;
    RakNet::SystemAddress address; // for a proxied player: its real address
    uint32_t receiveGroups = ~0u;  // groups whose messages from the player are accepted
    uint32_t sendGroups = ~0u;     // groups whose messages go to the player
    bool disconnected = false;     // set while the player leaves, before the record goes
    bool relayed = false;          // reached through the proxy
    core::string guid;
};

// The manager's connected players, in join order, and the state indices
// they hold.
class NetworkPlayerList
{
public:
    // A state index for a joining player: the lowest free one, else one more
    // than any so far. `grew` tells the caller which case it was, as the
    // views' bits for a reused index must be reset and a new one added.
    int32_t AllocateInitIndex(bool& grew);
    const dynamic_bitset& GetUsedInitIndices() const { return m_UsedInitIndices; }

    void Add(const NetworkPlayerRecord& record) { m_Players.push_back(record); }
    // Marks the player's record disconnected, runs the callback while the
    // record is still listed (scripts look it up while told of the leaving),
    // then frees its state index and erases it, keeping the others' order.
    // False, and nothing runs, when no record has the address.
    bool Remove(const RakNet::SystemAddress& address, const std::function<void(const NetworkPlayerRecord&)>& whileLeaving);
    // Empties the list and releases the state indices.
    void Clear();

    NetworkPlayerRecord* FindPlayer(const RakNet::SystemAddress& address);
    const NetworkPlayerRecord* FindPlayer(const RakNet::SystemAddress& address) const;
    const NetworkPlayerRecord* FindPlayerByIndex(NetworkPlayer playerIndex) const;
    NetworkPlayer PlayerIndexForAddress(const RakNet::SystemAddress& address) const;
    // The player's send-group bit; false, with an informational log, for an
    // address without a record.
    bool MaySendToGroup(const RakNet::SystemAddress& address, int32_t group) const;

    const std::vector<NetworkPlayerRecord>& Players() const { return m_Players; }
    std::vector<NetworkPlayerRecord>& Players() { return m_Players; }
    bool Empty() const { return m_Players.empty(); }

private:
    std::vector<NetworkPlayerRecord> m_Players;
    dynamic_bitset m_UsedInitIndices;
};

// Whether a group mask holds the group's bit; groups outside 0..31 hold none.
inline bool GroupMaskHas(uint32_t mask, int32_t group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}
