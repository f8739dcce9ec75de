#include "Tools/Content/MeshWriter.h"

#include <cmath>
#include <map>
#include <utility>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Tools/Content/BuiltinFontWriter.h"
#include "Tools/Content/BuiltinScriptsWriter.h"
#include "Tools/Content/BuiltinShadersWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
struct Geometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;

    void Add(const Vector3f& p, const Vector3f& n, const Vector2f& t)
    {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
    }
};

// Each face a quad of four vertices, wound clockwise seen from outside.
Geometry Cube()
{
    Geometry g;
    const Vector3f normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (const Vector3f& n : normals)
    {
        // Two axes across the face, so that right x up points along n.
        const Vector3f up = std::fabs(n.y) > 0.5f ? Vector3f(0, 0, n.y) : Vector3f(0, 1, 0);
        const Vector3f right = Cross(up, n);
        const int32_t base = static_cast<int32_t>(g.positions.size());
        const Vector2f corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vector2f& c : corners)
        {
            const float u = c.x - 0.5f, v = c.y - 0.5f;
            g.Add(n * 0.5f + right * u + up * v, n, c);
        }
        g.triangles.insert(g.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return g;
}

Geometry Pyramid()
{
    Geometry g;
    const Vector3f base[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    const Vector3f apex(0, 0.5f, 0);
    for (int i = 0; i < 4; ++i)
        g.Add(base[i], Vector3f(0, -1, 0), Vector2f(base[i].x + 0.5f, base[i].z + 0.5f));
    g.triangles.insert(g.triangles.end(), {0, 1, 2, 0, 2, 3});
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = base[i];
        const Vector3f& b = base[(i + 1) % 4];
        const Vector3f n = Normalize(Cross(b - a, apex - a));
        const int32_t first = static_cast<int32_t>(g.positions.size());
        g.Add(a, n, Vector2f(0, 0));
        g.Add(apex, n, Vector2f(0.5f, 1));
        g.Add(b, n, Vector2f(1, 0));
        g.triangles.insert(g.triangles.end(), {first, first + 1, first + 2});
    }
    return g;
}

// Shared vertices on the sphere of radius 0.5, each subdivision splitting
// every triangle into four.
Geometry Sphere(int subdivisions)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3f> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                    {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3f& p : points)
        p = Normalize(p);
    std::vector<int32_t> faces = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                                  3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int s = 0; s < subdivisions; ++s)
    {
        std::map<std::pair<int32_t, int32_t>, int32_t> middles;
        auto middle = [&](int32_t a, int32_t b) {
            const std::pair<int32_t, int32_t> key(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            const Vector3f& p = points[static_cast<size_t>(a)];
            const Vector3f& q = points[static_cast<size_t>(b)];
            points.push_back(Normalize(p + q));
            const int32_t index = static_cast<int32_t>(points.size() - 1);
            middles.emplace(key, index);
            return index;
        };
        std::vector<int32_t> split;
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const int32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const int32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(split);
    }
    Geometry g;
    for (const Vector3f& n : points)
    {
        const float u = 0.5f + std::atan2(n.z, n.x) / (2.0f * 3.14159265f);
        const float v = 0.5f + std::asin(n.y) / 3.14159265f;
        g.Add(n * 0.5f, n, Vector2f(u, v));
    }
    // The faces above wind clockwise seen from outside.
    g.triangles = faces;
    return g;
}
} // namespace

const std::vector<std::string>& BuiltinMeshNames()
{
    static const std::vector<std::string> names = {"Cube.fbx", "icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
    return names;
}

bool BuildBuiltinMesh(const std::string& name, Mesh& mesh)
{
    Geometry g;
    if (name == "Cube.fbx")
        g = Cube();
    else if (name == "icosahedron.fbx")
        g = Sphere(0);
    else if (name == "icosphere.fbx")
        g = Sphere(2);
    else if (name == "pyramid.fbx")
        g = Pyramid();
    else
        return false;
    mesh.SetName(name.c_str());
    const uint32_t count = static_cast<uint32_t>(g.positions.size());
    mesh.SetVertices(g.positions.data(), count);
    mesh.SetNormals(g.normals.data(), count);
    mesh.SetUv(0, &g.uv[0].x, 2, count);
    mesh.SetTriangles(g.triangles.data(), static_cast<uint32_t>(g.triangles.size()), 0, kPrimitiveTriangles, true);
    mesh.RecalculateBounds(true);
    return true;
}

int64_t BuiltinMeshPathID(const std::string& name)
{
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        if (row.type == &NativeType::Mesh && name == row.name)
            return row.localFileID;
    return 0;
}

bool AddMesh(SerializedFileWriter& writer, int64_t pathID, Mesh& mesh, int compressionLevel)
{
    if (compressionLevel < 0 || compressionLevel > 3)
        return false;
    mesh.SetMeshCompression(static_cast<uint8_t>(compressionLevel));
    writer.AddObject(pathID, mesh);
    return true;
}

bool WriteBuiltinResources(const std::string& path, std::string& error)
{
    SerializedFileWriter writer;
    std::vector<Mesh*> meshes;
    for (const std::string& name : BuiltinMeshNames())
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        meshes.push_back(mesh);
        BuildBuiltinMesh(name, *mesh);
        AddMesh(writer, BuiltinMeshPathID(name), *mesh, 0);
    }
    std::vector<Object*> scripts;
    AddBuiltinScripts(writer, scripts);
    std::vector<Object*> font;
    const bool added = AddBuiltinShaders(writer, error) && AddBuiltinFont(writer, font, error);
    const bool written = added && writer.WriteFile(path);
    for (Mesh* mesh : meshes)
        Object::DestroyObjectImmediately(mesh);
    for (Object* script : scripts)
        Object::DestroyObjectImmediately(script);
    for (auto it = font.rbegin(); it != font.rend(); ++it)
        Object::DestroyObjectImmediately(*it);
    if (added && !written)
        error = "cannot write " + path;
    return written;
}
