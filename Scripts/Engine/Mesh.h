#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/RenderingObjects.h"

// Mesh channels as script arrays and lists, behind the access checks that
// report an unreadable mesh or a bad submesh in the log instead of raising.
namespace KestuEngine
{
// Mesh/InternalShaderChannel.
enum MeshChannel : int32_t
{
    kMeshChannelVertex = 0,
    kMeshChannelNormal = 1,
    kMeshChannelColor = 2,
    kMeshChannelTexCoord0 = 3,
    kMeshChannelTangent = 7,
};
// Mesh/InternalVertexChannelType.
enum MeshChannelType : int32_t
{
    kMeshChannelFloat = 0,
    kMeshChannelColor32 = 2,
};

VurdelArray* Mesh_get_vertices(Mesh_t* self);
VurdelArray* Mesh_get_normals(Mesh_t* self);
VurdelArray* Mesh_get_colors32(Mesh_t* self);
VurdelArray* Mesh_get_uv(Mesh_t* self);
void Mesh_SetVertices(Mesh_t* self, VurdelList* inVertices);
void Mesh_SetUVs(Mesh_t* self, int32_t channel, VurdelList* uvs);
void Mesh_SetTriangles(Mesh_t* self, VurdelList* triangles, int32_t submesh);
void Mesh_SetTrianglesBounds(Mesh_t* self, VurdelList* triangles, int32_t submesh, bool calculateBounds);
VurdelArray* Mesh_GetIndices(Mesh_t* self, int32_t submesh);
// A vertex helper's lists (positions, 32-bit colours, four texture
// coordinate sets, normals, tangents, triangle indices) written as Clear,
// each Set call, SetTriangles of sub-mesh 0 and RecalculateBounds would
// leave the mesh, in one native write. False, the mesh unchanged, when the
// lists' counts differ, a list is null, or the write is one those calls
// would log about: the caller makes the calls. Not part of the class's
// script surface.
bool Mesh_WriteUIVertexStreams(Mesh_t* self, VurdelList* positions, VurdelList* colors, VurdelList* uv0, VurdelList* uv1, VurdelList* uv2,
                               VurdelList* uv3, VurdelList* normals, VurdelList* tangents, VurdelList* indices);
}
