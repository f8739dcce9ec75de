#pragma once
#include <cstdint>

// A set of up to 32 layers (a layer mask): bit n set means layer n is included.
struct BitField
{
    uint32_t m_Bits = 0;

    bool operator==(const BitField& other) const { return m_Bits == other.m_Bits; }
    bool operator!=(const BitField& other) const { return m_Bits != other.m_Bits; }
};
