#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstring>

// zlib's crc32 of a text, the reference the name IDs are checked against.
inline uint32_t ZlibCRC32(const char* text)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}
