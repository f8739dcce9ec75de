/*
 * Reads and writes the world pose of the animator's own transform directly in its hierarchy. A
 * write gathers flags for what it changed and sends a single notification at the end, so position,
 * rotation and scale reach listeners together.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/Math/QuaternionMath.h"

TransformWorldPose Animator::ReadRootWorldPose() const
{
    Transform* root = GetOwnTransform();
    // Without a transform the caller gets an identity pose.
    if (root == nullptr)
        return {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Matrix3x3f::identity, Vector3f(1, 1, 1)};
    const TransformAccess access = root->GetTransformAccess();
    return GetTransformWorldPose(*access.hierarchy, access.index);
}

void Animator::WriteRootTransform(const Vector3f& worldPosition, const Quaternionf& worldRotation, const Vector3f* localScale, bool positionAndRotation)
{
    Transform* root = GetOwnTransform();
    if (root == nullptr)
        return;
    const TransformAccess access = root->GetTransformAccess();
    uint32_t changed = 0;
    if (positionAndRotation)
    {
        // The new rotation replaces the old one; the scale (and any shear the
        // parents give) stays.
        const TransformWorldPose current = GetTransformWorldPose(*access.hierarchy, access.index);
        // Built as new rotation * inverse old rotation * old matrix. If the old matrix is a 90
        // degree turn times scale 2 and the new rotation is identity, the turn cancels and scale 2
        // is left.
        Matrix3x3f rotationAndScale;
        QuaternionToMatrix(worldRotation, rotationAndScale);
        Matrix3x3f oldInverse;
        QuaternionToMatrix(current.rotation, oldInverse);
        // For a rotation matrix the transpose is the inverse, which holds as long as the current
        // rotation is a unit quaternion.
        oldInverse.Transpose();
        rotationAndScale *= oldInverse;
        rotationAndScale *= current.rotationAndScale;
        SetTransformWorldPose(*access.hierarchy, access.index, worldPosition, worldRotation, rotationAndScale);
        changed |= kTransformPositionAndRotation;
    }
    if (localScale != nullptr)
    {
        // Set without a notification because the call at the end reports it along with the pose.
        root->SetLocalScaleWithoutNotification(*localScale);
        changed |= kTransformScaleChanged;
    }
    // Neither part was requested, so no listener is woken.
    if (changed == 0)
        return;
    if (m_UpdateMode == kUpdateModeAnimatePhysics)
        changed |= kTransformAnimated;
    SendTransformChanged(*access.hierarchy, access.index, changed);
}
