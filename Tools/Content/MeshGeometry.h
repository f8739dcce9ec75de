#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

class Mesh;

// Triangle geometry the content builder makes meshes from: positions,
// normals and texture coordinates per vertex, one triangle list. A front
// face winds clockwise seen from outside (the engine's frame is
// left-handed), so Cross(b - a, c - a) of its corners points out.
struct MeshGeometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<int32_t> triangles;

    int32_t Add(const Vector3f& position, const Vector3f& normal, const Vector2f& texCoord);
    // A flat-shaded triangle of its own three vertices, corners in front-face
    // order; one of no area is left out.
    void AddFlatTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector2f& ta = {0, 0},
                         const Vector2f& tb = {1, 0}, const Vector2f& tc = {0, 1});
    // Two flat triangles (a, b, c) and (a, c, d).
    void AddFlatQuad(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d);
};

// A unit cube centred on the origin, four vertices per face.
MeshGeometry CubeGeometry();
// A unit square base at y = -0.5 and its apex at y = 0.5, flat-shaded.
MeshGeometry PyramidGeometry();
// The icosahedron on the sphere of radius 0.5, each subdivision splitting
// every triangle into four; shared, smooth vertices.
MeshGeometry SphereGeometry(int subdivisions);
// A solid of revolution about the y axis, flat-shaded: profile points
// (x = radius, y = height) from the bottom up, each ring of the given
// number of segments. A point of radius 0 is a pole.
MeshGeometry LatheGeometry(const std::vector<Vector2f>& profile, int segments);

// The geometry into the mesh, its bounds recalculated.
void FillMesh(const MeshGeometry& geometry, const char* name, Mesh& mesh);
