/*
 * Checks the game's generated meshes as plain geometry: whether solids are closed, wind outwards,
 * have matching unit normals and keep their size, and whether flat shapes face the camera. The
 * helpers read triangles through Corner, and Weld rounds positions to integer keys so that
 * separate vertices at one point compare equal. The closed check belongs before the volume, since
 * a signed volume only says something about a closed surface. Named shapes also have tests of
 * their own for direction, roundness and variety.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Tools/Content/GameMeshes.h"
#include "Tools/Content/MeshWriter.h"

namespace game_meshes_tests
{
using Key = std::tuple<long, long, long>;

// Positions welded to a grid of 1e-4, so the corners of flat-shaded
// triangles that share a point meet.
Key Weld(const Vector3f& p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// t is the place of the triangle's first index in the list, a multiple of 3 and not the triangle's
// number; k is 0, 1 or 2.
Vector3f Corner(const MeshGeometry& g, size_t t, int k) { return g.positions[static_cast<size_t>(g.triangles[t + static_cast<size_t>(k)])]; }

// Every edge of a closed surface with one winding is walked once each way.
bool IsClosedWithOneWinding(const MeshGeometry& g)
{
    // A multiset keeps repeated edges, so an edge walked twice the same way shows as a count of 2.
    std::multiset<std::pair<Key, Key>> edges;
    for (size_t t = 0; t < g.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            edges.insert({Weld(Corner(g, t, k)), Weld(Corner(g, t, (k + 1) % 3))});
    // For an edge from A to B there must be exactly one A to B and one B to A. A hole leaves an
    // edge without its reverse, and a flipped triangle walks its edges the same way as its
    // neighbours. A mesh without triangles passes, so callers that need a real surface must check
    // for that themselves.
    for (const auto& edge : edges)
        if (edges.count(edge) != 1 || edges.count({edge.second, edge.first}) != 1)
            return false;
    return true;
}

// Positive when the faces wind outwards (front faces clockwise seen from outside).
float SignedVolume(const MeshGeometry& g)
{
    float volume = 0.0f;
    // Adds the signed volume of the tetrahedron between the triangle and the origin. Over a closed
    // surface the parts outside the solid cancel, so the sum does not depend on where the origin
    // lies.
    for (size_t t = 0; t < g.triangles.size(); t += 3)
        volume += Dot(Corner(g, t, 0), Cross(Corner(g, t, 1) - Corner(g, t, 0), Corner(g, t, 2) - Corner(g, t, 0))) / 6.0f;
    return volume;
}

Vector3f Extent(const MeshGeometry& g)
{
    // The bounds start inside out, so the first point sets both of them. Without points the result
    // stays negative, at about -2e9 on each axis.
    Vector3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const Vector3f& p : g.positions)
    {
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return high - low;
}

TEST(GameMeshes, EverySolidIsClosedFacesOutAndHasItsSize)
{
    struct Case
    {
        const char* name;
        Vector3f size;  // of the bounds, within 0.02 (rocks: within their jitter)
        float tolerance;
    };
    // The tolerance applies to each axis of the bounds: a large rock may measure from 1.55 to
    // 2.45, while the box, at 0, must be exact.
    const Case cases[] = {
        {"Ship", {1.0f, 0.2f, 1.15f}, 0.02f},   {"RockLarge", {2.0f, 2.0f, 2.0f}, 0.45f}, {"RockMedium", {1.2f, 1.2f, 1.2f}, 0.27f},
        {"RockSmall", {0.7f, 0.7f, 0.7f}, 0.16f}, {"Bullet", {0.16f, 0.16f, 0.46f}, 0.02f}, {"Saucer", {1.2f, 0.42f, 1.2f}, 0.02f},
        {"Gem", {0.7f, 0.75f, 0.61f}, 0.02f},    {"Box", {1, 1, 1}, 0.0f},                 {"Sphere", {1, 1, 1}, 0.02f},
        {"Dot", {1, 1, 1}, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MeshGeometry g = GameMeshGeometry(c.name);
        ASSERT_FALSE(g.triangles.empty());
        ASSERT_EQ(g.normals.size(), g.positions.size());
        ASSERT_EQ(g.uv.size(), g.positions.size());
        // Indices are checked before Corner uses them. The cast turns a negative index into a huge
        // number, so that fails here too.
        for (int32_t index : g.triangles)
            ASSERT_LT(static_cast<size_t>(index), g.positions.size());
        EXPECT_TRUE(IsClosedWithOneWinding(g));
        EXPECT_GT(SignedVolume(g), 0.0f);
        // The stored normals agree with the winding and are unit long.
        for (size_t t = 0; t < g.triangles.size(); t += 3)
        {
            const Vector3f face = Normalize(Cross(Corner(g, t, 1) - Corner(g, t, 0), Corner(g, t, 2) - Corner(g, t, 0)));
            for (int k = 0; k < 3; ++k)
            {
                const Vector3f& n = g.normals[static_cast<size_t>(g.triangles[t + static_cast<size_t>(k)])];
                EXPECT_NEAR(Magnitude(n), 1.0f, 1e-4f);
                // Above 0.5 means within 60 degrees of the face. Smoothly shaded shapes have
                // normals that lean away from their flat triangles, so an exact match cannot be
                // asked for.
                EXPECT_GT(Dot(n, face), 0.5f) << "triangle " << t / 3;
            }
        }
        const Vector3f size = Extent(g);
        EXPECT_NEAR(size.x, c.size.x, c.tolerance);
        EXPECT_NEAR(size.y, c.size.y, c.tolerance);
        EXPECT_NEAR(size.z, c.size.z, c.tolerance);
    }
}

TEST(GameMeshes, TheFlatShapesFaceACameraLookingAlongZ)
{
    for (const char* name : {"Quad", "Arrow"})
    {
        SCOPED_TRACE(name);
        const MeshGeometry g = GameMeshGeometry(name);
        ASSERT_FALSE(g.triangles.empty());
        for (size_t t = 0; t < g.triangles.size(); t += 3)
        {
            const Vector3f face = Normalize(Cross(Corner(g, t, 1) - Corner(g, t, 0), Corner(g, t, 2) - Corner(g, t, 0)));
            // Flat shapes are open, so the closed and volume checks do not apply; the direction of
            // the faces is tested instead. A camera looking along +z sees the faces that point to
            // -z.
            EXPECT_NEAR(face.z, -1.0f, 1e-5f) << "triangle " << t / 3;
        }
        for (const Vector3f& n : g.normals)
            EXPECT_EQ(n.z, -1.0f);
    }
    // The quad's texture spans it once, upright.
    const MeshGeometry quad = GameMeshGeometry("Quad");
    for (size_t i = 0; i < quad.positions.size(); ++i)
    {
        // The quad reaches from -0.5 to 0.5, so the corner at -0.5 gets 0 and the one at 0.5 gets
        // 1. The sums are exact in floating point, hence the plain equality.
        EXPECT_EQ(quad.uv[i].x, quad.positions[i].x + 0.5f);
        EXPECT_EQ(quad.uv[i].y, quad.positions[i].y + 0.5f);
    }
}

// The stars' dot: few enough corners for the two hundred stars to share
// draws, and still round to well under a pixel at the three pixels a star
// is across (the middle of every edge within 6 % of the radius).
TEST(GameMeshes, TheDotBatchesAndStaysRound)
{
    const MeshGeometry dot = GameMeshGeometry("Dot");
    ASSERT_FALSE(dot.triangles.empty());
    // The vertex limit is the renderer's own constant for dynamic batching; a dot above it could
    // not share draws.
    EXPECT_LE(dot.positions.size(), kDynamicBatchMaxMeshVertices);
    // Index counts are compared: the dot must have less than an eighth of the sphere's.
    EXPECT_LT(dot.triangles.size() * 8, GameMeshGeometry("Sphere").triangles.size());
    for (const Vector3f& p : dot.positions)
        EXPECT_NEAR(Magnitude(p), 0.5f, 1e-5f);
    // The corners lie on a radius of 0.5, so the middle of an edge is where the shape cuts in
    // deepest along its edges. 0.47 is 94 % of that radius.
    for (size_t t = 0; t < dot.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(Magnitude((Corner(dot, t, k) + Corner(dot, t, (k + 1) % 3)) * 0.5f), 0.47f) << "triangle " << t / 3;
}

TEST(GameMeshes, TheShipAndTheBulletPointAlongZAndEachRockHasItsOwnShape)
{
    const MeshGeometry ship = GameMeshGeometry("Ship");
    float nose = -1e9f;
    for (const Vector3f& p : ship.positions)
        nose = std::max(nose, p.z);
    // The nose is at 0.7 while the whole ship is about 1.15 long, so the origin lies within the
    // hull and the longer part points along +z.
    EXPECT_FLOAT_EQ(nose, 0.7f);
    const Vector3f bullet = Extent(GameMeshGeometry("Bullet"));
    EXPECT_GT(bullet.z, 2.5f * bullet.x);

    // Made twice, the same numbers; scaled to one size, the rocks still differ.
    const MeshGeometry large = GameMeshGeometry("RockLarge");
    const MeshGeometry again = GameMeshGeometry("RockLarge");
    EXPECT_EQ(large.positions.size(), again.positions.size());
    for (size_t i = 0; i < large.positions.size(); ++i)
        EXPECT_EQ(Weld(large.positions[i]), Weld(again.positions[i]));
    const MeshGeometry small = GameMeshGeometry("RockSmall");
    // The same vertex count is needed before the two rocks can be compared point by point.
    ASSERT_EQ(small.positions.size(), large.positions.size());
    size_t different = 0;
    // 0.35 is the ratio of the rocks' nominal sizes, 0.7 to 2.0, so the small rock is scaled up to
    // the large one first. Welding keeps rounding noise from counting as a difference.
    for (size_t i = 0; i < large.positions.size(); ++i)
        different += Weld(small.positions[i] * (1.0f / 0.35f)) != Weld(large.positions[i]) ? 1 : 0;
    // More than half of the points must differ, so a rock that is just a scaled copy fails.
    EXPECT_GT(different, large.positions.size() / 2);

    // A name that has no mesh gives empty geometry.
    EXPECT_TRUE(GameMeshGeometry("Comet").positions.empty());
}

TEST(GameMeshes, TheBuiltinPyramidsNormalsPointOut)
{
    const MeshGeometry pyramid = PyramidGeometry();
    EXPECT_TRUE(IsClosedWithOneWinding(pyramid));
    // The position serves as the outward direction, which works for a convex solid with the origin
    // inside it: a normal that points inwards would give a negative product.
    for (size_t i = 0; i < pyramid.positions.size(); ++i)
        EXPECT_GT(Dot(pyramid.normals[i], pyramid.positions[i]), 0.0f) << i;
}
} // namespace game_meshes_tests
