/*
 * Packs keyword indices into 64-bit words; an index must be 0 to 255, as no method checks it.
 */
#pragma once
#include <cstdint>

#include "Runtime/Shaders/ShaderLimits.h"

// One bit per keyword index of the keyword map.
struct ShaderKeywordSet
{
    static constexpr int kWordCount = (kMaxShaderKeywords + 63) / 64;
    uint64_t words[kWordCount] = {};

    // Index 70 is bit 6 (70 & 63) of word 1 (70 >> 6).
    void Enable(int32_t index) { words[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(int32_t index) { words[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    void Set(int32_t index, bool on) { on ? Enable(index) : Disable(index); }
    bool IsEnabled(int32_t index) const { return (words[index >> 6] >> (index & 63)) & 1; }
    void Reset()
    {
        for (uint64_t& word : words)
            word = 0;
    }
};
