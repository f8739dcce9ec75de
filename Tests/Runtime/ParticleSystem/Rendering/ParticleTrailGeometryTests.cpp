/*
 * Builds trail ribbons for a small hand-made scene and checks the raw vertices: texture
 * coordinates, widths, a dead particle's ribbon, the lit layout and the reservation limit. Each
 * test makes its own TrailScene, changes settings of its trail, job or buffer where needed, calls
 * Generate and, where it looks at vertices, reads them back as floats through Vertex. Generate has
 * to run first because it sizes and fills the bytes that Vertex, U and V read. The trail settings
 * must not change between the two, since both take the stride from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometry.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_trail_geometry_tests
{
struct EnabledTrail : TrailModule
{
    EnabledTrail() { enabled = true; }
};

// Particle 0 with its head at (0, 0, -5) and points at x = 1 (newest) and
// x = 3; particle 1 with no point. Camera space is world space.
struct TrailScene
{
    ParticleBuffer buffer;
    ParticleTrailJobData job;
    EnabledTrail trail;
    std::vector<uint8_t> vertices;

    TrailScene()
    {
        buffer.Reserve(32);
        buffer.Resize(2);
        for (size_t p = 0; p < 2; ++p)
        {
            buffer.position[0][p] = 0.0f;
            buffer.position[1][p] = 0.0f;
            buffer.position[2][p] = -5.0f;
            buffer.size[0][p] = 3.0f;
            buffer.age[p] = 50.0f;
            buffer.randomSeed[p] = 77u;
        }
        buffer.EnableTrails();
        // Points are pushed oldest first: the last one pushed, at x = 1, is the newest and so the
        // head's neighbour in the ribbon.
        buffer.trails.Push(0, Vector4f(3.0f, 0.0f, -5.0f, 0.0f));
        buffer.trails.Push(0, Vector4f(1.0f, 0.0f, -5.0f, 0.1f));
        job.pointMatrix = job.outputMatrix = job.systemMatrix = Matrix4x4f::identity;
    }

    // Answers the number of vertices written, not bytes. The default of 64 is well above the 8
    // that this scene needs.
    size_t Generate(size_t reserved = 64)
    {
        vertices.assign(reserved * GetParticleTrailStride(trail), 0);
        return GenerateParticleTrailVertices(vertices.data(), reserved, job, trail, buffer, nullptr);
    }
    const float* Vertex(size_t i) const { return reinterpret_cast<const float*>(vertices.data() + i * GetParticleTrailStride(trail)); }
    // Floats 4 and 5 hold U and V in the 24-byte vertex only; with lighting data float 5 is the
    // normal's z.
    float U(size_t i) const { return Vertex(i)[4]; }
    float V(size_t i) const { return Vertex(i)[5]; }
};

TEST(ParticleTrailGeometry, TextureModesRunUAlongTheRibbon)
{
    struct Case
    {
        int32_t mode;
        float u[3];
    };
    // The positions lie 0, 1 and 3 along the ribbon. Mode 1 gives that distance and mode 0 divides
    // it by the total of 3; mode 3 counts positions and mode 2 divides the count by 2, so the
    // middle one gets 0.5. Mode 7 comes out like mode 0.
    const Case cases[] = {{1, {0.0f, 1.0f, 3.0f}}, {0, {0.0f, 1.0f / 3.0f, 1.0f}}, {3, {0.0f, 1.0f, 2.0f}}, {2, {0.0f, 0.5f, 1.0f}}, {7, {0.0f, 1.0f / 3.0f, 1.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        TrailScene scene;
        scene.trail.textureMode = c.mode;
        ASSERT_EQ(scene.Generate(), 8u) << "two per position and two repeated; the particle without points adds nothing";
        // Vertices: the head's (first repeated), the middle point's, the last point's (second repeated).
        const size_t first[3] = {0, 3, 5};
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_FLOAT_EQ(scene.U(first[j]), c.u[j]) << "point " << j;
            EXPECT_FLOAT_EQ(scene.U(first[j] + 1), c.u[j]);
        }
        EXPECT_EQ(scene.V(0), 1.0f);
        EXPECT_EQ(scene.V(1), 1.0f);
        EXPECT_EQ(scene.V(2), 0.0f);
        EXPECT_EQ(scene.V(3), 1.0f);
        EXPECT_EQ(scene.V(4), 0.0f);
        EXPECT_EQ(scene.V(7), 0.0f);
        EXPECT_EQ(std::memcmp(scene.Vertex(6), scene.Vertex(7), 24), 0) << "the last vertex is written twice";
    }
}

TEST(ParticleTrailGeometry, WidthsComeFromTheCurveTheScaleAndOnlyWithTheSwitchTheSize)
{
    TrailScene scene;
    scene.job.systemScale = Vector3f(8.0f, 1.0f, 1.0f); // cube root 2
    scene.trail.sizeAffectsWidth = false;
    ASSERT_EQ(scene.Generate(), 8u);
    // The head's two vertices lie across the ribbon (along y), 2 x 0.5 x 2 apart.
    EXPECT_NEAR(std::fabs(scene.Vertex(1)[1] - scene.Vertex(2)[1]), 2.0f, 1e-5f);
    EXPECT_NEAR(scene.Vertex(1)[0], 0.0f, 1e-5f);
    scene.trail.sizeAffectsWidth = true;
    ASSERT_EQ(scene.Generate(), 8u);
    EXPECT_NEAR(std::fabs(scene.Vertex(1)[1] - scene.Vertex(2)[1]), 6.0f, 1e-5f) << "times the size 3";
}

TEST(ParticleTrailGeometry, ADeadParticlesRibbonEndsAtItsLastPoint)
{
    TrailScene scene;
    // Ages are percentages of the lifetime, so 100.5 is past death. There are still 8 vertices,
    // but the first pair moves from the particle's x = 0 to x = 1.
    scene.buffer.age[0] = 100.5f;
    ASSERT_EQ(scene.Generate(), 8u);
    // The head's pair is centred on the newest point.
    EXPECT_NEAR(0.5f * (scene.Vertex(1)[0] + scene.Vertex(2)[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(0.5f * (scene.Vertex(1)[1] + scene.Vertex(2)[1]), 0.0f, 1e-5f);
}

TEST(ParticleTrailGeometry, LightingDataMakesFiftyTwoByteVerticesWithTheOutputsThirdColumnAsNormal)
{
    TrailScene scene;
    scene.trail.generateLightingData = true;
    EXPECT_EQ(GetParticleTrailStride(scene.trail), 52u);
    scene.job.outputMatrix.Get(2, 2) = 2.0f;
    ASSERT_EQ(scene.Generate(), 8u);
    EXPECT_EQ(scene.Vertex(0)[5], 2.0f);
    EXPECT_EQ(scene.Vertex(7)[12], 1.0f) << "tangent w";
    scene.trail.generateLightingData = false;
    EXPECT_EQ(GetParticleTrailStride(scene.trail), 24u);
}

TEST(ParticleTrailGeometry, ARibbonThatWouldPassTheReservationIsLeftOut)
{
    TrailScene scene;
    // Three positions take 2 x 3 + 2 = 8 vertices, so 7 drops the whole ribbon instead of cutting
    // it short, and 8 fits exactly.
    EXPECT_EQ(scene.Generate(7), 0u);
    EXPECT_EQ(scene.Generate(8), 8u);
}
} // namespace particle_trail_geometry_tests
