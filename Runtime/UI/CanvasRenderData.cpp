/*
 * Sets up and updates the instruction records a canvas draws from. The canvas-space box, the
 * overlap rectangles and the flat flag are all derived from the local box and the matrix, so those
 * two must be written first.
 */
#include "Runtime/UI/CanvasRenderData.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"

namespace UI
{
namespace
{
constexpr float kFlatTolerance = 0.001f;
}

OverlapRects MakeOverlapRects(const MinMaxAABB& box)
{
    // Negating turns all four overlap tests into less-than, and touching edges fail: x ranges 0 to
    // 10 and 10 to 20 compare -10 with -10.
    return {Vector4f(box.m_Min.x, box.m_Min.y, -box.m_Max.x, -box.m_Max.y), Vector4f(box.m_Max.x, box.m_Max.y, -box.m_Min.x, -box.m_Min.y)};
}

void RenderInstruction::Initialize(int32_t index)
{
    // This overwrites meshData without releasing it, so the instruction must not hold a mesh yet.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (CanvasSubMesh& subMesh : subMeshes)
        subMesh.localAABB = AABB(MinMaxAABB());
    ownIndex = index;
    matrix = Matrix4x4f::identity;
    localAABB = MinMaxAABB();
    canvasAABB = MinMaxAABB();
    color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    groupAlpha = 1.0f;
    flat = 1;
}

void RenderInstruction::UpdateCanvasBounds()
{
    canvasAABB = MinMaxAABB();
    if (localAABB.IsValid())
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            // Bits 0, 1 and 2 choose the maximum on x, y and z: corner 5 is max x, min y, max z. A
            // rotation can make any of the eight corners an extreme.
            const Vector3f point((corner & 1) ? localAABB.m_Max.x : localAABB.m_Min.x, (corner & 2) ? localAABB.m_Max.y : localAABB.m_Min.y,
                                 (corner & 4) ? localAABB.m_Max.z : localAABB.m_Min.z);
            canvasAABB.Encapsulate(matrix.MultiplyPoint3(point));
        }
    }
    overlap = MakeOverlapRects(canvasAABB);
    flat = std::fabs(canvasAABB.m_Min.z) <= kFlatTolerance && std::fabs(canvasAABB.m_Max.z) <= kFlatTolerance ? 1 : 0;
}

void RenderInstruction::ReleaseMeshData()
{
    // The last holder of a mesh's geometry keeps its storage for the next rebuild.
    SpareMeshData_Return(meshData);
    meshData = nullptr;
}
} // namespace UI
