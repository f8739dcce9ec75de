#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Vector2.h"

class ParticleBuffer;

// Curve time of a particle: its age percentage times 0.01.
constexpr float kParticleAgeToTime = 0.01f;
// The narrowest speed range a by-speed module divides by.
constexpr float kParticleMinimumSpeedWidth = 1e-6f;
// The gap a read leaves between the ends of a by-speed module's range.
constexpr float kParticleSpeedRangeGap = 0.001f;

// Particles first .. end in groups of four; `lanes` of the last group may be
// fewer than four. Lanes past `lanes` hold copies of lane 0 and are never stored.
struct ParticleGroup4
{
    size_t first;
    int lanes;
};

simd::Float4 LoadParticles4(const float* values, const ParticleGroup4& group);
void StoreParticles4(float* values, const ParticleGroup4& group, simd::Float4 v);
// The curve times of the group's particles.
simd::Float4 AgeTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group);
// The random value of each particle for one use: draw n (from 1) of the
// generator seeded with its seed + stream, the same in every update.
simd::Float4 ModuleRandoms4(const ParticleBuffer& buffer, const ParticleGroup4& group, uint32_t stream, uint32_t draw = 1);

// Maps a speed onto 0..1 through a module's range: (speed - x) / (y - x),
// clamped. Ends that coincide or are reversed (a binding may write them)
// divide by kParticleMinimumSpeedWidth instead, so the time stays finite,
// and a NaN speed or range gives 0.
struct ParticleSpeedMap
{
    float scale;
    float offset;

    explicit ParticleSpeedMap(Vector2f range);
    float TimeAt(float speed) const;
};

// Length of velocity + animated velocity (exact square root).
float ParticleSpeed(const ParticleBuffer& buffer, size_t index);
simd::Float4 SpeedTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group, const ParticleSpeedMap& map);

// Calls visit(group) for the groups of four covering first .. end.
template <typename Visit>
void ForEachGroup4(size_t first, size_t end, Visit&& visit)
{
    for (size_t i = first; i < end; i += 4)
        visit(ParticleGroup4{i, static_cast<int>(end - i < 4 ? end - i : 4)});
}
