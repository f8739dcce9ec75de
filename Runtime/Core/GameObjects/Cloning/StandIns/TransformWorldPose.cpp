/*
 * Turns a world pose into the local position, rotation and scale of one hierarchy entry, then
 * marks its subtree changed.
 */
#include "Runtime/Core/GameObjects/Cloning/StandIns/TransformWorldPose.h"

#include "Runtime/Core/GameObjects/Transform/TransformMath.h"

void SetTransformWorldPose(TransformHierarchy& h, uint32_t index, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                           const Matrix3x3f& worldRotationAndScale)
{
    TransformTRS& trs = h.localTRS[index];
    trs.SetPosition(WorldToLocalPosition(h, index, worldPosition));
    trs.rotation = NormalizeWrittenRotation(WorldToLocalRotation(h, index, worldRotation));

    // Reads the rotation stored just above, so it must come after that write; otherwise the scale
    // would be worked out against the entry's old rotation.
    const Vector3f scale = WorldToLocalScale(h, index, trs.rotation, worldRotationAndScale);
    trs.SetScale(scale);
    h.scaleKinds[index] = ComputeScaleKind(scale);

    MarkSubtreeChangedSystems(h, index, GetPositionChangeMask(h) | GetRotationChangeMask(h) | GetScaleChangeMask(h));
}
