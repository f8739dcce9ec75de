#pragma once
#include <cstdint>
#include <cstring>

// Little-endian word loads from any byte position, for the hash functions.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the hash functions read little-endian words");

inline uint64_t LoadUnaligned64(const unsigned char* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline uint32_t LoadUnaligned32(const unsigned char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}
