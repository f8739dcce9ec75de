#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Objects/InstanceID.h"

// Where a stored object lives: its file's index in the persistent manager's
// file table (-1 for none) and its path ID inside that file.
struct FileIndexAndPathID
{
    int32_t fileIndex = -1;
    int64_t pathID = 0;

    bool operator<(const FileIndexAndPathID& other) const
    {
        return fileIndex != other.fileIndex ? fileIndex < other.fileIndex : pathID < other.pathID;
    }
    bool operator==(const FileIndexAndPathID& other) const { return fileIndex == other.fileIndex && pathID == other.pathID; }
};

// Gives every stored object the system has heard of a stable instance ID:
// positive even numbers handed out on first mention and kept until the ID is
// removed. A preallocated block reserves first + 2 x path ID for path IDs 0
// to a largest one of one file without entering them in the maps; while it is
// active those IDs and locations are computed. Used under the persistent
// manager's load lock. Both directions are open hash tables (kept out of
// this header): loading a file enters every object of it.
class InstanceIDRemapper
{
public:
    explicit InstanceIDRemapper(MemoryLabel label);
    ~InstanceIDRemapper();
    InstanceIDRemapper(const InstanceIDRemapper&) = delete;
    InstanceIDRemapper& operator=(const InstanceIDRemapper&) = delete;

    // {-1, 0} and false for an ID no file holds.
    bool InstanceIDToFileAndPath(InstanceID id, FileIndexAndPathID& location) const;
    // 0 for file -1.
    InstanceID FileAndPathToInstanceID(const FileIndexAndPathID& location);
    void Remove(InstanceID id);
    // Room for count more locations in both directions, so that entering a
    // whole file grows each table at most once.
    void Reserve(size_t count);

    // The block's first ID, or 0 when first + 2 x largest path ID would not
    // fit an instance ID (or the path ID is negative): the caller then uses
    // the maps.
    InstanceID BeginPreallocatedBlock(int32_t fileIndex, int64_t largestPathID);
    void EndPreallocatedBlock();

    InstanceID GetHighestID() const { return m_HighestID; }

private:
    bool InBlock(const FileIndexAndPathID& location) const
    {
        return m_BlockFile != -1 && location.fileIndex == m_BlockFile && location.pathID >= 0 && location.pathID <= m_BlockLargestPathID;
    }

    struct Maps;
    Maps* m_Maps;
    InstanceID m_HighestID = 0;
    InstanceID m_BlockFirstID = 0;
    InstanceID m_BlockLastID = 0;
    int32_t m_BlockFile = -1;
    int64_t m_BlockLargestPathID = -1;
};
