#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/UI/CanvasLimits.h"

class SharedMeshData;

namespace UI
{
class Canvas;
struct CanvasRenderData;

// Bits of a canvas's state word.
enum CanvasStateBits : uint16_t
{
    kCanvasRebuildGeometry = 2,
    kCanvasRecollect = 4,  // implies a rebuild
    kCanvasDirty = 6,
};

// Where a renderer's main or pop instruction lives in its canvas.
struct CanvasRenderSlot
{
    CanvasRenderData* renderData = nullptr;
    int32_t instructionIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsSet() const { return renderData != nullptr; }
    void Reset() { *this = CanvasRenderSlot(); }
};

// A submesh as the canvas draws it: the mesh's record without its converted
// ranges (canvas geometry is always drawn as triangle lists).
struct CanvasSubMesh
{
    AABB localAABB;
    uint32_t firstByte;
    uint32_t indexCount;
    int32_t topology;
    uint32_t firstVertex;
    uint32_t vertexCount;
};

// The first and second overlap rectangles of a canvas-space box:
// (min x, min y, -max x, -max y) and (max x, max y, -min x, -min y). Two boxes
// overlap strictly when every lane of one's first is below the other's second.
struct OverlapRects
{
    Vector4f first;
    Vector4f second;
};
OverlapRects MakeOverlapRects(const MinMaxAABB& box);
inline bool OverlapStrictly(const OverlapRects& a, const OverlapRects& b)
{
#if defined(__SSE2__)
    // All four lanes at once, without a branch per lane.
    const __m128 first = _mm_loadu_ps(reinterpret_cast<const float*>(&a.first));
    const __m128 second = _mm_loadu_ps(reinterpret_cast<const float*>(&b.second));
    return _mm_movemask_ps(_mm_cmplt_ps(first, second)) == 0xF;
#else
    return a.first.x < b.second.x && a.first.y < b.second.y && a.first.z < b.second.z && a.first.w < b.second.w;
#endif
}

// One drawable of a canvas: a renderer's main or pop instruction, or the
// marker of a nested canvas, copied from its renderer when the renderer is
// processed and read by the bounds job.
struct RenderInstruction
{
    int32_t materials[kMaxCanvasSubMeshes];
    CanvasSubMesh subMeshes[kMaxCanvasSubMeshes];
    int32_t subMeshCount;
    int32_t mainTexture;
    int32_t alphaTexture;
    Vector4f textureInfo;
    SharedMeshData* meshData;  // one reference; null for a marker
    int32_t ownIndex;
    Matrix4x4f matrix;         // renderer to canvas space
    MinMaxAABB localAABB;
    MinMaxAABB canvasAABB;
    OverlapRects overlap;
    ColorRGBAf color;
    float groupAlpha;
    Vector4f clipRect;         // x, y, width, height
    uint8_t alphaSample;
    uint8_t rectClipping;
    uint8_t nestedCanvas;
    uint8_t flat;
    uint8_t cull;
    // Bit k: material k resolved to a live material when the jobs were
    // scheduled (looked up on the main thread, read by the bounds job).
    uint8_t liveMaterials;

    // The state of a new instruction.
    void Initialize(int32_t index);
    // Canvas-space box, overlap rectangles and flat flag from the local box and the matrix.
    void UpdateCanvasBounds();
    void ReleaseMeshData();
};

// What a canvas keeps of its renderers: the slots in collection order (null
// after a renderer left), the instructions, the totals the renderers
// contribute and the state word. Main thread; jobs read the instructions
// while the canvas's fence is pending.
struct CanvasRenderData
{
    Canvas* canvas = nullptr;  // the owner
    dynamic_array<CanvasRenderSlot*> slots;
    dynamic_array<RenderInstruction> instructions;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    uint16_t state = 0;
};
} // namespace UI
