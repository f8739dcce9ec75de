#pragma once
// The world pose of one transform of a hierarchy, read by accumulating the
// local values up its parent chain and written back by converting into the
// parent's space. The animator's root-motion move and the clone's pose copy
// share this one write. Main thread, or a job that owns the hierarchy.
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Matrix3x3.h"

struct TransformWorldPose
{
    Vector3f position;
    Quaternionf rotation;
    // The accumulated rotation-and-scale matrix; a skewed parent chain keeps
    // its shear here, which a plain scale would lose.
    Matrix3x3f rotationAndScale;
    // The world scale: the matrix with the world rotation taken out.
    Vector3f scale;
};

TransformWorldPose GetTransformWorldPose(const TransformHierarchy& hierarchy, uint32_t index);

// Stores the world pose at the entry as local values under its parent (as
// they are for the root) and marks the entry's subtree changed for the
// systems that track position, rotation and scale. No message is sent.
void SetTransformWorldPose(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                           const Matrix3x3f& worldRotationAndScale);
