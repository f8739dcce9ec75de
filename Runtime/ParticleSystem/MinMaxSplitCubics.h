#pragma once
#include "Runtime/Core/Math/Simd/Float4.h"

class MinMaxCurve;

// One update's copy of a MinMaxCurve's split-cubic forms, [0] of the max
// curve and [1] of the min curve (or the max curve again outside the
// two-curve state), for integrating per particle. Build only with the ready
// bit set.
struct alignas(16) MinMaxSplitCubics
{
    struct Half
    {
        float segment[2][4];
        float split;
        float integralAtSplit; // filled by DoubleIntegrate
    };
    Half halves[2];

    void Build(const MinMaxCurve& curve);
    // Both segments times (1/4, 1/3, 1/2, 1).
    void Integrate();
    // The first integral at the split, then both segments times
    // (1/20, 1/12, 1/6, 1/2).
    void DoubleIntegrate();
};

// The integral from 0 at four times of an integrated, or twice integrated, half.
simd::Float4 EvaluateSplitIntegral4(const MinMaxSplitCubics::Half& half, simd::Float4 t);
simd::Float4 EvaluateSplitDoubleIntegral4(const MinMaxSplitCubics::Half& half, simd::Float4 t);
