#pragma once
#include <cstdint>
#include <cstring>

#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/MatrixKernels.h"

// The world-space arithmetic of the transform hierarchy. Every world value
// is computed on demand by one walk along parentIndices; nothing world-space
// is cached. Entries are addressed as (hierarchy, index); main thread, or a
// job that owns the hierarchy while nothing writes it.

// 1 when the float's sign bit is set, so -0 counts as negative.
inline uint32_t SignBit(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 31;
}

// The rotation mirrored by a scale's signs: x by sy*sz, y by sx*sz, z by
// sx*sy, w kept. Its own inverse.
Quaternionf FlipRotationByScale(const Quaternionf& q, const Vector3f& scale);
// 1/s per component, 0 where |s| is below the inverse-scale threshold.
Vector3f InverseScaleSafe(const Vector3f& scale);
// q / |q|, or the identity when the squared length is not above 1e-30.
Quaternionf NormalizeWrittenRotation(const Quaternionf& q);

// [R*S | T] of one entry's local values.
void ComposeLocalMatrix(const TransformTRS& trs, Matrix4x4f& out);
// The product of two affine matrices (row 3 stays 0, 0, 0, 1 exactly); out may be a or b.
inline void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out) { MultiplyMatrices4x4(&a, &b, &out); }

Vector3f CalculateWorldPosition(const TransformHierarchy& h, uint32_t index);
Quaternionf CalculateWorldRotation(const TransformHierarchy& h, uint32_t index);
void CalculateWorldPositionAndRotation(const TransformHierarchy& h, uint32_t index, Vector3f& position, Quaternionf& rotation);

Vector3f TransformPointInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& point);
Vector3f TransformDirectionInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& direction);
Vector3f InverseTransformPointInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& point);
Vector3f InverseTransformVectorInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& vector);
Vector3f InverseTransformDirectionInHierarchy(const TransformHierarchy& h, uint32_t index, const Vector3f& direction);

void CalculateLocalToWorldMatrix(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out);
void CalculateWorldToLocalMatrix(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out);
void CalculateLocalToWorldMatrixNoScale(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out);
void CalculateWorldToLocalMatrixNoScale(const TransformHierarchy& h, uint32_t index, Matrix4x4f& out);
// The world rotation removed from the world rotation-and-scale matrix.
Matrix3x3f CalculateWorldScale(const TransformHierarchy& h, uint32_t index);
// The 3 x 3 rotation-and-scale part of the local-to-world matrix.
Matrix3x3f CalculateWorldRotationAndScale(const TransformHierarchy& h, uint32_t index);

// A world value expressed under the entry's parent (the value itself for the root).
Vector3f WorldToLocalPosition(const TransformHierarchy& h, uint32_t index, const Vector3f& worldPosition);
Quaternionf WorldToLocalRotation(const TransformHierarchy& h, uint32_t index, const Quaternionf& worldRotation);
// The local scale that, with the local rotation and under the entry's parent,
// comes closest to the world rotation-and-scale matrix: the diagonal of
// R_local^T * inverse(parent rotation-and-scale) * world.
Vector3f WorldToLocalScale(const TransformHierarchy& h, uint32_t index, const Quaternionf& localRotation, const Matrix3x3f& worldRotationAndScale);
