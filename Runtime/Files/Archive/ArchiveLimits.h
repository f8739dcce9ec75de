#pragma once
#include <cstdint>

// Limits of the archive reader.

// Largest whole block or blocks-info section a read decompresses: far above
// what any writer makes, so a corrupt size cannot exhaust memory.
constexpr uint64_t kArchiveMaxBlockSize = 1ull << 30;
// Decompressed window and stored input piece of a streamed block.
constexpr uint32_t kArchiveStreamedPieceSize = 0x10000;
// Largest dictionary a streamed LZMA block may need (after lowering it to the
// block's size): its decoder allocates the whole dictionary up front.
constexpr uint64_t kArchiveMaxStreamDictionarySize = 64ull << 20;
// Most stored bytes one file read fetches ahead for the whole blocks a read
// passes over (they go straight into the caller's memory).
constexpr uint64_t kArchiveDirectReadSize = 1ull << 20;
// Blocks-info buffers below this many bytes live on the stack.
constexpr uint32_t kArchiveBlocksInfoStackSize = 2000;
// Blocks of the memory file that gathers a "KestuWeb" directory.
constexpr uint64_t kArchiveDirectoryCollectorBlockSize = 8192;
// How often a reader polls a whole block that another reader is filling.
constexpr double kArchiveCachedBlockPollSeconds = 0.01;
// Longest path of a listing element (the buffer keeps one byte for the terminator).
constexpr uint64_t kArchiveMaxListedPathLength = 1039;
