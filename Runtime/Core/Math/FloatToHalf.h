#pragma once
#include <cstdint>

#include "Runtime/Core/Math/MathLimits.h"

// The float-to-half conversion table, indexed by a float's exponent byte.
// Each entry: bits 0-15 twice the half pattern of the power of two (the low
// bit is the rounding bit), bits 16-23 the right shift that brings the 23-bit
// mantissa to the same scale. Filled by a runtime initialise callback; read it
// only after RunRuntimeInitializeCallbacks.
extern uint32_t g_FloatToHalfTable[kFloatToHalfTableSize];

// Builds the table; the initialise callback calls it, tests may too.
void BuildFloatToHalfTable(uint32_t table[kFloatToHalfTableSize]);

// float32 to IEEE binary16 through the table: nearest, ties away from zero;
// beyond the half range infinity, below half the smallest denormal signed
// zero; NaN stays NaN (sign and top mantissa bits kept, quiet bit set).
inline uint16_t FloatToHalf(float value)
{
    const uint32_t bits = __builtin_bit_cast(uint32_t, value);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude > 0x7F800000)
        return static_cast<uint16_t>(sign | 0x7E00 | ((magnitude >> 13) & 0x3FF));
    const uint32_t entry = g_FloatToHalfTable[magnitude >> 23];
    const uint32_t doubled = (entry & 0xFFFF) + ((bits & 0x7FFFFF) >> ((entry >> 16) & 0xFF));
    return static_cast<uint16_t>(sign | ((doubled + 1) >> 1));
}

// IEEE binary16 to float32, exact for normals, denormals, infinities and NaN.
inline float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Denormal: normalise the mantissa; each shift lowers the exponent.
        uint32_t e = 113;
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (e << 23) | ((mantissa & 0x3FF) << 13);
    }
    return __builtin_bit_cast(float, bits);
}
