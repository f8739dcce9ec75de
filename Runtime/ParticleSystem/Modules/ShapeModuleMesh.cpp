/*
 * Finds the mesh a shape emits from, directly or through a renderer, and turns its included
 * sub-meshes into a triangle table with a total area for random picking. ResolveMesh chooses the
 * mesh and its bounds and ends by rebuilding the table. PrepareMeshData repeats that when the
 * renderer draws another mesh, then takes a hold on the geometry, refreshes the sub-mesh colours
 * and makes a skinning snapshot. ReleaseMeshData gives the geometry and snapshot back. A null
 * resolvedMesh or an empty table means there is nothing to emit from, and CanEmitFromMesh tests
 * both.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SkinJobRecord.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/Modules/MeshShapeSkinning.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);

// The scratch counts stay on the stack below this many sub-meshes.
constexpr size_t kStackSubMeshes = 2000 / sizeof(uint32_t);

const FastPropertyName& ColorProperty()
{
    // A function-local static is set up on the first call and reused, so the name is looked up
    // once and not during static initialisation.
    static const FastPropertyName name = FastPropertyName::FromName("_Color");
    return name;
}

const FastPropertyName& TintColorProperty()
{
    static const FastPropertyName name = FastPropertyName::FromName("_TintColor");
    return name;
}

// The renderer a renderer type emits from; null for the other types and when
// the reference names nothing.
MeshRenderer* ShapeRenderer(const ShapeModule& m) { return m.type == kShapeMeshRenderer ? m.m_MeshRenderer.Get() : nullptr; }
SkinnedMeshRenderer* ShapeSkinnedRenderer(const ShapeModule& m)
{
    return m.type == kShapeSkinnedMeshRenderer ? FindSkinnedMeshRenderer(m.m_SkinnedMeshRenderer.GetInstanceID()) : nullptr;
}

// Material j of the renderer the shape emits from, null past its materials.
Material* ShapeMaterial(const ShapeModule& m, int32_t j)
{
    if (const MeshRenderer* renderer = ShapeRenderer(m))
        return j < renderer->GetMaterialCount() ? renderer->GetMaterials()[static_cast<size_t>(j)].Get() : nullptr;
    if (const SkinnedMeshRenderer* skinned = ShapeSkinnedRenderer(m))
        return static_cast<size_t>(j) < skinned->m_Materials.size() ? skinned->m_Materials[static_cast<size_t>(j)].Get() : nullptr;
    return nullptr;
}

// The mesh the renderer type's renderer now draws; null without one.
Mesh* RendererMesh(const ShapeModule& m)
{
    if (MeshRenderer* renderer = ShapeRenderer(m))
        return renderer->GetCachedMesh();
    if (SkinnedMeshRenderer* skinned = ShapeSkinnedRenderer(m))
        return skinned->GetMesh();
    return nullptr;
}

// With m_UseMeshMaterialIndex off every sub-mesh passes. The loops that count, fill and colour all
// use this same test, which keeps their numbering in step.
bool Included(const ShapeModule& m, int32_t subMesh) { return !m.m_UseMeshMaterialIndex || subMesh == m.m_MeshMaterialIndex; }

// The sub-mesh's indices when the whole range lies inside the index buffer,
// else null: a range that runs past it must not be read.
const uint16_t* CheckedSubMeshIndices(const Mesh& mesh, int32_t subMesh)
{
    const uint16_t* indices = mesh.GetSubMeshIndexPointer(subMesh);
    const SubMesh& record = mesh.GetSubMesh(subMesh);
    // An odd byte offset does not start on a whole 16-bit index, and the halving below would round
    // it away.
    if (indices == nullptr || record.firstByte % 2 != 0)
        return nullptr;
    // Offsets are in bytes and indices are two bytes wide: firstByte 12 with 6 indices ends at 6 +
    // 6 = 12, which passes for a buffer of 12. The 64-bit sum cannot wrap and slip under the
    // limit.
    const uint64_t end = static_cast<uint64_t>(record.firstByte / 2) + record.indexCount;
    return end <= mesh.GetIndexCount() ? indices : nullptr;
}
} // namespace

void ShapeModule::AwakeMesh(Object* owner)
{
    meshUser.Unlink();
    // Set before ResolveMesh, which may add meshUser to a mesh's users.
    meshUser.owner = owner;
    ResolveMesh();
}

void ShapeModule::ResolveMesh()
{
    // Cleared first, so a missing renderer or mesh leaves null and zero bounds instead of the
    // previous values.
    resolvedMesh = nullptr;
    meshBounds = AABB::zero;
    if (type == kShapeMeshRenderer)
    {
        if (MeshRenderer* renderer = ShapeRenderer(*this))
        {
            resolvedMesh = renderer->GetCachedMesh();
            meshBounds = renderer->GetLocalAABB();
        }
    }
    else if (type == kShapeSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = ShapeSkinnedRenderer(*this))
        {
            resolvedMesh = renderer->GetMesh();
            meshBounds = renderer->m_LocalAABB;
        }
    }
    else
    {
        resolvedMesh = m_Mesh.Get();
        if (resolvedMesh != nullptr && resolvedMesh->GetSubMeshCount() > 0)
            meshBounds = resolvedMesh->GetSubMesh(0).localAABB;
    }
    if (resolvedMesh != nullptr)
    {
        // The one meshUser node has to leave its old list before it joins this mesh's users.
        meshUser.Unlink();
        resolvedMesh->AddUser(meshUser);
        // The inner max keeps the range valid for a mesh without sub-meshes, where the top becomes
        // 0 instead of -1. With 3 sub-meshes a stored index of 7 becomes 2, and the setting itself
        // is changed.
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, std::max(resolvedMesh->GetSubMeshCount() - 1, 0));
    }
    RebuildTriangleTable();
}

void ShapeModule::RebuildTriangleTable()
{
    // Leaves resolvedMesh alone; the paths that reject the mesh null it themselves before calling
    // this.
    auto empty = [this] {
        meshTriangles.resize_uninitialized(0);
        meshSubMeshColors.resize_uninitialized(0);
        meshPicker.Build(meshTriangles);
        meshTotalArea = 0.0f;
        meshTableVertexCount = 0;
    };
    if (resolvedMesh == nullptr)
        return empty();
    const Mesh& mesh = *resolvedMesh;
    const int32_t subMeshCount = mesh.GetSubMeshCount();
    dynamic_array<uint32_t> heapCounts(kMemTempAlloc);
    // Room for 500 counts: a mesh with exactly 500 sub-meshes still uses the stack, and 501 goes
    // to the heap.
    uint32_t stackCounts[kStackSubMeshes];
    uint32_t* counts = stackCounts;
    if (static_cast<size_t>(subMeshCount) > kStackSubMeshes)
    {
        heapCounts.resize_uninitialized(static_cast<size_t>(subMeshCount));
        counts = heapCounts.data();
    }
    size_t total = 0;
    int32_t included = 0;
    // The first pass checks the included sub-meshes and counts their triangles, so that the table
    // can be reserved once before the second pass fills it.
    for (int32_t j = 0; j < subMeshCount; ++j)
    {
        counts[j] = 0;
        if (!Included(*this, j))
            continue;
        const uint16_t* indices = CheckedSubMeshIndices(mesh, j);
        const SubMesh& record = mesh.GetSubMesh(j);
        if (indices == nullptr || (record.topology != kPrimitiveTriangles && record.topology != kPrimitiveTriangleStrip))
        {
            // One unreadable or non-triangle sub-mesh among the included ones rejects the whole
            // mesh. The null also makes the next PrepareMeshData try to resolve it again.
            resolvedMesh = nullptr;
            return empty();
        }
        // A list of 8 indices gives 8 / 3 = 2 triangles, and the two indices left over are
        // ignored.
        counts[j] = record.topology == kPrimitiveTriangles ? record.indexCount / 3 : CountStripTriangles(indices, record.indexCount);
        total += counts[j];
        ++included;
    }
    uint32_t stride = 0;
    // When this gives null the table is emptied but resolvedMesh stays set, which is why
    // CanEmitFromMesh has to look at the table too.
    const uint8_t* positions = mesh.GetChannelDataIfFormat(kShaderChannelVertex, kVertexFormatFloat, 3, stride);
    if (positions == nullptr)
        return empty();
    // Interleaved positions are gathered into one packed array first.
    dynamic_array<Vector3f> packed(kMemTempAlloc);
    const Vector3f* points = reinterpret_cast<const Vector3f*>(positions);
    if (stride != sizeof(Vector3f))
    {
        packed.resize_uninitialized(mesh.GetVertexCount());
        for (uint32_t v = 0; v < mesh.GetVertexCount(); ++v)
            std::memcpy(&packed[v], positions + static_cast<size_t>(v) * stride, sizeof(Vector3f));
        points = packed.data();
    }
    meshTriangles.resize_uninitialized(0);
    meshTriangles.reserve(total);
    meshTotalArea = 0.0f;
    // Numbers the included sub-meshes alone, matching the order of meshSubMeshColors: if just
    // sub-mesh 2 is included, it gets ordinal 0 and the colour table has one entry.
    uint16_t ordinal = 0;
    for (int32_t j = 0; j < subMeshCount; ++j)
    {
        if (!Included(*this, j))
            continue;
        const uint16_t* indices = CheckedSubMeshIndices(mesh, j);
        const SubMesh& record = mesh.GetSubMesh(j);
        float sum = 0.0f;
        bool fits;
        if (record.topology == kPrimitiveTriangles)
            fits = AppendTriangleAreas(meshTriangles, points, mesh.GetVertexCount(), indices, counts[j], ordinal, sum);
        else
        {
            dynamic_array<uint16_t> list(kMemTempAlloc);
            list.resize_uninitialized(static_cast<size_t>(counts[j]) * 3);
            // The list was sized from CountStripTriangles, so the conversion must not yield more
            // triangles than that count. The result is a number of indices, hence the division by
            // 3.
            const uint32_t written = StripToTriangles(indices, record.indexCount, list.data());
            fits = AppendTriangleAreas(meshTriangles, points, mesh.GetVertexCount(), list.data(), written / 3, ordinal, sum);
        }
        // An index past the vertices: the sub-mesh cannot be read, so there is no mesh.
        if (!fits)
        {
            resolvedMesh = nullptr;
            return empty();
        }
        meshTotalArea += sum;
        ++ordinal;
    }
    // White until the next preparation reads the materials.
    meshSubMeshColors.resize_uninitialized(static_cast<size_t>(included));
    std::fill(meshSubMeshColors.begin(), meshSubMeshColors.end(), kWhite);
    // Sort before building the picker: its picks are used as positions in meshTriangles, so the
    // table must not be reordered afterwards without another Build.
    SortTrianglesByArea(meshTriangles);
    meshPicker.Build(meshTriangles);
    meshTableVertexCount = mesh.GetVertexCount();
}

void ShapeModule::UpdateMeshColors()
{
    if (!m_UseMeshColors || resolvedMesh == nullptr)
        return;
    size_t i = 0;
    // The bound on i keeps the writes inside the colour table, which may be empty.
    for (int32_t j = 0; j < resolvedMesh->GetSubMeshCount() && i < meshSubMeshColors.size(); ++j)
    {
        if (!Included(*this, j))
            continue;
        // Materials go by the mesh's own sub-mesh number j, while colours are packed by i.
        Material* material = ShapeMaterial(*this, j);
        ColorRGBA32 color = kWhite;
        if (material != nullptr)
        {
            // _Color wins when the material has both properties; with neither, or with no
            // material, the entry stays white.
            const FastPropertyName* name = material->HasProperty(ColorProperty())       ? &ColorProperty()
                                           : material->HasProperty(TintColorProperty()) ? &TintColorProperty()
                                                                                        : nullptr;
            if (name != nullptr)
            {
                const Vector4f v = material->GetVector(*name);
                color = ColorRGBA32::FromColorRGBAf(ColorRGBAf(v.x, v.y, v.z, v.w));
            }
        }
        meshSubMeshColors[i++] = color;
    }
}

void ShapeModule::PrepareMeshData(const Matrix4x4f& worldToLocal)
{
    // Geometry that is still held makes this a no-op, so a new preparation needs a ReleaseMeshData
    // first.
    if (!IsMeshType() || heldGeometry != nullptr)
        return;
    bool resolved = false;
    if (type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
    {
        // The renderer may have been given another mesh since the last resolve, so the mesh it
        // draws now is compared with the table's.
        const Mesh* drawn = RendererMesh(*this);
        if (drawn == nullptr || drawn != resolvedMesh)
        {
            resolvedMesh = nullptr;
            meshBounds = AABB::zero;
            ResolveMesh();
            resolved = true;
        }
    }
    // Retries the types that take their mesh directly. The flag keeps a renderer type that has
    // just failed from being resolved twice.
    if (!resolved && resolvedMesh == nullptr)
        ResolveMesh();
    if (resolvedMesh == nullptr)
        return;
    heldGeometry = resolvedMesh->AcquireSharedMeshData();
    UpdateMeshColors();
    SkinnedMeshRenderer* skinned = ShapeSkinnedRenderer(*this);
    if (skinned == nullptr)
        return;
    // Released before the pointer is overwritten, or the earlier snapshot would be lost.
    SkinJobRecord::Release(skinningSnapshot);
    skinningSnapshot = SkinnedMeshRenderer::CreateSkinningSnapshot(*skinned, worldToLocal);
    // Bone indices the pose cannot answer must not index its matrices.
    if (skinningSnapshot != nullptr && !MeshShapeSkinningFits(*skinningSnapshot, *heldGeometry))
    {
        // Both holds go back first; the null mesh then makes the rebuild empty the table, so
        // nothing is emitted from this pose.
        ReleaseMeshData();
        resolvedMesh = nullptr;
        RebuildTriangleTable();
    }
}

void ShapeModule::ReleaseMeshData()
{
    if (heldGeometry != nullptr)
        heldGeometry->Release();
    // Null lets the next PrepareMeshData proceed and keeps a repeated call from releasing the
    // geometry twice.
    heldGeometry = nullptr;
    SkinJobRecord::Release(skinningSnapshot);
    skinningSnapshot = nullptr;
}

bool ShapeModule::CanEmitFromMesh() const
{
    // The table's indices were checked against meshTableVertexCount vertices, so held geometry
    // with fewer is refused: a table built for 100 vertices does not run on 80.
    return resolvedMesh != nullptr && heldGeometry != nullptr && !meshTriangles.empty() && heldGeometry->GetVertexCount() >= meshTableVertexCount;
}
