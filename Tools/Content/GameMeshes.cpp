#include "Tools/Content/GameMeshes.h"

#include <cstdint>

#include "Runtime/Graphics/Geometry/Mesh.h"

namespace
{
// The dart: a top and a bottom point over an outline of nose, right wing,
// tail notch and left wing, walked so that the top faces wind outwards.
MeshGeometry Ship()
{
    const Vector3f outline[4] = {{0, 0, 0.7f}, {0.5f, 0, -0.45f}, {0, 0, -0.2f}, {-0.5f, 0, -0.45f}};
    const Vector3f top(0, 0.12f, 0), bottom(0, -0.08f, 0);
    MeshGeometry g;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = outline[i];
        const Vector3f& b = outline[(i + 1) % 4];
        g.AddFlatTriangle(top, a, b);
        g.AddFlatTriangle(bottom, b, a);
    }
    return g;
}

// A stable hash of a vertex index and a seed, as a fraction in [0, 1).
float Jitter(uint32_t index, uint32_t seed)
{
    uint32_t h = index * 2654435761u ^ seed * 2246822519u;
    h ^= h >> 15;
    h *= 2246822507u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

// The once-subdivided icosphere with each corner pushed in or out by up to
// a fifth, then every triangle flat, so the facets read as a rock.
MeshGeometry Rock(float radius, uint32_t seed)
{
    const MeshGeometry sphere = SphereGeometry(1);
    std::vector<Vector3f> corners(sphere.positions.size());
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = sphere.normals[i] * (radius * (0.8f + 0.3f * Jitter(static_cast<uint32_t>(i), seed)));
    MeshGeometry g;
    for (size_t t = 0; t < sphere.triangles.size(); t += 3)
        g.AddFlatTriangle(corners[static_cast<size_t>(sphere.triangles[t])], corners[static_cast<size_t>(sphere.triangles[t + 1])],
                          corners[static_cast<size_t>(sphere.triangles[t + 2])]);
    return g;
}

// Turns the geometry a quarter about x, so what stood on y points along +z.
MeshGeometry TurnYToZ(MeshGeometry g)
{
    for (Vector3f& p : g.positions)
        p = Vector3f(p.x, -p.z, p.y);
    for (Vector3f& n : g.normals)
        n = Vector3f(n.x, -n.z, n.y);
    return g;
}

MeshGeometry Bullet()
{
    constexpr float r = 0.08f, half = 0.15f;
    const std::vector<Vector2f> profile = {{0, -half - r},        {r * 0.5f, -half - r * 0.866f}, {r * 0.866f, -half - r * 0.5f},
                                           {r, -half},            {r, half},                      {r * 0.866f, half + r * 0.5f},
                                           {r * 0.5f, half + r * 0.866f}, {0, half + r}};
    return TurnYToZ(LatheGeometry(profile, 8));
}

MeshGeometry Saucer()
{
    return LatheGeometry({{0, -0.12f}, {0.35f, -0.12f}, {0.6f, 0}, {0.35f, 0.1f}, {0.2f, 0.25f}, {0, 0.3f}}, 16);
}

MeshGeometry Gem() { return LatheGeometry({{0, -0.5f}, {0.35f, 0.05f}, {0.2f, 0.25f}, {0, 0.25f}}, 6); }

// Four shared corners in the xy plane; its one face looks along -z.
MeshGeometry Quad()
{
    MeshGeometry g;
    const Vector3f towardsCamera(0, 0, -1);
    g.Add({-0.5f, -0.5f, 0}, towardsCamera, {0, 0});
    g.Add({-0.5f, 0.5f, 0}, towardsCamera, {0, 1});
    g.Add({0.5f, 0.5f, 0}, towardsCamera, {1, 1});
    g.Add({0.5f, -0.5f, 0}, towardsCamera, {1, 0});
    g.triangles = {0, 1, 2, 0, 2, 3};
    return g;
}

// A shaft and a head in the xy plane from y = -0.5 to the tip at 0.5, each
// face wound to look along -z as the quad's.
MeshGeometry Arrow()
{
    MeshGeometry g;
    g.AddFlatQuad({-0.12f, -0.5f, 0}, {-0.12f, 0.1f, 0}, {0.12f, 0.1f, 0}, {0.12f, -0.5f, 0});
    g.AddFlatTriangle({-0.35f, 0.1f, 0}, {0, 0.5f, 0}, {0.35f, 0.1f, 0});
    return g;
}
} // namespace

const std::vector<std::string>& GameMeshNames()
{
    static const std::vector<std::string> names = {"Ship", "RockLarge", "RockMedium", "RockSmall", "Bullet", "Saucer",
                                                   "Gem",  "Box",       "Quad",       "Arrow",     "Sphere",
                                                   "Dot"};
    return names;
}

MeshGeometry GameMeshGeometry(const std::string& name)
{
    if (name == "Ship")
        return Ship();
    if (name == "RockLarge")
        return Rock(1.0f, 11u);
    if (name == "RockMedium")
        return Rock(0.6f, 23u);
    if (name == "RockSmall")
        return Rock(0.35f, 37u);
    if (name == "Bullet")
        return Bullet();
    if (name == "Saucer")
        return Saucer();
    if (name == "Gem")
        return Gem();
    if (name == "Box")
        return CubeGeometry();
    if (name == "Quad")
        return Quad();
    if (name == "Arrow")
        return Arrow();
    if (name == "Sphere")
        return SphereGeometry(3);
    if (name == "Dot")
        return SphereGeometry(1);
    return {};
}

bool BuildGameMesh(const std::string& name, Mesh& mesh)
{
    const MeshGeometry geometry = GameMeshGeometry(name);
    if (geometry.positions.empty())
        return false;
    FillMesh(geometry, name.c_str(), mesh);
    return true;
}
