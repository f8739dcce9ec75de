#pragma once
#include <cstddef>
#include <string>

// The libraries' own encoders, as the archive writer and the tests use them.
// Each answers the compressed bytes, or an empty text when the library fails.

// LZ4 block data; highCompression uses the library's HC encoder (kind 3).
std::string CompressLz4(const void* data, size_t size, bool highCompression = false);
// The 5 LZMA property bytes followed by raw LZMA data, without an end mark
// unless asked (the layout the engine's LZMA decompressor reads).
std::string CompressLzma(const void* data, size_t size, bool endMark = false);
