/*
 * Brings the emission shape's settings back into the ranges that the emit and bounds code work
 * with, mostly by clamping each one on its own; only the material index depends on other state,
 * the resolved mesh.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>

#include "Runtime/Graphics/Geometry/Mesh.h"

namespace
{
constexpr int32_t kLastShapeType = kShapeDonut;
constexpr int32_t kLastPlacementMode = 2;
constexpr float kSmallestRadius = 0.01f;

// 0 to 1, a negative value giving 0.
float ToUnit(float value) { return value < 0.0f ? 0.0f : std::min(value, 1.0f); }
// Kept above the floor, otherwise the floor (NaN included).
float AtLeast(float value, float floor) { return value > floor ? value : floor; }
} // namespace

void ShapeModule::CheckConsistency()
{
    // The old surface-only values inside the range, such as 3, pass through unchanged.
    type = std::clamp(type, 0, kLastShapeType);
    placementMode = std::clamp(placementMode, 0, kLastPlacementMode);
    angle = angle < 0.0f ? 0.0f : std::min(angle, 90.0f);
    radius.value = AtLeast(radius.value, kSmallestRadius);
    radius.spread = ToUnit(radius.spread);
    radiusThickness = ToUnit(radiusThickness);
    for (int a = 0; a < 3; ++a)
        boxThickness[a] = ToUnit(boxThickness[a]);
    length = AtLeast(length, 0.0f);
    // Anything above 360 becomes exactly 360, which the even spread compares against to recognise
    // a full circle; 0 stays as an empty arc.
    arc.value = arc.value < 0.0f ? 0.0f : std::min(arc.value, 360.0f);
    arc.spread = ToUnit(arc.spread);
    donutRadius = AtLeast(donutRadius, kSmallestRadius);
    randomDirectionAmount = ToUnit(randomDirectionAmount);
    sphericalDirectionAmount = ToUnit(sphericalDirectionAmount);
    // A distance, not a blend weight, so it has no upper limit.
    randomPositionAmount = AtLeast(randomPositionAmount, 0.0f);
    for (int a = 0; a < 3; ++a)
        m_Scale[a] = AtLeast(m_Scale[a], 0.0f);
    // A mesh without sub-meshes keeps the index; nothing is emitted from it.
    if (resolvedMesh != nullptr && resolvedMesh->GetSubMeshCount() > 0)
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, resolvedMesh->GetSubMeshCount() - 1);
}
