#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Matrix4x4f;
class Mesh;
class MeshVertexFormat;
class RenderNodeQueue;

// Draws issued on the graphics device at once, outside the render loops'
// batching: geometry made by the programs alone, meshes drawn now (under a
// matrix, one sub-mesh or all), the draw and release callbacks of mesh
// render nodes, and text meshes. Failures are logged as errors and drop the
// draw. The thread that records rendering commands.

// An instance count above 1 needs instancing.
void DrawProcedural(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount);
// Needs indirect draws and an argument buffer.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentBuffer, uint32_t argumentOffset);

// One sub-mesh with the mesh's own buffers; an index past the end draws the
// last sub-mesh, a mesh without sub-meshes draws nothing.
void DrawMeshSubMeshNow(uint32_t channels, Mesh& mesh, int32_t subMeshIndex);
// Under the object matrix, every sub-mesh in order for index -1; the
// device's world matrix is put back afterwards.
void DrawMeshNow(uint32_t channels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& objectMatrix, uint32_t transformType);
void DrawMeshNowUniform(uint32_t channels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& objectMatrix);

// The callbacks mesh render nodes carry: the node's sub-mesh with its
// geometry snapshot, its shader properties set first; and the release of the
// node's references to that snapshot.
void DrawRenderNodeMesh(RenderNodeQueue& queue, int32_t nodeIndex, uint32_t channels, int32_t subMeshIndex);
void ReleaseRenderNodeMesh(RenderNodeQueue& queue, int32_t nodeIndex);

// A text mesh: on devices that draw it from streamed memory its vertices and
// indices are copied into the streaming buffer in the vertex format,
// elsewhere its own buffers draw sub-mesh 0. Nothing without indices.
void DrawTextMeshNow(uint32_t channels, Mesh& mesh, MeshVertexFormat& vertexFormat);
// The text mesh's vertices and indices copied into the streaming buffer and
// drawn from there, on every device.
void DrawTextMeshStreamed(uint32_t channels, Mesh& mesh, MeshVertexFormat& vertexFormat);
