#pragma once
#include <cstddef>
#include <cstdint>

// The reflected CRC-32 of IEEE 802.3 (the zlib and PNG checksum), computed
// by zlib: CRC32Finish(CRC32Update(CRC32Begin(), bytes, length)). Updates can
// be chained over consecutive pieces of one input. Pure; any thread.
constexpr uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);
constexpr uint32_t CRC32Finish(uint32_t crc) { return ~crc; }
