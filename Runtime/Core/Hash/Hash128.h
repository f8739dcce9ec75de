#pragma once
#include <cstdint>
#include <cstring>

// A 128-bit hash kept as its 16 bytes; stored and compared byte for byte, in
// the same order on every machine.
struct Hash128
{
    uint8_t bytes[16] = {};

    bool operator==(const Hash128& other) const { return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0; }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
};

static_assert(sizeof(Hash128) == 16, "a 128-bit hash is 16 bytes");
