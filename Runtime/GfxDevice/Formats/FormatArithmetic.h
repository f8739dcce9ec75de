#pragma once
#include <cstdint>

// Arithmetic the format tables and texel conversions share.

// 1/255 as the single-precision constant byte conversions multiply by: the
// results are fixed to the bit.
constexpr float kByteToFloat = 0.003921569f;

// Whole blocks (or texels) covering the value, rounding up.
constexpr uint32_t CeilDiv(uint32_t value, uint32_t divisor)
{
    return (value + divisor - 1) / divisor;
}
