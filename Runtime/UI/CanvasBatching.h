#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/UI/CanvasRenderData.h"

class SharedMeshData;

// Turning a canvas's render instructions into few draw calls that draw the
// same picture: one element per drawable submesh, a depth per element so that
// only elements that do not overlap (or could share a draw anyway) reorder,
// then material batches and draw calls with their property sheets. Every
// function here runs on job threads and touches only the arrays it is given
// (and the batch data of its canvas).
namespace UI
{
struct CanvasBatchData;

// One drawable submesh of an instruction, or a nested canvas's marker.
struct CanvasElement
{
    int32_t material;
    int32_t mainTexture;
    int32_t alphaTexture;
    Vector4f textureInfo;
    SharedMeshData* meshData;  // one reference for a valid element; none for a marker
    CanvasSubMesh subMesh;
    int32_t index;
    Matrix4x4f matrix;
    OverlapRects overlap;
    MinMaxAABB canvasAABB;
    ColorRGBAf color;
    float groupAlpha;
    Vector4f clipRect;
    uint8_t alphaSample;
    uint8_t rectClipping;
    uint8_t nestedCanvas;
    uint8_t flat;
    uint8_t valid;
};

// What the geometry job writes for one sorted element.
struct CanvasDrawRecord
{
    SharedMeshData* meshData;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstByte;
    int32_t indexCount;
    Matrix4x4f matrix;
    ColorRGBAf finalColor;
    int32_t drawCallFirstVertex;
    uint8_t valid;
};

// Why two elements cannot share a draw call (0: they can).
enum CanvasBreakReason : uint32_t
{
    kBreakNone = 0,
    kBreakNotFlat = 1,
    kBreakNestedCanvas = 2,
    kBreakMaterial = 4,
    kBreakRectClipping = 8,
    kBreakMainTexture = 16,
    kBreakAlphaSample = 32,
    kBreakClipRect = 64,
};
uint32_t GetBreakReason(const CanvasElement& earlier, const CanvasElement& next);

// Builds the element of submesh k; answers whether it is valid (a valid one
// holds a reference on the mesh data).
bool BuildCanvasElement(const RenderInstruction& instruction, int32_t subMesh, bool screenSpace, CanvasElement& out);

// The grid-cell size from the joined bounds of the elements and the canvas
// rectangle's minimum (minimumBucket, already at least 1).
int32_t ComputeCanvasBucketSize(const MinMaxAABB& elementBounds, int32_t elementCount, float normalizedSize, int32_t minimumBucket);
// The minimum from the canvas rectangle (120 without one).
int32_t ComputeMinimumBucketSize(float rectWidth, float rectHeight, float normalizedSize, bool hasRect);

void SortCanvasRenderersForBatching(const CanvasElement* elements, int32_t count, CanvasElement* output, int32_t bucketSize);

// Fills the batch data's batches and draw calls and one draw record per
// element; the canvas's own bounds become the union of the drawn elements.
void BuildCanvasBatches(CanvasBatchData& batchData, const CanvasElement* sorted, CanvasDrawRecord* records, int32_t count, float r, float g, float b,
                        float a, bool linearColorSpace);
} // namespace UI
