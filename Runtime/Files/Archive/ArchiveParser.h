#pragma once
#include <cstdint>

class FileAccessor;
struct ArchiveHeader;

// Result codes of parsing an archive.
enum ArchiveParseResult : int32_t
{
    kArchiveParseOk = 0,
    // Not an archive or not supported: unknown signature, version out of
    // range, inconsistent sizes, unsupported compression kind.
    kArchiveParseUnsupported = -1,
    // A field could not be read in full, a count or size exceeds the bytes
    // that hold it, or decompression failed.
    kArchiveParseReadFailure = 1,
};

struct ArchiveParseOutput
{
    uint64_t dataStart = 0;
    bool directoryComplete = false;
    // "KestuWeb": stored bytes 5 to 12 of the stream are a size field the
    // decoder must not see.
    bool skipLzmaSizeField = false;
};

// Parses the archive at offset 0 of an open file into header. Logs nothing
// itself (the decompressor factory reports an unsupported blocks-info kind).
int32_t ParseArchive(FileAccessor& file, ArchiveHeader& header, ArchiveParseOutput& output);

// Reads the directory of a stream form (node count, then path, u32 offset
// and u32 size per node) from the start of an open file into header.nodes.
// False, with the nodes unchanged, when the file holds too few bytes.
bool ReadStreamDirectory(FileAccessor& file, ArchiveHeader& header);
