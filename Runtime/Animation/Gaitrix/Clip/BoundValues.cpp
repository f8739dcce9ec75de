/*
 * Turns a clip's curve samples into typed value slots, and value slots into node transforms.
 * ReadBoundValues reads positions, quaternions, scales and integers and hands the floats to
 * ReadBoundFloats; a slot's curve index gives the first sample to read, and -1 takes the default.
 * Rotations come from four quaternion curves or from three angle curves through EulerToQuaternion.
 * WriteValuesToSkeletonPose can then pick each node's translation, rotation and scale from the
 * filled values. Samples and arrays are indexed without bounds tests, so counts and curve indices
 * must fit before the call.
 */
#include "Runtime/Animation/Gaitrix/Clip/BoundValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Gaitrix/Math/Quaternion.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
namespace
{
// Signs for the four components x, y, z, w: a applies to the first product of each sum in
// EulerToQuaternion, b to the second.
struct EulerSigns
{
    float a[4];
    float b[4];
};

// Per rotation order the signs that turn the one product formula into each
// composition order.
constexpr EulerSigns kEulerSigns[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}},
    {{1, 1, 1, 1}, {1, 1, -1, -1}},
    {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}},
    {{1, -1, 1, 1}, {1, 1, -1, 1}},
    {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

// sin(2 pi t) for t in -0.25 .. 0.25.
inline float SinTurns(float t)
{
    // An odd polynomial evaluated from the inside out in t squared. Its first factor is 2 pi, so
    // small t gives about 2 pi t, and t = 0.25 gives about 1. Outside a quarter turn either way it
    // drifts from the sine, which is why CosTurns reduces its argument first.
    const float t2 = t * t;
    return t * (6.283185f + t2 * (-41.34166f + t2 * (81.60182f + t2 * (-76.56862f + t2 * 39.657032f))));
}

// cos(2 pi u) for any u, reduced to the polynomial's range.
inline float CosTurns(float u) { return SinTurns(0.25f - std::fabs(u - std::nearbyint(u))); }

bool Selected(const bool* mask, uint32_t i) { return mask == nullptr || mask[i]; }

// The member pointer lets one function fetch the mask array of any kind. Without a mask the result
// is null, which Selected takes as every slot being selected.
const bool* MaskArray(const ValueArrayMask* mask, OffsetPtr<bool> ValueArrayMask::*member)
{
    return mask != nullptr ? (mask->*member).Get() : nullptr;
}

// One kind's slots fed by a single index each: the value `fed` makes from
// curve k, or the default.
template <class T, class Fed>
void ReadSlots(uint32_t count, const T* defaults, const int16_t* indices, T* out, bool* written, bool defaultWritten, const bool* read,
               Fed fed)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A slot that is not selected keeps both its old value and its old written flag, so the
        // caller must have set them if it reads them later.
        if (!Selected(read, i))
            continue;
        // A missing index table means the clip has no curves of this kind, so every selected slot
        // takes its default.
        const int32_t k = indices != nullptr ? indices[i] : -1;
        if (k == -1)
        {
            out[i] = defaults[i];
            written[i] = defaultWritten;
        }
        else
        {
            out[i] = fed(k, defaults[i]);
            written[i] = true;
        }
    }
}

// Positions and scales: three consecutive curves or the default.
void ReadVectors(uint32_t count, const float4* defaults, const float* samples, const int16_t* indices, float4* out, bool* written,
                 bool defaultWritten, const bool* read)
{
    // The slot stores the first of three neighbouring curves: k = 12 reads samples 12, 13 and 14.
    // The curves carry no fourth number, so w comes from the default.
    ReadSlots(count, defaults, indices, out, written, defaultWritten, read,
              [samples](int32_t k, const float4& fallback) { return float4{samples[k], samples[k + 1], samples[k + 2], fallback.w}; });
}

void ReadQuaternions(uint32_t count, const float4* defaults, const float* samples, const ClipCurveIndices& entry, float4* out,
                     bool* written, bool defaultWritten, const bool* read)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!Selected(read, i))
            continue;
        const int32_t k = entry.quaternionIndices != nullptr ? entry.quaternionIndices[i] : -1;
        const int32_t e = entry.eulerIndices != nullptr ? entry.eulerIndices[i] : -1;
        if (k == -1 && e == -1)
        {
            out[i] = defaults[i];
            written[i] = defaultWritten;
            continue;
        }
        // Quaternion curves win when a slot has both kinds; the angles are read only without them.
        if (k != -1)
        {
            const float4 q{samples[k], samples[k + 1], samples[k + 2], samples[k + 3]};
            const float lengthSquared = Dot4(q, q);
            // Sampled components need not have unit length, so they are scaled to it: (0, 0, 0, 2)
            // has squared length 4 and becomes (0, 0, 0, 1). A length near zero would make the
            // division blow up and gives the identity instead, as does NaN, which fails the
            // comparison.
            out[i] = lengthSquared > 1e-30f ? q * (1.0f / std::sqrt(lengthSquared)) : QuatIdentity();
        }
        else
        {
            const int32_t order = entry.rotationOrders != nullptr ? entry.rotationOrders[i] : 0;
            out[i] = EulerToQuaternion(samples[e], samples[e + 1], samples[e + 2], order);
        }
        written[i] = true;
    }
}

void ReadIntegers(uint32_t count, const int32_t* defaults, const float* samples, const ClipCurveIndices& entry, uint32_t stride,
                  int32_t* out, bool* written, bool defaultWritten)
{
    const uint8_t* table = reinterpret_cast<const uint8_t*>(entry.discreteValues);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t k = entry.intIndices != nullptr ? entry.intIndices[i] : -1;
        // An empty table is treated like a missing curve. This also keeps the count minus 1 below
        // from wrapping around.
        if (k == -1 || table == nullptr || entry.discreteValueCount == 0)
        {
            out[i] = defaults[i];
            written[i] = defaultWritten;
            continue;
        }
        // Truncated toward zero and kept inside the table (NaN and negative
        // samples give the first entry).
        const float sample = samples[k];
        const float last = float(entry.discreteValueCount - 1);
        // The limit is applied before the cast because converting a float too large for uint32_t
        // is undefined. In a table of 5 entries, 2.7 gives entry 2 and 7.9 is cut to 4.
        const uint32_t index = sample > 0.0f ? uint32_t(std::min(sample, last)) : 0u;
        // The stride is in bytes, so entry 2 with stride 8 starts at byte 16. Only the first four
        // bytes of an entry are copied, and memcpy does so whatever the entry's alignment or
        // declared type.
        std::memcpy(out + i, table + size_t(index) * stride, sizeof(int32_t));
        written[i] = true;
    }
}

void ReadFloats(uint32_t count, const float* defaults, const float* samples, const int16_t* indices, float* out, bool* written,
                bool defaultWritten, const bool* read)
{
    ReadSlots(count, defaults, indices, out, written, defaultWritten, read, [samples](int32_t k, float) { return samples[k]; });
}
} // namespace

float4 EulerToQuaternion(float x, float y, float z, int32_t rotationOrder)
{
    // Half angles as fractions of a turn, all three lanes at once.
    constexpr float kHalfAngleTurnsPerDegree = 0.5f / 360.0f;
    const float turns[4] = {x * kHalfAngleTurnsPerDegree, y * kHalfAngleTurnsPerDegree, z * kHalfAngleTurnsPerDegree, 0.0f};
    float s[4];
    float c[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        // CosTurns takes away the nearest whole turn, leaving at most half a turn, so 0.25 minus
        // its size stays within SinTurns's range. The sine is the cosine a quarter turn earlier.
        // For 90 degrees the half angle is 0.125 turns: the cosine is SinTurns(0.125), about
        // 0.7071, and the sine uses -0.125 and gives the same.
        c[lane] = CosTurns(turns[lane]);
        s[lane] = CosTurns(turns[lane] - 0.25f);
    }
    const EulerSigns& signs = kEulerSigns[rotationOrder >= 0 && rotationOrder < 6 ? rotationOrder : 0];
    const float sa = s[0], ca = c[0], sb = s[1], cb = c[1], sc = s[2], cc = c[2];
    // Each component is a sum of two triple products, and the rotation order changes only their
    // signs. For x = 90 and y = z = 0, the second products vanish and the result is about (0.7071,
    // 0, 0, 0.7071) in all six orders, as a single rotation has no order.
    return float4{signs.a[0] * sa * cb * cc + signs.b[0] * ca * sb * sc, signs.a[1] * sa * cb * sc + signs.b[1] * ca * sb * cc,
                  signs.a[2] * ca * cb * sc + signs.b[2] * sa * sb * cc, signs.a[3] * ca * cb * cc + signs.b[3] * sa * sb * sc};
}

void ReadBoundValues(const ValueArray& defaults, const float* samples, const ClipCurveIndices& entry, uint32_t discreteStride,
                     ValueArray& output, ValueArrayMask& written, bool defaultWritten, const ValueArrayMask* readMask)
{
    // The slot counts come from the output, so defaults and written must have at least as many
    // entries of each kind read here.
    ReadVectors(output.m_PositionCount, defaults.m_PositionValues.Get(), samples, entry.positionIndices, output.m_PositionValues.Get(),
                written.m_PositionValues.Get(), defaultWritten, MaskArray(readMask, &ValueArrayMask::m_PositionValues));
    ReadQuaternions(output.m_QuaternionCount, defaults.m_QuaternionValues.Get(), samples, entry, output.m_QuaternionValues.Get(),
                    written.m_QuaternionValues.Get(), defaultWritten, MaskArray(readMask, &ValueArrayMask::m_QuaternionValues));
    ReadVectors(output.m_ScaleCount, defaults.m_ScaleValues.Get(), samples, entry.scaleIndices, output.m_ScaleValues.Get(),
                written.m_ScaleValues.Get(), defaultWritten, MaskArray(readMask, &ValueArrayMask::m_ScaleValues));
    ReadIntegers(output.m_IntCount, defaults.m_IntValues.Get(), samples, entry, discreteStride, output.m_IntValues.Get(),
                 written.m_IntValues.Get(), defaultWritten);
    ReadBoundFloats(defaults, samples, entry, discreteStride, output, written, defaultWritten, readMask);
}

// The stride has no name because floats do not use the discrete table. With it the parameter types
// match those of ReadBoundValues, so one function pointer type fits both.
void ReadBoundFloats(const ValueArray& defaults, const float* samples, const ClipCurveIndices& entry, uint32_t,
                     ValueArray& output, ValueArrayMask& written, bool defaultWritten, const ValueArrayMask* readMask)
{
    ReadFloats(output.m_FloatCount, defaults.m_FloatValues.Get(), samples, entry.floatIndices, output.m_FloatValues.Get(),
               written.m_FloatValues.Get(), defaultWritten, MaskArray(readMask, &ValueArrayMask::m_FloatValues));
}

void WriteValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const XformValueSlots* slots, SkeletonPose& output, const int32_t* skip, uint32_t firstNode)
{
    const xform* defaultX = defaultPose.m_X.Get();
    xform* outX = output.m_X.Get();
    const float4* positions = values.m_PositionValues.Get();
    const float4* rotations = values.m_QuaternionValues.Get();
    const float4* scales = values.m_ScaleValues.Get();
    for (uint32_t n = firstNode; n < skeleton.m_NodeCount; ++n)
    {
        // Only -1 lets a node be written; an entry of 0 skips it like any other value.
        if (skip != nullptr && skip[n] != -1)
            continue;
        const XformValueSlots& slot = slots[n];
        // The three parts are chosen separately. A node with tIndex -1 and qIndex 4 keeps the
        // default translation and takes its rotation from quaternion slot 4.
        outX[n].t = slot.tIndex != -1 ? positions[slot.tIndex] : defaultX[n].t;
        outX[n].q = slot.qIndex != -1 ? rotations[slot.qIndex] : defaultX[n].q;
        outX[n].s = slot.sIndex != -1 ? scales[slot.sIndex] : defaultX[n].s;
    }
}
} // namespace gaitrix
