#include "Runtime/Core/GameObjects/Cloning/StandIns/TransformWorldPose.h"

#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/QuaternionMath.h"

void SetTransformWorldPose(TransformHierarchy& h, uint32_t index, const Vector3f& worldPosition, const Quaternionf& worldRotation,
                           const Matrix3x3f& worldRotationAndScale)
{
    TransformTRS& trs = h.localTRS[index];
    trs.SetPosition(WorldToLocalPosition(h, index, worldPosition));
    trs.rotation = NormalizeWrittenRotation(WorldToLocalRotation(h, index, worldRotation));

    // Local scale: the diagonal of R_local^T * inverse(parent rotation-and-
    // scale) * world rotation-and-scale.
    Matrix3x3f parentInverse = Matrix3x3f::identity;
    if (h.parentIndices[index] != -1)
    {
        Matrix4x4f worldToParent;
        CalculateWorldToLocalMatrix(h, static_cast<uint32_t>(h.parentIndices[index]), worldToParent);
        parentInverse = Matrix3x3f(worldToParent);
    }
    Matrix3x3f local;
    QuaternionToMatrix(trs.rotation, local);
    local.Transpose();
    local *= parentInverse;
    local *= worldRotationAndScale;
    const Vector3f scale(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    trs.SetScale(scale);
    h.scaleKinds[index] = ComputeScaleKind(scale);

    MarkSubtreeChangedSystems(h, index, GetPositionChangeMask(h) | GetRotationChangeMask(h) | GetScaleChangeMask(h));
}
