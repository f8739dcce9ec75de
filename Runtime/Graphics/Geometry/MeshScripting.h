#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Mesh;
struct ColorRGBA32;
struct Vector2f;
struct Vector3f;
struct Vector4f;

// The mesh side of KestuEngine.Mesh's internal calls: channel numbers, their
// names in messages, and the operations the bodies of the calls end in (the
// bodies, and the conversion of script arrays to and from these buffers, are
// the binding layer's). Main thread.

// "vertices", "normals", "colors", "uv" ... "uv4", "tangents" by channel.
const char* GetMeshChannelName(int channel);
// 3 for position and normal, 4 for colour and tangent, 2 for texture coordinates.
int GetDefaultMeshChannelDimension(int channel);

void Mesh_PrintErrorCantAccessMesh(const Mesh& mesh, int channel);
void Mesh_PrintErrorCantAccessMeshForIndices(const Mesh& mesh);
// A script mesh without a native object (null) logs with instance ID 0.
void Mesh_PrintErrorBadSubmeshIndexTriangles(const Mesh* mesh);
void Mesh_PrintErrorBadSubmeshIndexIndices(const Mesh* mesh);

// (channel, 8-bit colours when type is not 0, dimension, values or null, count).
void Mesh_SetArrayForChannel(Mesh& mesh, int channel, int type, int dimension, const void* values, uint32_t count);
// One element per vertex into out (floats of the dimension, or four bytes per
// 8-bit colour); false (out empty) for a dimension other than 2 to 4.
bool Mesh_GetArrayFromChannel(const Mesh& mesh, int channel, int type, int dimension, dynamic_array<uint8_t>& out);
bool Mesh_HasChannel(const Mesh& mesh, int channel);
// Sub-mesh -1 first leaves one sub-mesh (with bounds) and uses it.
void Mesh_SetTrianglesImpl(Mesh& mesh, int32_t subMesh, const int32_t* indices, uint32_t count, bool calculateBounds);
void Mesh_RecalculateBounds(Mesh& mesh);

// The UI's geometry: every vertex stream of vertexCount elements, and the
// triangle indices into them.
struct MeshUIVertexStreams
{
    const Vector3f* positions = nullptr;
    const ColorRGBA32* colors = nullptr;
    const Vector2f* uvs[4] = {};
    const Vector3f* normals = nullptr;
    const Vector4f* tangents = nullptr;
    uint32_t vertexCount = 0;
    const int32_t* indices = nullptr;
    uint32_t indexCount = 0;
};
// The mesh becomes what clearing it, setting each stream in turn, the
// triangles of one sub-mesh and recalculating the bounds would leave, in one
// write that keeps the vertex block when its layout already fits and bounds
// the vertices once. False, the mesh unchanged, where that sequence would
// log or refuse (an unreadable mesh, no vertices or too many, indices not in
// triangles or out of range): the caller takes it step by step.
bool Mesh_SetUIVertexStreams(Mesh& mesh, const MeshUIVertexStreams& streams);
