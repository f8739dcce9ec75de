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
}
