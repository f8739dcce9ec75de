/*
 * Gathers a clip's start, stop and reference values into three value arrays laid out by binding
 * instead of by curve. ReadValueDeltas handles positions, rotations and scales and hands the
 * floats to ReadFloatDeltas, which can also be called by itself. Both go through CurveRanges,
 * whose range check must pass before a curve is read. Entries that are masked out, unbound or out
 * of range are not written, so they keep what the caller put there.
 */
#include "Runtime/Animation/Sampling/ValueDeltas.h"

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"

namespace gaitrix
{
namespace
{
// The three views of a run of curves: their starts, stops and references.
struct CurveRanges
{
    const ValueDelta* deltas;
    uint32_t deltaCount;
    const float* reference;
    uint32_t referenceCount;

    // Whether curves k .. k + width - 1 all have a range.
    bool Has(int32_t k, uint32_t width) const { return k >= 0 && uint64_t(k) + width <= deltaCount; }
    // Start and Stop do no checking of their own; callers must have asked Has for the whole run
    // first.
    float Start(uint32_t k) const { return deltas[k].m_Start; }
    float Stop(uint32_t k) const { return deltas[k].m_Stop; }
    // The reference pose may be shorter than the ranges, in which case the curve's start value
    // stands in for it.
    float Reference(uint32_t k) const { return k < referenceCount ? reference[k] : deltas[k].m_Start; }
};

CurveRanges RangesOf(const ClipMuscleConstant& constant)
{
    // A null array gets a count of 0, which makes Has refuse every curve and sends Reference to
    // its fallback without touching the pointer.
    return CurveRanges{constant.m_ValueArrayDelta.Get(), constant.m_ValueArrayDelta ? constant.m_ValueArrayDeltaCount : 0,
                       constant.m_ValueArrayReferencePose.Get(),
                       constant.m_ValueArrayReferencePose ? constant.m_ValueArrayReferencePoseCount : 0};
}

template <class Read>
float4 Vector(const CurveRanges& ranges, uint32_t k, Read read, uint32_t width)
{
    float4 v{0, 0, 0, 0};
    // Fills x, y, z and w in memory order through the chosen accessor. A width of 3 leaves w at 0.
    for (uint32_t c = 0; c < width; ++c)
        (&v.x)[c] = (ranges.*read)(k + c);
    return v;
}

void ReadVectorDeltas(const CurveRanges& ranges, uint32_t count, const int16_t* indices, const bool* mask, float4* start, float4* stop,
                      float4* reference)
{
    // The null tests sit in the loop condition, so a missing index table or mask simply means no
    // iterations.
    for (uint32_t i = 0; indices != nullptr && mask != nullptr && i < count; ++i)
    {
        const int32_t k = indices[i];
        // The three components must fit together: with 10 ranges a vector may begin at curve 7 but
        // not at 8.
        if (!mask[i] || k == -1 || !ranges.Has(k, 3))
            continue;
        start[i] = Vector(ranges, uint32_t(k), &CurveRanges::Start, 3);
        stop[i] = Vector(ranges, uint32_t(k), &CurveRanges::Stop, 3);
        reference[i] = Vector(ranges, uint32_t(k), &CurveRanges::Reference, 3);
    }
}

float4 EulerOf(const CurveRanges& ranges, uint32_t k, float (CurveRanges::*read)(uint32_t) const, int32_t order)
{
    // The three angles are consecutive curves, converted with the given rotation order so that
    // Euler and quaternion bindings end up in the same form.
    return EulerToQuaternion((ranges.*read)(k), (ranges.*read)(k + 1), (ranges.*read)(k + 2), order);
}

void ReadQuaternionDeltas(const CurveRanges& ranges, const ClipCurveIndices& entry, uint32_t count, const bool* mask, float4* start,
                          float4* stop, float4* reference)
{
    for (uint32_t i = 0; mask != nullptr && i < count; ++i)
    {
        if (!mask[i])
            continue;
        // A missing table is treated like an unbound entry, so a clip may supply either kind of
        // rotation curve or both.
        const int32_t q = entry.quaternionIndices != nullptr ? entry.quaternionIndices[i] : -1;
        const int32_t e = entry.eulerIndices != nullptr ? entry.eulerIndices[i] : -1;
        if (q != -1)
        {
            // Quaternion curves take precedence. If their run does not fit, the entry is skipped,
            // and the Euler curves are not tried in their place.
            if (!ranges.Has(q, 4))
                continue;
            start[i] = Vector(ranges, uint32_t(q), &CurveRanges::Start, 4);
            stop[i] = Vector(ranges, uint32_t(q), &CurveRanges::Stop, 4);
            reference[i] = Vector(ranges, uint32_t(q), &CurveRanges::Reference, 4);
        }
        else if (e != -1 && ranges.Has(e, 3))
        {
            // Without a table of orders, order 0 applies.
            const int32_t order = entry.rotationOrders != nullptr ? entry.rotationOrders[i] : 0;
            start[i] = EulerOf(ranges, uint32_t(e), &CurveRanges::Start, order);
            stop[i] = EulerOf(ranges, uint32_t(e), &CurveRanges::Stop, order);
            reference[i] = EulerOf(ranges, uint32_t(e), &CurveRanges::Reference, order);
        }
    }
}
} // namespace

void ReadValueDeltas(const ClipMuscleConstant& constant, const ClipCurveIndices& entry, const ValueArrayMask& readMask, ValueArray& start,
                     ValueArray& stop, ValueArray& reference)
{
    const CurveRanges ranges = RangesOf(constant);
    // The start array's counts drive the loops for all three outputs, so stop and reference must
    // have room for at least as many entries.
    ReadVectorDeltas(ranges, start.m_PositionCount, entry.positionIndices, readMask.m_PositionValues.Get(), start.m_PositionValues.Get(),
                     stop.m_PositionValues.Get(), reference.m_PositionValues.Get());
    ReadQuaternionDeltas(ranges, entry, start.m_QuaternionCount, readMask.m_QuaternionValues.Get(), start.m_QuaternionValues.Get(),
                         stop.m_QuaternionValues.Get(), reference.m_QuaternionValues.Get());
    ReadVectorDeltas(ranges, start.m_ScaleCount, entry.scaleIndices, readMask.m_ScaleValues.Get(), start.m_ScaleValues.Get(),
                     stop.m_ScaleValues.Get(), reference.m_ScaleValues.Get());
    ReadFloatDeltas(constant, entry, readMask, start, stop, reference);
}

void ReadFloatDeltas(const ClipMuscleConstant& constant, const ClipCurveIndices& entry, const ValueArrayMask& readMask, ValueArray& start,
                     ValueArray& stop, ValueArray& reference)
{
    const CurveRanges ranges = RangesOf(constant);
    const bool* mask = readMask.m_FloatValues.Get();
    for (uint32_t i = 0; entry.floatIndices != nullptr && mask != nullptr && i < start.m_FloatCount; ++i)
    {
        // Floats take one curve each, so a width of 1 is enough for the check. With 10 ranges,
        // index 9 is the last one accepted.
        const int32_t k = entry.floatIndices[i];
        if (!mask[i] || k == -1 || !ranges.Has(k, 1))
            continue;
        start.m_FloatValues[i] = ranges.Start(uint32_t(k));
        stop.m_FloatValues[i] = ranges.Stop(uint32_t(k));
        reference.m_FloatValues[i] = ranges.Reference(uint32_t(k));
    }
}
} // namespace gaitrix
