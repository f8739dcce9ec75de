#include "Runtime/Loading/InstanceIDRemapper.h"

#include <limits>

InstanceIDRemapper::InstanceIDRemapper(MemoryLabel label)
    : m_IDByLocation(std::less<FileIndexAndPathID>(), LabelledAllocator<std::pair<const FileIndexAndPathID, InstanceID>>(label)),
      m_LocationByID(std::less<InstanceID>(), LabelledAllocator<std::pair<const InstanceID, FileIndexAndPathID>>(label))
{
}

bool InstanceIDRemapper::InstanceIDToFileAndPath(InstanceID id, FileIndexAndPathID& location) const
{
    if (m_BlockFile != -1 && id >= m_BlockFirstID && id <= m_BlockLastID)
    {
        location = {m_BlockFile, (int64_t(id) - m_BlockFirstID) / 2};
        return true;
    }
    auto found = m_LocationByID.find(id);
    if (found == m_LocationByID.end())
    {
        location = {-1, 0};
        return false;
    }
    location = found->second;
    return true;
}

InstanceID InstanceIDRemapper::FileAndPathToInstanceID(const FileIndexAndPathID& location)
{
    if (location.fileIndex == -1)
        return kInstanceIDNone;
    // Path IDs of the block's file outside the reserved range go through the
    // maps, so they never meet IDs handed out after the block.
    if (InBlock(location))
        return static_cast<InstanceID>(m_BlockFirstID + 2 * location.pathID);
    auto found = m_IDByLocation.find(location);
    if (found != m_IDByLocation.end())
        return found->second;
    m_HighestID += 2;
    m_IDByLocation.emplace(location, m_HighestID);
    m_LocationByID.emplace(m_HighestID, location);
    return m_HighestID;
}

void InstanceIDRemapper::Remove(InstanceID id)
{
    auto found = m_LocationByID.find(id);
    if (found == m_LocationByID.end())
        return;
    m_IDByLocation.erase(found->second);
    m_LocationByID.erase(found);
}

InstanceID InstanceIDRemapper::BeginPreallocatedBlock(int32_t fileIndex, int64_t largestPathID)
{
    const int64_t first = int64_t(m_HighestID) + 2;
    if (largestPathID < 0 || largestPathID > (int64_t(std::numeric_limits<InstanceID>::max()) - first) / 2)
        return kInstanceIDNone;
    const int64_t last = first + 2 * largestPathID;
    m_HighestID = static_cast<InstanceID>(last);
    m_BlockFirstID = static_cast<InstanceID>(first);
    m_BlockLastID = static_cast<InstanceID>(last);
    m_BlockFile = fileIndex;
    m_BlockLargestPathID = largestPathID;
    return m_BlockFirstID;
}

void InstanceIDRemapper::EndPreallocatedBlock()
{
    m_BlockFirstID = 0;
    m_BlockLastID = 0;
    m_BlockFile = -1;
    m_BlockLargestPathID = -1;
}
