#pragma once
// Turning one clip's sampled curves into the values of its set's value
// array: per slot the clip's curve (or curves) feeding it through the clip's
// curve indices in the set, the default value where the clip has none, and
// a mask of the slots the clip wrote.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Math/Float4.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
struct Skeleton;
struct SkeletonPose;

// A rotation of x, y, z degrees about the three axes, composed in one of six
// orders (0: z y x, 1: y z x, 2: x z y, 3: z x y, 4: y x z, 5: x y z, the
// rightmost applied first). The sines and cosines come from a polynomial
// accurate to about 1e-6; orders outside 0-5 use order 0.
float4 EulerToQuaternion(float x, float y, float z, int32_t rotationOrder);

// Fills every kind of `output` from `samples` for the slots `readMask`
// selects (all slots when null; integer slots ignore it). Slots the clip does
// not feed take `defaults` and `defaultWritten` as their written flag; fed
// slots are flagged written. Integer samples index `entry`'s discrete-value
// table (clamped into it), `discreteStride` bytes per entry.
void ReadBoundValues(const ValueArray& defaults, const float* samples, const ClipCurveIndices& entry, uint32_t discreteStride,
                     ValueArray& output, ValueArrayMask& written, bool defaultWritten, const ValueArrayMask* readMask);
// The float slots alone.
void ReadBoundFloats(const ValueArray& defaults, const float* samples, const ClipCurveIndices& entry, uint32_t discreteStride,
                     ValueArray& output, ValueArrayMask& written, bool defaultWritten, const ValueArrayMask* readMask);

// Node transforms from `values` through each node's value slots (-1 keeps
// the default pose's part), for nodes from `firstNode` on whose skip entry
// is -1 (all of them without a skip list); skipped nodes keep their pose.
void WriteValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const XformValueSlots* slots, SkeletonPose& output, const int32_t* skip, uint32_t firstNode);
} // namespace gaitrix
