/*
 * Issues draws on the current device straight away, outside any batching. Procedural draws check
 * the device's capabilities, log an error when they can't run and update the frame statistics
 * themselves. Mesh draws collect vertex streams and an index range, then call DrawBuffers, and
 * quietly draw nothing when either is missing. Text meshes may instead be copied through the
 * dynamic vertex buffer, and render nodes draw from a mesh snapshot that must be released
 * afterwards.
 */
#include "Runtime/Graphics/Drawing/DirectDraws.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawingLimits.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
void LogDrawError(const char* message) { LogMessageWithLocation(message, 0, "", __LINE__, kLogModeError, 0); }

// Sub-meshes drawn for tessellation stages come as plain triangle lists.
bool TessellationActive(const GfxDevice& device) { return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain); }

// Bytes one vertex of the format's first stream takes.
uint32_t StreamZeroStride(const MeshVertexFormat& format)
{
    // The stride is the furthest end of any channel in stream 0, not a sum, so gaps between
    // channels count. Channels of 12 bytes at 0, 4 at 12 and 8 at 16 give 24. The result is 0 when
    // nothing uses stream 0, which DrawTextMeshStreamed takes as nothing to draw.
    uint32_t stride = 0;
    const VertexChannelsInfo& channels = format.GetChannels();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = channels[channel];
        if (info.IsValid() && info.stream == 0)
            stride = std::max(stride, static_cast<uint32_t>(info.offset) + info.GetSize());
    }
    return stride;
}
}

void DrawProcedural(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount)
{
    // Only more than one instance needs the capability; a count of 1 passes on any device.
    if (instanceCount > 1 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) == 0)
    {
        LogDrawError("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats::DrawCounters& counters = device.GetFrameStats().GetDrawStats().draws;
    const int32_t elements = instanceCount * vertexCount;
    counters.batches += 1;
    counters.calls += 1;
    counters.tris += elements;
    counters.trisSent += elements;
    counters.verts += elements;
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentBuffer, uint32_t argumentOffset)
{
    // Compared with the whole mask, so every bit in it must be present, not just one.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsIndirectDraws) != kShaderCapsIndirectDraws)
    {
        LogDrawError("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        LogDrawError("Graphics.DrawProceduralIndirect with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    GfxDeviceStats::DrawCounters& counters = device.GetFrameStats().GetDrawStats().draws;
    // The real counts are in the argument buffer, which is not read here, so the draw is entered
    // as 1 in each counter.
    counters.batches += 1;
    counters.calls += 1;
    counters.tris += 1;
    counters.trisSent += 1;
    counters.verts += 1;
}

// Draws with the world matrix already set on the device; DrawMeshNow is the variant that sets one.
void DrawMeshSubMeshNow(uint32_t channels, Mesh& mesh, int32_t subMeshIndex)
{
    MeshDrawStreams streams;
    if (!mesh.GetVertexStreams(streams, channels, nullptr, 0))
        return;
    GfxDevice& device = GetGfxDevice();
    // An index out of range draws the nearest sub-mesh: with four of them, 7 becomes 3 and -1
    // becomes 0. The max keeps the upper bound at 0 for a mesh without sub-meshes, because
    // std::clamp needs its low bound not to exceed its high one.
    const int32_t last = std::max(mesh.GetSubMeshCount() - 1, 0);
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(std::clamp(subMeshIndex, 0, last), TessellationActive(device));
    if (range.vertexCount == 0)
        return;
    device.DrawBuffers(streams.streams.indexBuffer, streams.streams.streams, streams.streams.streamCount, &range, 1, streams.declaration,
                       streams.availableChannels);
}

void DrawMeshNow(uint32_t channels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& objectMatrix, uint32_t transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Held by value, since the next call replaces the device's matrix and the old one has to be
    // put back after the draws.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(objectMatrix, transformType);
    // -1 means every sub-mesh and has to be handled here, because DrawMeshSubMeshNow would clamp
    // it to the first.
    if (subMeshIndex == -1)
    {
        for (int32_t i = 0, count = mesh.GetSubMeshCount(); i < count; ++i)
            DrawMeshSubMeshNow(channels, mesh, i);
    }
    else
    {
        DrawMeshSubMeshNow(channels, mesh, subMeshIndex);
    }
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNowUniform(uint32_t channels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& objectMatrix)
{
    DrawMeshNow(channels, mesh, subMeshIndex, objectMatrix, kUniformScaleTransform);
}

void DrawRenderNodeMesh(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMeshIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    GfxDevice* device = GetGfxDevicePtr();
    MeshDrawStreams streams;
    DrawBuffersRange range;
    // The data is null once ReleaseRenderNodeMesh has run for the node, so a later draw does
    // nothing.
    if (data == nullptr || device == nullptr || !Mesh::PrepareSubMeshDrawParams(*data, channels, subMeshIndex, streams, range, 0))
        return;
    // Set only after the parameters were prepared, so a node that can't be drawn leaves the
    // device's shader properties as they were.
    if (node.customProperties != nullptr)
        device->SetShaderPropertiesShared(*node.customProperties);
    device->DrawBuffers(streams.streams.indexBuffer, streams.streams.streams, streams.streams.streamCount, &range, 1, streams.declaration,
                        streams.availableChannels);
}

// Drops what the snapshot holds and runs its destructor by hand, without freeing the memory.
// Clearing customData makes a second call harmless and stops later draws of the node.
void ReleaseRenderNodeMesh(RenderNodeQueue& queue, int32_t nodeIndex)
{
    // The snapshot's block itself goes with the queue's pages.
    RenderNode& node = queue.GetNode(nodeIndex);
    if (MeshRenderingData* data = static_cast<MeshRenderingData*>(node.customData))
    {
        data->Release();
        data->~MeshRenderingData();
    }
    node.customData = nullptr;
}

void DrawTextMeshNow(uint32_t channels, Mesh& mesh, MeshVertexFormat& vertexFormat)
{
    if (mesh.GetIndexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const int32_t renderer = device.GetRenderer();
    // These two renderers get text through the dynamic buffer; the others draw sub-mesh 0 from the
    // mesh's own buffers and don't use vertexFormat.
    if (renderer != kGfxRendererMetal && renderer != kTextMeshStreamedRenderer)
    {
        DrawMeshSubMeshNow(channels, mesh, 0);
        return;
    }
    DrawTextMeshStreamed(channels, mesh, vertexFormat);
}

// The order is fixed: get a chunk, fill it, release it with the final counts, then draw it. The
// handle from GetChunk ties the steps together.
void DrawTextMeshStreamed(uint32_t channels, Mesh& mesh, MeshVertexFormat& vertexFormat)
{
    if (mesh.GetIndexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    const uint32_t stride = StreamZeroStride(vertexFormat);
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint32_t indexCount = mesh.GetIndexCount();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || stride == 0 || !vbo->GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    const VertexData& vertices = mesh.GetVertexData();
    // Copies no more than the mesh holds: 100 vertices of stride 24 ask for 2400 bytes, but a mesh
    // with 2000 gives 2000. The product is taken in 64 bits so that it can't wrap.
    const uint64_t vertexBytes = std::min<uint64_t>(static_cast<uint64_t>(stride) * vertexCount, vertices.GetDataSize());
    if (vertices.GetDataPtr() != nullptr)
        std::memcpy(chunk.vertexPointer, vertices.GetDataPtr(), static_cast<size_t>(vertexBytes));
    // Indices are copied as 16-bit values, so 6 of them take 12 bytes.
    std::memcpy(chunk.indexPointer, mesh.GetSharedMeshData().GetIndices(), static_cast<size_t>(indexCount) * sizeof(uint16_t));
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);
    // No ranges are passed, so the draw covers the chunk as it was released.
    vbo->DrawChunk(chunk, channels, vertexFormat.GetChannelMask(), vertexFormat.GetVertexDeclaration(channels, nullptr, 0), nullptr, 0);
}
