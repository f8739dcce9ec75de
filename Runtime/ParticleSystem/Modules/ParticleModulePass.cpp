/*
 * Moves particle values between the store's arrays and four-lane vectors, and works out the times
 * and random values at which modules sample their curves. Reads fill the unused lanes of a short
 * last group from its first particle and the store step drops them, so callers treat short and
 * full groups alike.
 */
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

#include <cmath>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

simd::Float4 LoadParticles4(const float* values, const ParticleGroup4& group)
{
    // The store's arrays are sized to the count: the last group never reads past it.
    float lanes[4];
    // A group with first 8 and 2 lanes reads the indices 8, 9, 8, 8.
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = values[group.first + (lane < group.lanes ? lane : 0)];
    return simd::Load(lanes);
}

void StoreParticles4(float* values, const ParticleGroup4& group, simd::Float4 v)
{
    float lanes[4];
    simd::Store(lanes, v);
    for (int lane = 0; lane < group.lanes; ++lane)
        values[group.first + lane] = lanes[lane];
}

simd::Float4 AgeTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group)
{
    // An age of 50 gives time 0.5; nothing is clamped here, unlike the speed times.
    return simd::Mul(LoadParticles4(buffer.age.data(), group), simd::Splat(kParticleAgeToTime));
}

simd::Float4 ModuleRandoms4(const ParticleBuffer& buffer, const ParticleGroup4& group, uint32_t stream, uint32_t draw)
{
    float lanes[4];
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = ParticleRandom01(buffer.randomSeed[group.first + (lane < group.lanes ? lane : 0)], stream, draw);
    return simd::Load(lanes);
}

ParticleSpeedMap::ParticleSpeedMap(Vector2f range)
{
    const float width = range.y - range.x;
    // Also catches a NaN width.
    scale = 1.0f / (width >= kParticleMinimumSpeedWidth ? width : kParticleMinimumSpeedWidth);
    // The range (2, 6) gives scale 0.25 and offset -0.5, so speed 3 maps to 0.25. A reversed range
    // such as (6, 2) has width -4, takes the minimum width and acts almost as a step at speed 6.
    offset = -range.x * scale;
}

float ParticleSpeedMap::TimeAt(float speed) const
{
    const float t = speed * scale + offset;
    // Written so that NaN lands on 0.
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

float ParticleSpeed(const ParticleBuffer& buffer, size_t index)
{
    float squared = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        // The two velocities are summed before squaring, so opposite ones cancel: 3 and -3 on an
        // axis add nothing.
        const float v = buffer.velocity[a][index] + buffer.animatedVelocity[a][index];
        squared += v * v;
    }
    return std::sqrt(squared);
}

simd::Float4 SpeedTimes4(const ParticleBuffer& buffer, const ParticleGroup4& group, const ParticleSpeedMap& map)
{
    float lanes[4];
    for (int lane = 0; lane < 4; ++lane)
        lanes[lane] = map.TimeAt(ParticleSpeed(buffer, group.first + (lane < group.lanes ? lane : 0)));
    return simd::Load(lanes);
}
