#include "Runtime/Loading/InstanceIDRemapper.h"

#include <functional>
#include <limits>

#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
struct LocationHash
{
    size_t operator()(const FileIndexAndPathID& location) const
    {
        const uint64_t path = static_cast<uint64_t>(location.pathID);
        return JenkinsIntegerHash(static_cast<uint32_t>(location.fileIndex) ^ JenkinsIntegerHash(static_cast<uint32_t>(path) ^ static_cast<uint32_t>(path >> 32)));
    }
};

// File -1 is never entered, so it marks the empty and deleted buckets; IDs
// are positive, so -1 and -2 do for the other direction.
constexpr FileIndexAndPathID kEmptyLocation{-1, 0};
constexpr FileIndexAndPathID kDeletedLocation{-1, 1};
constexpr InstanceID kEmptyID = -1;
constexpr InstanceID kDeletedID = -2;
}

struct InstanceIDRemapper::Maps
{
    explicit Maps(MemoryLabel label) : idByLocation(kEmptyLocation, kDeletedLocation, label), locationByID(kEmptyID, kDeletedID, label) {}

    LabelledDenseHashMap<FileIndexAndPathID, InstanceID, LocationHash, std::equal_to<FileIndexAndPathID>> idByLocation;
    IntHashMap<FileIndexAndPathID> locationByID;
};

InstanceIDRemapper::InstanceIDRemapper(MemoryLabel label) : m_Maps(KESTU_NEW(Maps, label)(label))
{
}

InstanceIDRemapper::~InstanceIDRemapper()
{
    KESTU_DELETE(m_Maps, m_Maps->locationByID.get_memory_label());
}

bool InstanceIDRemapper::InstanceIDToFileAndPath(InstanceID id, FileIndexAndPathID& location) const
{
    if (m_BlockFile != -1 && id >= m_BlockFirstID && id <= m_BlockLastID)
    {
        location = {m_BlockFile, (int64_t(id) - m_BlockFirstID) / 2};
        return true;
    }
    auto found = id == kEmptyID || id == kDeletedID ? m_Maps->locationByID.end() : m_Maps->locationByID.find(id);
    if (found == m_Maps->locationByID.end())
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
    auto found = m_Maps->idByLocation.find(location);
    if (found != m_Maps->idByLocation.end())
        return found->second;
    m_HighestID += 2;
    m_Maps->idByLocation.insert({location, m_HighestID});
    m_Maps->locationByID.insert({m_HighestID, location});
    return m_HighestID;
}

void InstanceIDRemapper::Remove(InstanceID id)
{
    if (id == kEmptyID || id == kDeletedID)
        return;
    auto found = m_Maps->locationByID.find(id);
    if (found == m_Maps->locationByID.end())
        return;
    m_Maps->idByLocation.erase(found->second);
    m_Maps->locationByID.erase(found);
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
