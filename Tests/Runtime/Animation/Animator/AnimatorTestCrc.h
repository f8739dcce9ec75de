#pragma once
#include <cstdint>
#include <cstring>
#include <zlib.h>

// The reference CRC-32 the engine's hashes must equal: zlib's.
inline uint32_t ZlibCrc(const char* text, size_t length)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(length)));
}
inline uint32_t ZlibCrc(const char* text) { return ZlibCrc(text, std::strlen(text)); }
