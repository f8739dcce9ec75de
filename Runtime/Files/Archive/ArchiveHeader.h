#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/Archive/ArchiveFormat.h"

// One entry of an archive's block table.
struct ArchiveBlock
{
    uint32_t uncompressedSize = 0; // length in the data stream
    uint32_t compressedSize = 0;   // stored bytes
    uint16_t flags = 0;            // kind in the low 6 bits, kArchiveBlockStreamed

    int GetCompressionKind() const { return flags & kArchiveBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }
};

// One directory entry: a file (or directory) inside the archive.
struct ArchiveNode
{
    uint64_t offset = 0; // in the data stream, not in the file
    uint64_t size = 0;
    uint32_t flags = 0;  // kArchiveNodeDirectory, kArchiveNodeSerializedFile; others carried
    core::string path;   // relative to the archive, used unchanged

    bool IsDirectory() const { return (flags & kArchiveNodeDirectory) != 0; }
};

// An archive's parsed header with its tables.
struct ArchiveHeader
{
    core::string signature;
    uint32_t version = 0;
    core::string minimumPlayerVersion;
    core::string engineVersion;
    uint64_t fileSize = 0; // as the header states it; 0 for older forms without it
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;
    uint8_t contentHash[kArchiveContentHashSize] = {};
    dynamic_array<ArchiveBlock> blocks{kMemFile};
    dynamic_array<ArchiveNode> nodes{kMemFile};
};
