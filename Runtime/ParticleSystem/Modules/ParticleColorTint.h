#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"

class MinMaxGradient;
class ParticleBuffer;
struct ParticleSpeedMap;

// a × b / 255 to the nearest integer, as the four-wide passes multiply.
inline uint8_t MultiplyColorChannel4(uint8_t a, uint8_t b)
{
    const uint32_t v = static_cast<uint32_t>(a) * b + 128u;
    return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}
// (a × (b + 1)) / 256, as the one-particle paths multiply.
inline uint8_t MultiplyColorChannelSingle(uint8_t a, uint8_t b) { return static_cast<uint8_t>((static_cast<uint32_t>(a) * (b + 1u)) >> 8); }

// The lookup-table colours of four times in one table, blended between its
// entries (integer weights of 0 .. 255) or held at the first entry at or after
// each time. Exposed for tests.
struct OptimizedGradient;
void BlendLookup4(const OptimizedGradient& table, const float (&t)[4], ColorRGBA32 (&out)[4]);
void FixedLookup4(const OptimizedGradient& table, const float (&t)[4], ColorRGBA32 (&out)[4]);

// Multiplies colors[0 .. count) by the gradient sampled per particle at its
// normalized age (speed null) or its mapped speed, with the random value of
// `stream`: gradient states 1 and 3 through lookup tables built once per
// call, the others sampled. Runs in the renderer's geometry job.
void TintParticleColors(const MinMaxGradient& gradient, const ParticleSpeedMap* speed, uint32_t stream, const ParticleBuffer& buffer,
                        ColorRGBA32* colors);

// The gradient at (t, r) for one particle, sampled directly, multiplied
// into color by the one-particle multiply.
void TintParticleColor(const MinMaxGradient& gradient, float t, float r, ColorRGBA32& color);
