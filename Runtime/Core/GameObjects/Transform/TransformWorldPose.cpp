/*
 * Converts between the local values a hierarchy stores for one entry and that entry's world pose.
 * Reading leaves the hierarchy unchanged. Writing stores the position, then the rotation, then the
 * scale that depends on that rotation, and marks the subtree last.
 */
#include "Runtime/Core/GameObjects/Transform/TransformWorldPose.h"

#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/QuaternionMath.h"

TransformWorldPose GetTransformWorldPose(const TransformHierarchy& h, uint32_t index)
{
    TransformWorldPose pose;
    CalculateWorldPositionAndRotation(h, index, pose.position, pose.rotation);
    pose.rotationAndScale = CalculateWorldRotationAndScale(h, index);
    // CalculateWorldScale's product over the rotation and matrix just made:
    // the same chains walked once.
    Matrix3x3f scale;
    // For a unit quaternion the transpose is the inverse rotation, so the product carries the
    // scale on its diagonal; off-diagonal shear is dropped.
    QuaternionToMatrix(pose.rotation, scale);
    scale.Transpose();
    scale *= pose.rotationAndScale;
    pose.scale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    return pose;
}

void SetTransformWorldPose(TransformHierarchy& h, uint32_t index, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                           const Matrix3x3f& worldRotationAndScale)
{
    TransformTRS& trs = h.localTRS[index];
    trs.SetPosition(WorldToLocalPosition(h, index, worldPosition));
    trs.rotation = NormalizeWrittenRotation(WorldToLocalRotation(h, index, worldRotation));

    // Uses the local rotation stored just above, so it must come after that write.
    const Vector3f scale = WorldToLocalScale(h, index, trs.rotation, worldRotationAndScale);
    trs.SetScale(scale);
    h.scaleKinds[index] = ComputeScaleKind(scale);

    MarkSubtreeChangedSystems(h, index, GetPositionChangeMask(h) | GetRotationChangeMask(h) | GetScaleChangeMask(h));
}
