#pragma once
#include <cstdint>

// 32-bit words needed to hold the bits.
constexpr uint32_t BitCountToWordCount(uint32_t bits) { return (bits + 31) / 32; }
