#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class ShaderPropertySheet;
class SharedGfxBuffer;

namespace UI
{
// A run of draw calls with one material, or (marker set) the place where the
// next child canvas is drawn.
struct CanvasMaterialBatch
{
    int32_t nestedCanvas;
    int32_t material;
    int32_t firstDrawCall;
    int32_t drawCallCount;
};

// One draw of the canvas's shared buffers with its own properties.
struct CanvasDrawCall
{
    ShaderPropertySheet* properties;  // one reference held by the canvas
    DrawBuffersRange range;
};

// What a canvas's batch job and geometry job produce and drawing reads.
// Slots of the draw-call list keep their sheets across frames (only the
// count in use is reset), so a sheet nobody else holds is rewritten in place.
struct CanvasBatchData
{
    dynamic_array<CanvasMaterialBatch> batches;
    int32_t batchCount = 0;
    dynamic_array<CanvasDrawCall> drawCalls;
    int32_t drawCallCount = 0;
    MinMaxAABB ownBounds;
    SharedGfxBuffer* vertexBuffer = nullptr;
    SharedGfxBuffer* indexBuffer = nullptr;
    VertexChannelsInfo layout{};
    VertexDeclaration* declaration = nullptr;
    int32_t vertexStride = 0;
    int32_t channelFlags = -1;
    JobFence fence;
    uint32_t geometryJob = 0;  // 0: none
};

// Ends the geometry job, waits for the fence, drops every sheet and both
// buffers and frees the lists. Main thread.
void ReleaseCanvasBatchData(CanvasBatchData& data);
// Ends the geometry job (waiting for it) when one is pending.
void EndCanvasGeometryJob(CanvasBatchData& data);
} // namespace UI
