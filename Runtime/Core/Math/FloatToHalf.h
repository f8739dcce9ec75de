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
