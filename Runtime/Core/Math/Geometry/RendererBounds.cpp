/*
 * Carries a renderer's box into another local space by joining both matrices first, so the box
 * itself is transformed once.
 */
#include "Runtime/Core/Math/Geometry/RendererBounds.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"

bool GetLocalBoundsFromRendererBounds(const AABB& rendererLocalBounds, const Matrix4x4f& rendererWorldMatrix,
                                      const Matrix4x4f& worldToLocal, AABB& result)
{
    if (rendererLocalBounds.m_Extent == Vector3f::zero)
    {
        result = AABB::zero;
        return false;
    }
    // Work on a copy: MultiplyInPlace overwrites its left operand, and worldToLocal belongs to the
    // caller.
    Matrix4x4f rendererToLocal = worldToLocal;
    rendererToLocal.MultiplyInPlace(rendererWorldMatrix);
    TransformAABB(rendererLocalBounds, rendererToLocal, result);
    return true;
}
