/*
 * Generates solids as plain vertex and index arrays and copies them into an engine mesh. Each
 * generator returns its own MeshGeometry, growing the three vertex arrays through Add, so they
 * stay equal in length, and appending index triples in front-face order. The cube, the pyramid and
 * the lathe give each flat face vertices of its own, while the sphere shares vertices between
 * neighbouring triangles. FillMesh comes last and passes one vertex count for all three arrays, so
 * it depends on that equal length.
 */
#include "Tools/Content/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "Runtime/Graphics/Geometry/Mesh.h"

namespace
{
constexpr float kTwoPi = 6.28318530718f;
}

// Returns the index of the new vertex, which callers use as the base of their triangle indices.
int32_t MeshGeometry::Add(const Vector3f& position, const Vector3f& normal, const Vector2f& texCoord)
{
    positions.push_back(position);
    normals.push_back(normal);
    uv.push_back(texCoord);
    return static_cast<int32_t>(positions.size() - 1);
}

void MeshGeometry::AddFlatTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector2f& ta, const Vector2f& tb,
                                   const Vector2f& tc)
{
    const Vector3f face = Cross(b - a, c - a);
    const float length = Magnitude(face);
    // The cross product's length is twice the triangle's area. Near zero there is no usable normal
    // and the division below would blow up, so the triangle adds neither vertices nor indices.
    if (length < 1e-9f)
        return;
    const Vector3f normal = face / length;
    const int32_t first = Add(a, normal, ta);
    Add(b, normal, tb);
    Add(c, normal, tc);
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

void MeshGeometry::AddFlatQuad(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d)
{
    AddFlatTriangle(a, b, c, {0, 0}, {1, 0}, {1, 1});
    AddFlatTriangle(a, c, d, {0, 0}, {1, 1}, {0, 1});
}

MeshGeometry CubeGeometry()
{
    MeshGeometry g;
    const Vector3f normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (const Vector3f& n : normals)
    {
        // Two axes across the face, so that right x up points along n.
        const Vector3f up = std::fabs(n.y) > 0.5f ? Vector3f(0, 0, n.y) : Vector3f(0, 1, 0);
        // For n = (0, 0, -1), up is (0, 1, 0) and right comes out as (-1, 0, 0), so the corners 0,
        // 1, 2 wind clockwise seen from outside.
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

MeshGeometry PyramidGeometry()
{
    MeshGeometry g;
    const Vector3f base[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    const Vector3f apex(0, 0.5f, 0);
    for (int i = 0; i < 4; ++i)
        g.Add(base[i], Vector3f(0, -1, 0), Vector2f(base[i].x + 0.5f, base[i].z + 0.5f));
    // The base corners run so that this order faces down: the edges (1, 0, 0) and (1, 0, 1) cross
    // to (0, -1, 0).
    g.triangles.insert(g.triangles.end(), {0, 1, 2, 0, 2, 3});
    // The apex goes second to make each side face out; the modulo closes the ring from corner 3
    // back to corner 0.
    for (int i = 0; i < 4; ++i)
        g.AddFlatTriangle(base[i], apex, base[(i + 1) % 4], {0, 0}, {0.5f, 1}, {1, 0});
    return g;
}

MeshGeometry SphereGeometry(int subdivisions)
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
        // Midpoints by edge, smaller index first, so the two triangles that share an edge get one
        // vertex. The map lasts one pass, because the next pass works on new, shorter edges.
        std::map<std::pair<int32_t, int32_t>, int32_t> middles;
        auto middle = [&](int32_t a, int32_t b) {
            const std::pair<int32_t, int32_t> key(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            const Vector3f& p = points[static_cast<size_t>(a)];
            const Vector3f& q = points[static_cast<size_t>(b)];
            // The sum is worked out before the array grows, so p and q are not read after
            // push_back may have moved the points.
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
            // Three corner triangles and the middle one, all wound like the parent. Two passes
            // take 20 triangles to 80 and then 320, and 12 points to 42 and then 162.
            split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(split);
    }
    MeshGeometry g;
    for (const Vector3f& n : points)
    {
        // The angle from -pi to pi maps to u from 0 to 1, and the latitude from -pi/2 to pi/2 maps
        // to v from 0 to 1.
        const float u = 0.5f + std::atan2(n.z, n.x) / kTwoPi;
        const float v = 0.5f + std::asin(n.y) / (kTwoPi / 2.0f);
        g.Add(n * 0.5f, n, Vector2f(u, v));
    }
    g.triangles = faces;
    return g;
}

MeshGeometry LatheGeometry(const std::vector<Vector2f>& profile, int segments)
{
    MeshGeometry g;
    const auto at = [&](size_t i, int s) {
        // The modulo puts the last column exactly on the first: with 8 segments, s = 8 gives angle
        // 0, not a rounded full turn that would leave a crack.
        const float angle = kTwoPi * static_cast<float>(s % segments) / static_cast<float>(segments);
        return Vector3f(profile[i].x * std::cos(angle), profile[i].y, profile[i].x * std::sin(angle));
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
    {
        for (int s = 0; s < segments; ++s)
        {
            // Going up the profile and round the axis, this order faces out.
            const Vector3f a = at(i, s), b = at(i + 1, s), c = at(i + 1, s + 1), d = at(i, s + 1);
            // At a pole two of the four corners coincide, so one of these triangles has no area
            // and AddFlatTriangle drops it.
            g.AddFlatTriangle(a, b, c);
            g.AddFlatTriangle(a, c, d);
        }
    }
    return g;
}

void FillMesh(const MeshGeometry& geometry, const char* name, Mesh& mesh)
{
    mesh.SetName(name);
    const uint32_t count = static_cast<uint32_t>(geometry.positions.size());
    mesh.SetVertices(geometry.positions.data(), count);
    mesh.SetNormals(geometry.normals.data(), count);
    // The coordinates are read as a run of floats, two per vertex. Taking uv[0] means the geometry
    // must hold at least one vertex.
    mesh.SetUv(0, &geometry.uv[0].x, 2, count);
    mesh.SetTriangles(geometry.triangles.data(), static_cast<uint32_t>(geometry.triangles.size()), 0, kPrimitiveTriangles, true);
    mesh.RecalculateBounds(true);
}
