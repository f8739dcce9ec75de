#pragma once
#include <cstddef>
#include <cstdint>

// FNV-1a, 32 bits: byte by byte, xor then multiply.
constexpr uint32_t kFNV1aOffsetBasis32 = 0x811c9dc5u;
constexpr uint32_t kFNV1aPrime32 = 0x01000193u;

constexpr uint32_t FNV1aHash32(const void* data, size_t length, uint32_t hash = kFNV1aOffsetBasis32)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * kFNV1aPrime32;
    return hash;
}

// For zero-terminated text; constexpr so names can be hashed at compile time.
constexpr uint32_t FNV1aHash32(const char* text)
{
    uint32_t hash = kFNV1aOffsetBasis32;
    for (; *text != '\0'; ++text)
        hash = (hash ^ static_cast<unsigned char>(*text)) * kFNV1aPrime32;
    return hash;
}
