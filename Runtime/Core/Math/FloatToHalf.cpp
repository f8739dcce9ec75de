#include "Runtime/Core/Math/FloatToHalf.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

uint32_t g_FloatToHalfTable[kFloatToHalfTableSize];

void BuildFloatToHalfTable(uint32_t table[kFloatToHalfTableSize])
{
    for (int e = 0; e < kFloatToHalfTableSize; ++e)
    {
        const int x = e - 127;
        uint32_t base, shift;
        if (x < -25)
        {
            base = 0;
            shift = 25;
        }
        else if (x <= -15)
        {
            // Half denormals: the implicit bit lands inside the half mantissa.
            base = 1024u >> (-15 - x);
            shift = static_cast<uint32_t>(-1 - x);
        }
        else if (x <= 15)
        {
            base = static_cast<uint32_t>(x + 15) << 11;
            shift = 13;
        }
        else if (x <= 127)
        {
            // Too large for a half: infinity, the mantissa shifted out.
            base = 0xF800;
            shift = 25;
        }
        else
        {
            // Infinity and NaN keep their mantissa's top bits.
            base = 0xF800;
            shift = 13;
        }
        // The base is doubled, so the stored shift is one less.
        table[e] = base | ((shift - 1) << 16);
    }
}

namespace
{
void InitializeFloatToHalfTable(void*) { BuildFloatToHalfTable(g_FloatToHalfTable); }

RegisterRuntimeInitializeAndCleanup s_FloatToHalfTableRegistration(&InitializeFloatToHalfTable, nullptr);
} // namespace
