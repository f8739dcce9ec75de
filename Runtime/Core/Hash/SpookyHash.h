#pragma once
#include <cstddef>
#include <cstdint>

// SpookyHash V2 exactly as published (little-endian reads), so stored 128-bit
// hashes stay valid. Pure; any thread.
class SpookyHash
{
public:
    // Inputs shorter than this take the short form.
    static constexpr size_t kShortLimit = 192;

    // hash1 and hash2 carry the two seeds in and the 128-bit result out.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
    // The short form on its own, for any length.
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
};
