#pragma once
// Stand-in: the animation core's world-pose write into a transform hierarchy,
// until the animator brings its own.
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Matrix3x3.h"

// Stores the world pose at the entry as local values under its parent (as
// they are for the root) and marks the entry's subtree changed for the
// systems that track position, rotation and scale. No message is sent.
void SetTransformWorldPose(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                           const Matrix3x3f& worldRotationAndScale);
