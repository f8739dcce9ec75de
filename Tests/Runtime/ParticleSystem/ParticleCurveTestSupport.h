#pragma once
#include <initializer_list>

#include "Runtime/Core/Math/AnimationCurve.h"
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
