#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/MathLimits.h"

// Four colours in channel-major order: lane i of each array is colour i.
struct alignas(16) ColorRGBAf4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

enum GradientMode : int32_t
{
    kGradientModeBlend = 0,
    kGradientModeFixed = 1, // and any other non-zero value
};

// A colour gradient: colour keys use the rgb of the first m_NumColorKeys
// entries of m_Keys, alpha keys the a of the first m_NumAlphaKeys; the two
// sets are independent. Times are 0..65535 for 0..1, ascending per set.
struct Gradient
{
    ColorRGBAf m_Keys[kGradientMaxNumKeys];
    uint16_t m_ColorTimes[kGradientMaxNumKeys];
    uint16_t m_AlphaTimes[kGradientMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;

    // Two white, opaque keys of each kind at 0 and 65535, blend mode.
    Gradient();

    // A set with fewer than two keys gets a second key with key 0's value and
    // the times 0 and 65535; run after the keys were read.
    void EnsureTwoKeys();

    // Linear blending between keys; times are clamped to the first and last
    // key. A set with fewer than two keys leaves its channels at 1.
    ColorRGBAf4 EvaluateBlend4(const float times[4]) const;
    // Each key's colour holds from the previous key's time (exclusive) to its
    // own (inclusive), the first key's also before it.
    ColorRGBAf4 EvaluateFixed4(const float times[4]) const;
    // Four times, blended in mode 0, held (fixed) in any other mode.
    ColorRGBAf4 Evaluate4(const float times[4]) const;
    // One time, through the four-lane form of the gradient's mode.
    ColorRGBA32 Evaluate(float time) const;
};

static_assert(offsetof(Gradient, m_ColorTimes) == 128, "key times follow the eight keys");
static_assert(offsetof(Gradient, m_NumColorKeys) == 160, "key counts follow the key times");
static_assert(offsetof(Gradient, m_Mode) == 164, "mode follows the key counts");

// A gradient sampled at its key times, for fast lookups.
struct OptimizedGradient
{
    ColorRGBA32 colors[kOptimizedGradientMaxEntries];
    float times[kOptimizedGradientMaxEntries];
    // Entry i is 1 / (times[i] - times[i - 1]), with time 0 before entry 0;
    // a zero-width step (padding) gives infinity.
    float rcpTimeDeltas[kOptimizedGradientMaxEntries];
    int32_t keyCount;

    void Build(const Gradient& gradient);
};
