#pragma once
#include <cstddef>

// Limits of the file layer.

// Path buffer of a FileEntry and a FileEntryInfo, and of the current
// directory; the text keeps at most one character less (the terminator).
constexpr size_t kFilePathBufferSize = 1040;
constexpr size_t kMaxFilePathLength = kFilePathBufferSize - 1;
// Longest canonical path RealPath accepts.
constexpr size_t kMaxRealPathLength = 1023;
// Tries of File::Open when asked to retry, and the pause between them.
constexpr int kFileOpenRetryCount = 5;
constexpr double kFileOpenRetryDelaySeconds = 0.2;
// Largest buffer a local copy reads and writes at once.
constexpr size_t kFileCopyBufferSize = 65536;
// Files the asynchronous read manager keeps open between reads.
constexpr int kAsyncReadCachedFileCount = 10;
// Room reserved in the read manager's queue and in each batch it takes.
constexpr size_t kAsyncReadQueueReserve = 16;
// Blocks of the memory file system's multi-block files.
constexpr size_t kMemoryFileBlockSize = 8192;
// Block-table room reserved by a new multi-block file.
constexpr size_t kMemoryFileBlockTableReserve = 64;
