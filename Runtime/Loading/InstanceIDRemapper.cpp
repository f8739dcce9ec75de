#include "Runtime/Loading/InstanceIDRemapper.h"

#include <limits>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Loading/InstanceIDRemapTable.h"

namespace
{
// The tables' keys: a path ID with its file mixed in (a constant per file, so
// a file's path IDs in sequence stay in sequence), and an ID without its low
// bit (IDs step by 2).
uint64_t LocationHashOf(int32_t fileIndex, int64_t pathID)
{
    return static_cast<uint64_t>(pathID) ^ (static_cast<uint64_t>(static_cast<uint32_t>(fileIndex)) * 0x9E3779B97F4A7C15ull);
}

uint64_t IDHashOf(InstanceID id) { return static_cast<uint64_t>(static_cast<uint32_t>(id)) >> 1; }

struct ByLocation
{
    uint64_t operator()(const InstanceIDRemapEntry& entry) const { return LocationHashOf(entry.fileIndex, entry.pathID); }
};

struct ByID
{
    uint64_t operator()(const InstanceIDRemapEntry& entry) const { return IDHashOf(entry.id); }
};
}

// Open tables, entries in place: loading a file enters all its objects, and
// a node a piece would cost an allocation each.
struct InstanceIDRemapper::Maps
{
    explicit Maps(MemoryLabel label) : idByLocation(label), locationByID(label), label(label) {}

    InstanceIDRemapTable<ByLocation> idByLocation;
    InstanceIDRemapTable<ByID> locationByID;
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
    const InstanceIDRemapEntry* found = id > 0 ? m_Maps->locationByID.Find(IDHashOf(id), [id](const InstanceIDRemapEntry& entry) { return entry.id == id; })
                                               : nullptr;
    if (found == nullptr)
    {
        location = {-1, 0};
        return false;
    }
    location = {found->fileIndex, found->pathID};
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
    const InstanceIDRemapEntry* found = m_Maps->idByLocation.Find(LocationHashOf(location.fileIndex, location.pathID), [&](const InstanceIDRemapEntry& entry) {
        return entry.pathID == location.pathID && entry.fileIndex == location.fileIndex;
    });
    if (found != nullptr)
        return found->id;
    m_HighestID += 2;
    const InstanceIDRemapEntry entry{m_HighestID, location.fileIndex, location.pathID};
    m_Maps->idByLocation.Insert(entry);
    m_Maps->locationByID.Insert(entry);
    return m_HighestID;
}

void InstanceIDRemapper::Remove(InstanceID id)
{
    if (id <= 0)
        return;
    const auto sameID = [id](const InstanceIDRemapEntry& entry) { return entry.id == id; };
    const InstanceIDRemapEntry* found = m_Maps->locationByID.Find(IDHashOf(id), sameID);
    if (found == nullptr)
        return;
    const InstanceIDRemapEntry entry = *found;
    m_Maps->idByLocation.Erase(LocationHashOf(entry.fileIndex, entry.pathID), sameID);
    m_Maps->locationByID.Erase(IDHashOf(id), sameID);
}

void InstanceIDRemapper::Reserve(size_t count)
{
    m_Maps->idByLocation.Reserve(count);
    m_Maps->locationByID.Reserve(count);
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
