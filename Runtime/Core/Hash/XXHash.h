#pragma once
#include <cstddef>
#include <cstdint>

// The seed of every string-keyed hash map. Hashes stored by other code depend
// on it: never change it.
constexpr uint32_t kStringHashSeed = 0x8F37154Bu;

// XXH32 of the bytes (the system xxHash library, kept out of this header).
uint32_t XXHash32(const void* data, size_t length, uint32_t seed = kStringHashSeed);

// XXH64 of the bytes.
uint64_t XXHash64(const void* data, size_t length, uint64_t seed);
