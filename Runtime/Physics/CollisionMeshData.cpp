/*
 * Gathers the positions and triangles of a mesh into the compact 16-bit form that collision
 * cooking takes. ExtractCollisionMeshData copies the vertices, turns each sub-mesh into a triangle
 * list, checks every index and finally calls WeldVertices. That order matters, because welding
 * uses the indices to look up its remap table without checking them again. Each failure except
 * that of an empty mesh is logged with a description of the mesh, and the data may then be half
 * filled, so callers must drop them.
 */
#include "Runtime/Physics/CollisionMeshData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"

namespace
{
// As a count this leaves 65534 as the highest index after welding.
constexpr uint32_t kMaxCollisionVertices = 65535;

// Reads the float's bit pattern through memcpy, which avoids the undefined behaviour of a pointer
// cast.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void ReportMeshError(const Mesh& mesh, const char* message)
{
    const core::string text = core::string(message) + " " + CollisionMeshDescription(mesh);
    ErrorStringObject(text.c_str(), mesh.GetInstanceID());
}
}

const char* TopologyName(int32_t topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return "Triangles";
        case kPrimitiveTriangleStrip: return "TriangleStrip";
        case kPrimitiveQuads: return "Quads";
        case kPrimitiveLines: return "Lines";
        case kPrimitiveLineStrip: return "LineStrip";
        case kPrimitivePoints: return "Points";
        default: return "Unknown type";
    }
}

// Separators are added only between parts that both have text, so an absent part leaves no stray
// comma or space.
core::string CollisionMeshDescription(const Mesh& mesh)
{
    // Meshes name no owner in this player, and it knows no asset paths.
    const core::string scenePath;
    const core::string assetPath = "Mesh asset path \"\"";
    const core::string name = core::string("Mesh name \"") + mesh.GetName() + "\"";
    core::string first = scenePath;
    if (!first.empty() && !assetPath.empty())
        first += ", ";
    first += assetPath;
    if (!first.empty() && !name.empty())
        first += " ";
    return first + name;
}

// Works in place with a chained hash table: heads holds the newest kept vertex of each bucket,
// next links to older ones, and -1 ends a chain. For positions A, B, A, C the remap becomes 0, 1,
// 0, 2, three positions stay, and a triangle index of 3 turns into 2. Every triangle index must be
// below the vertex count on entry.
bool WeldVertices(CollisionMeshData& data)
{
    const size_t count = data.positions.size();
    // A power of two not below the count, so that masking with tableSize - 1 picks the bucket: 5
    // vertices give 8 buckets. No vertices still give one.
    size_t tableSize = 1;
    while (tableSize < count)
        tableSize <<= 1;
    dynamic_array<int32_t> heads(tableSize, -1, kMemTempAlloc);
    dynamic_array<int32_t> next(kMemTempAlloc);
    next.resize_uninitialized(count);
    dynamic_array<uint32_t> remap(kMemTempAlloc);
    remap.resize_uninitialized(count);
    Vector3f* positions = data.positions.data();
    uint32_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f p = positions[i];
        // The mask drops the top bit, and with it the sign bits of all three floats, since any
        // multiple of 0x80000000 vanishes from the low 31 bits. So 0.0 and -0.0, which compare
        // equal below, also land in the same bucket and are welded.
        const uint32_t h = (Bits(p.x) + 11u * Bits(p.y) - 17u * Bits(p.z)) & 0x7fffffffu;
        const size_t bucket = (h ^ (h >> 12) ^ (h >> 22)) & (tableSize - 1);
        int32_t found = heads[bucket];
        while (found >= 0 && !(positions[found].x == p.x && positions[found].y == p.y && positions[found].z == p.z))
            found = next[static_cast<size_t>(found)];
        if (found >= 0)
        {
            remap[i] = static_cast<uint32_t>(found);
            continue;
        }
        // kept never exceeds i, so this overwrites only positions that have already been read.
        positions[kept] = p;
        remap[i] = kept;
        next[kept] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(kept);
        ++kept;
    }
    // The positions are compacted already: the caller drops the data.
    if (kept > kMaxCollisionVertices)
        return false;
    // Narrowing to 16 bits loses nothing here, because the kept count has passed the limit above.
    data.remap.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        data.remap[i] = static_cast<uint16_t>(remap[i]);
    // If nothing was merged, the remap is the identity and the triangles can stay as they are.
    if (kept < count)
    {
        data.positions.resize_uninitialized(kept);
        for (uint16_t& index : data.triangles)
            index = data.remap[index];
    }
    return true;
}

bool ExtractCollisionMeshData(const Mesh& mesh, CollisionMeshData& data)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetVertexData().HasData())
    {
        ReportMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    mesh.GetVertices(data.positions);
    for (size_t i = 0; i < data.positions.size(); ++i)
    {
        // Checked before welding, since a NaN never equals itself and such a vertex would never
        // merge.
        const Vector3f& p = data.positions[i];
        if (IsFinite(p))
            continue;
        char text[256];
        std::snprintf(text, sizeof(text), "Failed extracting collision mesh because vertex at index %i contains a non-finite value (%f, %f, %f).",
                      static_cast<int>(i), p.x, p.y, p.z);
        ReportMeshError(mesh, text);
        return false;
    }
    data.triangles.clear();
    for (int32_t n = 0; n < mesh.GetSubMeshCount(); ++n)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(n);
        const uint16_t* indices = mesh.GetSubMeshIndexPointer(n);
        const size_t bufferBytes = mesh.GetSharedMeshData().m_IndexBuffer.size();
        char text[512];
        // Indices running past the buffer count as none.
        if (indices == nullptr || static_cast<uint64_t>(subMesh.firstByte) + static_cast<uint64_t>(subMesh.indexCount) * 2u > bufferBytes)
        {
            std::snprintf(text, sizeof(text), "Failed getting triangles. Submesh %u has no indices.", static_cast<unsigned>(n));
            ReportMeshError(mesh, text);
            return false;
        }
        if (subMesh.topology == kPrimitiveTriangles)
        {
            // Leftover indices that make no full triangle are cut: of 8 indices, 8 % 3 = 2 are
            // dropped and 6 are copied.
            data.triangles.insert(data.triangles.end(), indices, indices + subMesh.indexCount - subMesh.indexCount % 3);
            continue;
        }
        if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            // Kept as an offset, not a pointer, because the resize may move the array. The space
            // is sized by the counted triangles first and then filled in place.
            const size_t first = data.triangles.size();
            data.triangles.resize_uninitialized(first + CountStripTriangles(indices, subMesh.indexCount) * 3);
            StripToTriangles(indices, subMesh.indexCount, data.triangles.data() + first);
            continue;
        }
        std::snprintf(text, sizeof(text), "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".",
                      static_cast<unsigned>(n), TopologyName(subMesh.topology), "TriangleStrip", "Triangles");
        core::string message = text;
        if (subMesh.topology == kPrimitiveQuads)
            message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
        ReportMeshError(mesh, message.c_str());
        return false;
    }
    // Run over all sub-meshes together once the lists are complete. WeldVertices relies on it when
    // it indexes the remap table.
    for (uint16_t index : data.triangles)
    {
        if (index >= data.positions.size())
        {
            ReportMeshError(mesh, "Failed getting triangles. A triangle index is not below the vertex count.");
            return false;
        }
    }
    if (!WeldVertices(data))
    {
        ReportMeshError(mesh, "Failed extracting collision mesh because it has more than 65535 distinct vertex positions.");
        return false;
    }
    return true;
}
