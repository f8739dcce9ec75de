#pragma once
#include <initializer_list>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Memory/Allocation.h"

// A curve of the given keys, in time order.
inline AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

inline void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys) { curve.Assign(keys.begin(), keys.end()); }

// Blocks live under the particle label right now.
inline uint64_t LiveParticleBlocks() { return GetLiveAllocationCount(kMemParticles); }

// Lane i of four results.
inline float Lane(simd::Float4 v, int i)
{
    float lanes[4];
    simd::Store(lanes, v);
    return lanes[i];
}
