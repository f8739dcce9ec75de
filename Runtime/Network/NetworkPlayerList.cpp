/*
 * Keeps the connected players in a vector and their state indices in a bit set beside it. An index
 * is allocated before its record is added, and removing the record frees it for the next player.
 * Lookups are linear and return pointers into the vector, so these must not be kept across an
 * addition or removal.
 */
#include "Runtime/Network/NetworkPlayerList.h"

#include <algorithm>

#include "Runtime/Network/NetworkLogging.h"

int32_t NetworkPlayerList::AllocateInitIndex(bool& grew)
{
    // With bits 1, 0, 1 the result is index 1 and grew is false.
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (!m_UsedInitIndices.test(i))
        {
            m_UsedInitIndices.set(i);
            grew = false;
            return static_cast<int32_t>(i);
        }
    }
    const size_t index = m_UsedInitIndices.size();
    // With three indices all in use, the new index is 3 and the set grows to four bits, the added
    // one already marked used.
    m_UsedInitIndices.resize(index + 1, true);
    grew = true;
    return static_cast<int32_t>(index);
}

bool NetworkPlayerList::Remove(const RakNet::SystemAddress& address,
                               const std::function<void(const NetworkPlayerRecord&)>& whileLeaving)
{
    NetworkPlayerRecord* record = FindPlayer(address);
    if (record == nullptr)
        return false;
    record->disconnected = true;
    if (whileLeaving)
        whileLeaving(*record);
    // The callback may have changed the list: find the record again.
    auto it = std::find_if(m_Players.begin(), m_Players.end(), [&](const NetworkPlayerRecord& r) {
        // Matching the flag too keeps a fresh record that the callback added for the same address
        // from being erased.
        return r.address == address && r.disconnected;
    });
    // The callback removed the record itself; the player was still found and told of, so the
    // result is true.
    if (it == m_Players.end())
        return true;
    // The callback may also have emptied the bit set, so the index is checked against its present
    // size.
    if (it->initIndex >= 0 && static_cast<size_t>(it->initIndex) < m_UsedInitIndices.size())
        m_UsedInitIndices.reset(static_cast<size_t>(it->initIndex));
    m_Players.erase(it);
    return true;
}

void NetworkPlayerList::Clear()
{
    m_Players.clear();
    // The next index handed out is 0 again, reported as grown.
    m_UsedInitIndices.resize(0);
}

NetworkPlayerRecord* NetworkPlayerList::FindPlayer(const RakNet::SystemAddress& address)
{
    for (NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

const NetworkPlayerRecord* NetworkPlayerList::FindPlayer(const RakNet::SystemAddress& address) const
{
    return const_cast<NetworkPlayerList*>(this)->FindPlayer(address);
}

const NetworkPlayerRecord* NetworkPlayerList::FindPlayerByIndex(NetworkPlayer playerIndex) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.playerIndex == playerIndex)
            return &record;
    return nullptr;
}

NetworkPlayer NetworkPlayerList::PlayerIndexForAddress(const RakNet::SystemAddress& address) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    return record != nullptr ? record->playerIndex : kNoPlayer;
}

bool NetworkPlayerList::MaySendToGroup(const RakNet::SystemAddress& address, int32_t group) const
{
    const NetworkPlayerRecord* record = FindPlayer(address);
    if (record == nullptr)
    {
        char text[32];
        address.ToString(true, text, sizeof text);
        LogNetworkInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected", text);
        return false;
    }
    return GroupMaskHas(record->sendGroups, group);
}
