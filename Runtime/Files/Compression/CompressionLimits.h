#pragma once
#include <cstddef>

// Limits of the compression wrappers.

// Largest input or output buffer the LZ4 wrappers hand to the library: its
// sizes are int, and the wrappers keep one below INT_MAX.
constexpr size_t kLz4MaxBufferSize = 0x7FFFFFFE;
// Most bytes one stored LZ4 byte can stand for.
constexpr uint64_t kLz4MaxExpansion = 255;
// Property bytes in front of every LZMA stream and block.
constexpr size_t kLzmaPropertiesSize = 5;
// Smallest dictionary the LZMA decoder works with.
constexpr uint64_t kLzmaMinimumDictionarySize = 1u << 12;
// Alignment of the LZMA decoder's own allocations.
constexpr size_t kLzmaAllocationAlignment = 16;
// Compression kinds a decompressor table is indexed with (0 to 4).
constexpr int kCompressionKindSlotCount = 5;
