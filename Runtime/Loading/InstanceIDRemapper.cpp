#include "Runtime/Loading/InstanceIDRemapper.h"

#include <functional>
#include <limits>
#include <unordered_map>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Hash/IntegerHash.h"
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

// The IDs are handed out here in sequence, a file's objects together: as
// their own hash they fill neighbouring buckets.
struct IDHash
{
    size_t operator()(InstanceID id) const { return static_cast<uint32_t>(id); }
};
}

// Node maps: every file load enters its objects and every unload removes
// them again, which an open table would fill with tombstones.
struct InstanceIDRemapper::Maps
{
    explicit Maps(MemoryLabel label)
        : idByLocation(0, LocationHash(), std::equal_to<FileIndexAndPathID>(), LabelledAllocator<std::pair<const FileIndexAndPathID, InstanceID>>(label)),
          locationByID(0, IDHash(), std::equal_to<InstanceID>(), LabelledAllocator<std::pair<const InstanceID, FileIndexAndPathID>>(label)),
          label(label)
    {
    }

    std::unordered_map<FileIndexAndPathID, InstanceID, LocationHash, std::equal_to<FileIndexAndPathID>,
                       LabelledAllocator<std::pair<const FileIndexAndPathID, InstanceID>>>
        idByLocation;
    std::unordered_map<InstanceID, FileIndexAndPathID, IDHash, std::equal_to<InstanceID>, LabelledAllocator<std::pair<const InstanceID, FileIndexAndPathID>>>
        locationByID;
    MemoryLabel label;
};

InstanceIDRemapper::InstanceIDRemapper(MemoryLabel label) : m_Maps(KESTU_NEW(Maps, label)(label))
{
}

InstanceIDRemapper::~InstanceIDRemapper()
{
    KESTU_DELETE(m_Maps, m_Maps->label);
}

bool InstanceIDRemapper::InstanceIDToFileAndPath(InstanceID id, FileIndexAndPathID& location) const
{
    if (m_BlockFile != -1 && id >= m_BlockFirstID && id <= m_BlockLastID)
    {
        location = {m_BlockFile, (int64_t(id) - m_BlockFirstID) / 2};
        return true;
    }
    auto found = m_Maps->locationByID.find(id);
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
    m_Maps->idByLocation.emplace(location, m_HighestID);
    m_Maps->locationByID.emplace(m_HighestID, location);
    return m_HighestID;
}

void InstanceIDRemapper::Remove(InstanceID id)
{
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
