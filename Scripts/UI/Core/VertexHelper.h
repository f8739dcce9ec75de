#pragma once
#include <cstdint>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// KestuEngine.UI.VertexHelper: the builder a graphic fills with its
// geometry, parallel attribute lists and a triangle index list, all taken
// from the shared list pools and given back by ReleaseLists. Main thread.
namespace KestuEngine::UI
{
struct VertexHelper_t : VurdelObject
{
    struct Statics
    {
        Vector3_t kBackNormal;
        Vector4_t kUnitTangent;
    };
    vurdel::Ref<VurdelList> m_PositionList;  // List<Vector3>
    vurdel::Ref<VurdelList> m_ColorList;     // List<Color32>
    vurdel::Ref<VurdelList> m_Uv0List;       // List<Vector2>
    vurdel::Ref<VurdelList> m_Uv1List;
    vurdel::Ref<VurdelList> m_Uv2List;
    vurdel::Ref<VurdelList> m_Uv3List;
    vurdel::Ref<VurdelList> m_NormalList;   // List<Vector3>
    vurdel::Ref<VurdelList> m_TangentList;  // List<Vector4>
    vurdel::Ref<VurdelList> m_IndexList;    // List<int>
};

// The mesh's vertex limit: WriteToMesh refuses this many vertices or more.
inline constexpr int32_t kMaxMeshVertices = 65000;

// Each channel clamped to 0..1, times 255, truncated.
Color32_t ColorToBytes(Color_t color);

VertexHelper_t* VertexHelper_New();
// The mesh's vertices, 32-bit colours, four texture coordinate sets,
// normals, tangents and the indices of sub-mesh 0.
VertexHelper_t* VertexHelper_NewFromMesh(Mesh_t* mesh);
int32_t VertexHelper_get_vertexCount(VertexHelper_t* self);
int32_t VertexHelper_get_indexCount(VertexHelper_t* self);
// Empties every list, keeping its capacity.
void VertexHelper_Reset(VertexHelper_t* self);
void VertexHelper_AppendVertexFull(VertexHelper_t* self, Vector3_t position, Color32_t color, Vector2_t uv0, Vector2_t uv1, Vector3_t normal,
                                   Vector4_t tangent);
// uv1 (0, 0), the back normal and the unit tangent.
void VertexHelper_AppendVertex(VertexHelper_t* self, Vector3_t position, Color32_t color, Vector2_t uv0);
// uv2 and uv3 of the record are not kept.
void VertexHelper_AppendUIVertex(VertexHelper_t* self, const UIVertex_t& vertex);
// Four records (an array of UIVertex), triangles 0-1-2 and 2-3-0.
void VertexHelper_AppendQuad(VertexHelper_t* self, VurdelArray* vertices);
// The quads of the records (four each), every position scaled on all axes
// and then, when moves, shifted by the offset, appended as AppendQuad of
// each quad so changed would append them, in one pass; false (nothing
// written) when a list lacks the room for them all.
bool VertexHelper_AppendScaledQuads(VertexHelper_t* self, const UIVertex_t* records, int32_t quadCount, float scale, Vector2_t offset, bool moves);
void VertexHelper_ReadVertex(VertexHelper_t* self, UIVertex_t* vertex, int32_t index);
void VertexHelper_WriteVertex(VertexHelper_t* self, UIVertex_t vertex, int32_t index);
// A List<UIVertex> three per triangle replaces the vertices, the indices
// becoming 0..n-1; a null list is ignored.
void VertexHelper_LoadTriangleStream(VertexHelper_t* self, VurdelList* stream);
// Replaces the list's content with one record per index, in index order; a
// null list is ignored.
void VertexHelper_ExportTriangleStream(VertexHelper_t* self, VurdelList* stream);
void VertexHelper_AppendTriangle(VertexHelper_t* self, int32_t index0, int32_t index1, int32_t index2);
// Empties the mesh, then fills it; System.ArgumentException (the mesh left
// empty) at kMaxMeshVertices vertices or more.
void VertexHelper_WriteToMesh(VertexHelper_t* self, Mesh_t* mesh);
// Gives the lists back; the helper is unusable afterwards.
void VertexHelper_ReleaseLists(VertexHelper_t* self);
}
