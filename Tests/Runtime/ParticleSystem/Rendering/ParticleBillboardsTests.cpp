/*
 * Checks particle billboard geometry against corner positions, texture coordinates and normals
 * worked out by hand, for view-facing, flat and stretched quads. A test typically puts particles
 * into a buffer with Fill, takes the neutral job from MakeJob or StretchedJob, changes the
 * settings it is about, and reads back the vertices that Generate returns. Each quad takes four
 * consecutive vertices, and quads are written in groups of four, so a single particle already
 * yields sixteen vertices. Sheet frames, colours and sort pairs reach the generator as pointers to
 * the test's own arrays, which have to stay alive until it returns. One further test compares the
 * sine and cosine approximation with the standard library.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleBillboards.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"
#include "Tests/Support/CapturedLog.h"

namespace particle_billboards_tests
{
// The defaults describe a living, motionless particle at the origin. Size 2 gives a half extent of
// 1, so expected corners come out as plain ones.
struct Particle
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float size = 2.0f;
    float rotation = 0.0f;
    // Any value short of 100 will do here: the dead particle test sets 100 to make the quad
    // collapse.
    float age = 10.0f;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
};

// Overwrites the buffer from the list, so a test can change a particle and call it again on the
// same buffer. Only the x size and the z rotation are set; a test that wants another angle writes
// it after this call, and one that needs three angles enables them before it.
void Fill(ParticleBuffer& buffer, const std::vector<Particle>& particles)
{
    buffer.Reserve(32);
    buffer.Resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const Particle& p = particles[i];
        for (int axis = 0; axis < 3; ++axis)
        {
            // Reads the vector as three consecutive floats starting at x, because the buffer keeps
            // one array per axis.
            buffer.position[axis][i] = (&p.position.x)[axis];
            buffer.velocity[axis][i] = (&p.velocity.x)[axis];
            // Zeroed so that the velocity above is the only motion the alignment and stretch tests
            // have to account for.
            buffer.animatedVelocity[axis][i] = 0.0f;
        }
        buffer.size[0][i] = p.size;
        buffer.rotation[2][i] = p.rotation;
        buffer.age[i] = p.age;
        // Seeding by index gives the same seeds on every run.
        buffer.randomSeed[i] = static_cast<uint32_t>(i);
    }
}

// A camera at the origin looking down -z, size limits that never bite.
ParticleGeometryJobData MakeJob()
{
    // Identity matrices make view, model and world space coincide, so expected corners can be
    // written directly in world coordinates.
    ParticleGeometryJobData job;
    job.viewMatrix.SetIdentity();
    job.inverseViewMatrix.SetIdentity();
    job.modelMatrix.SetIdentity();
    job.systemRotation.SetIdentity();
    // With only the third entry set to 1, the depth of a particle is its z. In front of this
    // camera it is therefore negative: z = -10 gives depth -10.
    job.depthRow[2] = 1.0f;
    // Large enough that no particle here reaches it; the screen size test sets it to zero to bring
    // the limits into play.
    job.sizeLimits.maxConstant = 1e9f;
    SetDefaultParticleStreams(job.builtStreams);
    return job;
}

// The vector is sized for the padded particle count, while the written count is what the generator
// itself reported, so a test can check the two independently.
struct Generated
{
    std::vector<ParticleVertex> vertices;
    size_t written = 0;
};

// Runs the generator on a destination of exactly the size it needs. The defaults for sheet and
// scratch serve tests that use neither.
Generated Generate(const ParticleGeometryJobData& job, const ParticleBuffer& buffer, const ParticleSheetState& sheet = {},
                   const ParticleGeometryScratch& scratch = {})
{
    Generated out;
    // Rounds the particle count up to a multiple of four, then takes four vertices for each: 1
    // particle gives 4 quads and 16 vertices, 5 particles give 8 quads and 32 vertices. Without
    // the rounding the request would be too small and the generator would write nothing.
    out.vertices.resize(((buffer.Count() + 3) & ~size_t(3)) * 4);
    out.written = GenerateBillboardVertices(out.vertices.data(), out.vertices.size() * sizeof(ParticleVertex), job, sheet, buffer, scratch);
    return out;
}

// Compares each component on its own with a tolerance of 1e-5, which absorbs rounding from the
// trigonometry and square roots. The label tells apart several calls within one test.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

float Length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vector3f Minus(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }

// Fixes the corner order the other view-facing tests build on: top left, top right, bottom right,
// bottom left, with v = 1 along the top edge.
TEST(ParticleBillboards, AViewAlignedParticleOfSizeTwoSpansTheUnitQuad)
{
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}});
    const Generated out = Generate(MakeJob(), buffer);
    // One particle still reports sixteen vertices, since the padding quads are counted. It is an
    // assertion that stops the test, because the loops below index up to vertex 15.
    ASSERT_EQ(out.written, 16u);
    const Vector3f corners[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int j = 0; j < 4; ++j)
    {
        ExpectNear(out.vertices[j].position, corners[j], "corner");
        EXPECT_EQ(out.vertices[j].u, uvs[j][0]);
        EXPECT_EQ(out.vertices[j].v, uvs[j][1]);
    }
    // The padding lanes repeat the last particle.
    for (int j = 4; j < 16; ++j)
        ExpectNear(out.vertices[j].position, out.vertices[j % 4].position, "padding");
}

// A quarter turn carries the top left corner (-1, 1) to (1, 1) and the top right corner (1, 1) to
// (1, -1). Buffers with one angle and with three must agree when only z is turned.
TEST(ParticleBillboards, RotationTurnsTheQuadClockwiseAsSeenByTheCamera)
{
    for (bool rotation3D : {false, true})
    {
        SCOPED_TRACE(rotation3D);
        ParticleBuffer buffer;
        // Comes before Fill, so the z angle is written into a buffer that already holds three
        // angles.
        if (rotation3D)
            buffer.EnableRotation3D();
        Particle p;
        p.rotation = 1.5707963f;
        Fill(buffer, {p});
        const Generated out = Generate(MakeJob(), buffer);
        ExpectNear(out.vertices[0].position, Vector3f(1, 1, 0), "corner 0");
        ExpectNear(out.vertices[1].position, Vector3f(1, -1, 0), "corner 1");
    }
}

TEST(ParticleBillboards, ThreeAnglesTiltTheQuadOutOfTheViewPlane)
{
    ParticleBuffer buffer;
    buffer.EnableRotation3D();
    Fill(buffer, {Particle{}});
    // Written after Fill, which sets only the z angle.
    buffer.rotation[0][0] = 1.5707963f; // about x: the quad lies in the xz plane
    const Generated out = Generate(MakeJob(), buffer);
    EXPECT_NEAR(out.vertices[0].position.y, 0.0f, 1e-5f);
    // The absolute value leaves open which way the quad tips; the test only asks that the top edge
    // moves a full half extent out of the view plane.
    EXPECT_NEAR(std::fabs(out.vertices[0].position.z), 1.0f, 1e-5f);
    EXPECT_NEAR(out.vertices[0].position.x, -1.0f, 1e-5f);
}

// A dead particle still takes up its four vertices, but they all coincide, so the quad has no
// area. The pivot offset keeps using the original size: 0.5 times 2 moves x from 3 to 4.
TEST(ParticleBillboards, ADeadParticleCollapsesOntoItsPivot)
{
    ParticleBuffer buffer;
    Particle p;
    p.position = Vector3f(3, 4, -5);
    p.age = 100.0f;
    Fill(buffer, {p});
    ParticleGeometryJobData job = MakeJob();
    job.pivot = Vector3f(0.5f, 0.0f, 0.0f);
    const Generated out = Generate(job, buffer);
    for (int j = 0; j < 4; ++j)
        ExpectNear(out.vertices[j].position, Vector3f(4, 4, -5), "corner at the pivot");
}

TEST(ParticleBillboards, ScreenSizeLimitsClampTheLargerExtent)
{
    struct Case
    {
        float minFactor, maxFactor, z;
        float halfWidth;
    };
    // Perspective factors times the view depth (negative in front of the
    // camera): at depth -10 a factor of -0.5 is a limit of 5.
    const Case cases[] = {
        {-0.5f, -1.0f, -10.0f, 2.5f},  // minimum 5: half width 2.5
        {-0.05f, -0.1f, -10.0f, 0.5f}, // maximum 1: half width 0.5
        {-0.5f, -0.1f, -10.0f, 0.5f},  // both bite: the maximum wins
        {-0.5f, -1.0f, 3.0f, 0.0f},    // behind the camera: collapsed
    };
    for (const Case& c : cases)
    {
        ParticleBuffer buffer;
        Particle p;
        p.position = Vector3f(0, 0, c.z);
        Fill(buffer, {p});
        ParticleGeometryJobData job = MakeJob();
        // Replaces the 1e9 from MakeJob so that the factor alone sets the maximum: -0.1 times -10
        // gives 1, which cuts the size of 2 down to a half width of 0.5.
        job.sizeLimits.maxConstant = 0.0f;
        job.sizeLimits.minFactor = c.minFactor;
        job.sizeLimits.maxFactor = c.maxFactor;
        const Generated out = Generate(job, buffer);
        // The particle sits at x = 0, so the x of the top right corner is the half width itself.
        EXPECT_NEAR(out.vertices[1].position.x, c.halfWidth, 1e-5f) << c.minFactor << " " << c.maxFactor << " " << c.z;
    }
}

// Frame 0.3 of 16 is 4.8, which truncates to tile 4: column 0 of the second row. Rows count from
// the top while v grows upwards, so that row spans v from 0.75 down to 0.5.
TEST(ParticleBillboards, AFourByFourSheetPicksTheFrameLeftToRightTopDown)
{
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}});
    ParticleGeometryJobData job = MakeJob();
    job.sheetWord = 4 | kParticleSheetWriteUV0 | kParticleSheetFrames;
    job.sheetFrameCount = 16.0f;
    job.sheetInverseTilesX = 0.25f;
    job.sheetInverseTilesY = 0.25f;
    // Four entries match the group of four that a single particle is padded to.
    const float frames[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    ParticleGeometryScratch scratch;
    scratch.sheetFrames = frames;
    const Generated out = Generate(job, buffer, {}, scratch);
    const float uvs[4][2] = {{0, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.5f}, {0, 0.5f}};
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_FLOAT_EQ(out.vertices[j].u, uvs[j][0]) << j;
        EXPECT_FLOAT_EQ(out.vertices[j].v, uvs[j][1]) << j;
    }
}

// A frame of 1.0 times 2 sprites gives index 2, one past the end, so the result has to be held at
// sprite 1. That sprite's rectangle runs from (0.5, 0.25) to (1, 0.75), with corner 0 at its left
// and top.
TEST(ParticleBillboards, SpritesGiveTheirRectanglesAndAFrameOfOnePicksTheLastSprite)
{
    const ParticleSheetSprite sprites[2] = {{0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.25f, 1.0f, 0.75f, 0.0f, 0.0f, 2.0f, 1.0f}};
    ParticleSheetState sheet;
    sheet.mode = 1;
    sheet.sprites = sprites;
    sheet.spriteCount = 2;
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}});
    ParticleGeometryJobData job = MakeJob();
    job.sheetWord = 1 | kParticleSheetWriteUV0 | kParticleSheetFrames;
    job.sheetFrameCount = 2.0f;
    const float frames[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ParticleGeometryScratch scratch;
    scratch.sheetFrames = frames;
    const Generated out = Generate(job, buffer, sheet, scratch);
    EXPECT_EQ(out.vertices[0].u, 0.5f);
    EXPECT_EQ(out.vertices[0].v, 0.75f);
    EXPECT_EQ(out.vertices[2].u, 1.0f);
    EXPECT_EQ(out.vertices[2].v, 0.25f);
    // The size factor (2, 1) widens the quad: the larger extent is kept.
    ExpectNear(out.vertices[1].position, Vector3f(2.0f, 1.0f, 0.0f), "corner 1");
}

// Only the texture coordinates swap: corner 0 goes from (0, 1) to (1, 0), while its position stays
// at the top left.
TEST(ParticleBillboards, FlippingBothWaysGivesCornerZeroTheUVOfCornerTwo)
{
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}});
    ParticleGeometryJobData job = MakeJob();
    job.sheetWord = kParticleSheetRandomFlip;
    ParticleSheetState sheet;
    sheet.flipU = 2.0f; // above every random value
    sheet.flipV = 2.0f;
    const Generated out = Generate(job, buffer, sheet);
    EXPECT_EQ(out.vertices[0].u, 1.0f);
    EXPECT_EQ(out.vertices[0].v, 0.0f);
    ExpectNear(out.vertices[0].position, Vector3f(-1, 1, 0), "positions stay");
}

// With scale (2, 3, 4), world alignment takes its up stretch from z and its forward stretch from
// y, giving 2, 4, 3, while facing alignment keeps the order 2, 3, 4. Using three different factors
// is what makes a swapped axis show up.
TEST(ParticleBillboards, SystemScaleStretchesTheAxesInXZYOrderForFixedBasesAndXYZForFacing)
{
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}});
    ParticleGeometryJobData job = MakeJob();
    job.systemScale = Vector3f(2, 3, 4);
    job.pivot = Vector3f(0, 0, 0.5f); // one size along the forward axis
    struct Case
    {
        int alignment;
        float right, up, forward;
    };
    const Case cases[] = {{kParticleAlignWorld, 2, 4, 3}, {kParticleAlignFacing, 2, 3, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        job.renderAlignment = c.alignment;
        job.inverseViewMatrix.SetTranslate(Vector3f(0, 0, 10)); // facing needs the camera off the particle
        const Generated out = Generate(job, buffer);
        const Vector3f& c0 = out.vertices[0].position;
        const Vector3f& c1 = out.vertices[1].position;
        const Vector3f& c3 = out.vertices[3].position;
        // The unscaled edge is 2 long, so half of the measured length is the scale factor itself.
        // Lengths are compared rather than positions, so the direction the quad faces does not
        // matter.
        EXPECT_NEAR(Length(Minus(c1, c0)) / 2.0f, c.right, 1e-5f);
        EXPECT_NEAR(Length(Minus(c0, c3)) / 2.0f, c.up, 1e-5f);
        // The midpoint of two opposite corners is the centre of the quad. The particle is at the
        // origin and the pivot offset is 0.5 times size 2, or 1 unit, so the distance to the
        // centre equals the forward scale.
        const Vector3f middle((c1.x + c3.x) / 2, (c1.y + c3.y) / 2, (c1.z + c3.z) / 2);
        EXPECT_NEAR(Length(middle), c.forward, 1e-5f);
    }
}

TEST(ParticleBillboards, VelocityAlignmentFacesAlongTheDirectionOfTravel)
{
    ParticleBuffer buffer;
    Particle p;
    p.velocity = Vector3f(0, 0, 5);
    Fill(buffer, {p});
    ParticleGeometryJobData job = MakeJob();
    job.renderAlignment = kParticleAlignVelocity;
    const Generated out = Generate(job, buffer);
    // Forward z: right (1, 0, 0) and up (0, 1, 0), the quad in the xy plane.
    ExpectNear(out.vertices[0].position, Vector3f(-1, 1, 0), "corner 0");
    p.velocity = Vector3f(5, 0, 0);
    // Refills the same buffer with the new velocity. The earlier vertices are unaffected because
    // Generate returned its own copy.
    Fill(buffer, {p});
    const Generated turned = Generate(job, buffer);
    EXPECT_NEAR(turned.vertices[0].position.x, 0.0f, 1e-5f) << "the quad stands across the x axis";
}

// The near particle is stored first, but sorting by distance puts the far one first in draw order,
// so vertices 0 to 3 belong to z = -9 and vertices 4 to 7 to z = -1.
TEST(ParticleBillboards, SortedParticlesAreWrittenInDrawOrderAndNormalsMirrorCornersZeroAndOne)
{
    ParticleBuffer buffer;
    Particle near, far;
    near.position = Vector3f(0, 0, -1);
    far.position = Vector3f(0, 0, -9);
    Fill(buffer, {near, far});
    Matrix4x4f identity;
    identity.SetIdentity();
    dynamic_array<ParticleSortPair> pairs;
    SortParticles(identity, identity, buffer, kParticleSortByDistance, pairs);
    ParticleGeometryScratch scratch;
    // Only borrows the storage of the pairs, so the array must not be resized or destroyed before
    // Generate has run.
    scratch.sortPairs = pairs.data();
    ParticleGeometryJobData job = MakeJob();
    job.normalVector = Vector3f(0, 0, 1);
    job.normalWeight = 1.0f;
    const Generated out = Generate(job, buffer, {}, scratch);
    EXPECT_EQ(out.vertices[0].position.z, -9.0f);
    EXPECT_EQ(out.vertices[4].position.z, -1.0f);
    // Each corner normal is the facing vector (0, 0, 1) plus a unit diagonal towards that corner,
    // and the sum is not normalized. Corner 2 therefore has the x and y of corner 0 with their
    // signs reversed.
    const float r = 1.0f / std::sqrt(2.0f);
    ExpectNear(out.vertices[0].normal, Vector3f(-r, r, 1), "normal 0");
    ExpectNear(out.vertices[2].normal, Vector3f(r, -r, 1), "normal 2");
    ExpectNear(out.vertices[3].normal, Vector3f(-r, -r, 1), "normal 3");
}

// Five particles round up to 8 quads, or 32 vertices. A request just one vertex short is refused
// outright with a count of zero instead of being filled in part.
TEST(ParticleBillboards, FiveParticlesFillEightQuadsAndATooSmallRequestGetsNothing)
{
    ParticleBuffer buffer;
    Fill(buffer, {Particle{}, Particle{}, Particle{}, Particle{}, Particle{}});
    const ParticleGeometryJobData job = MakeJob();
    std::vector<ParticleVertex> vertices(32);
    EXPECT_EQ(GenerateBillboardVertices(vertices.data(), 32 * sizeof(ParticleVertex), job, {}, buffer, {}), 32u);
    // Created after the successful call, so the count below covers only the refused one.
    CapturedLog log;
    EXPECT_EQ(GenerateBillboardVertices(vertices.data(), 31 * sizeof(ParticleVertex), job, {}, buffer, {}), 0u);
    EXPECT_EQ(log.CountContaining("Assertion failed"), 1u);
}

// A custom layout: position, colour, UV0, UV1, centre, corner index, size,
// tangent.
struct CustomVertex
{
    float position[3];
    uint8_t color[4];
    float uv0[2], uv1[2], center[3], corner, size, tangent[4];
};
static_assert(sizeof(CustomVertex) == 68, "the custom test layout is 68 bytes");

// Separates values shared by all four corners, such as colour, centre, size and tangent, from
// those that differ by corner: position, both texture coordinates and the corner index.
TEST(ParticleBillboards, CustomLayoutsCopyTheParticleRecordAndPatchTheCornerSlots)
{
    ParticleBuffer buffer;
    Particle p;
    p.position = Vector3f(1, 2, -3);
    p.size = 0.5f;
    Fill(buffer, {p});
    ParticleGeometryJobData job = MakeJob();
    const uint8_t list[] = {kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamUV1, kParticleStreamCenter,
                            kParticleStreamCornerIndex, kParticleStreamSize1, kParticleStreamTangent};
    ParticleVertexLayout layout;
    uint8_t stored[kParticleVertexStreamListBytes];
    // Fills the whole list with the end marker first, so that the entries after the eight copied
    // streams read as the end of the list.
    std::memset(stored, kParticleStreamEnd, sizeof(stored));
    std::memcpy(stored, list, sizeof(list));
    UpdateParticleVertexLayout(layout, stored, true, kParticleRenderModeBillboard, {});
    // Stops here if the strides differ, because every later vertex would then be read from the
    // wrong offset.
    ASSERT_EQ(layout.stride, sizeof(CustomVertex));
    job.useCustomVertexStreams = true;
    // The generator sees only the job, so the streams and packed size worked out for the layout
    // have to be carried over by hand.
    std::memcpy(job.builtStreams, layout.builtStreams, sizeof(job.builtStreams));
    job.packedStreamBytes = layout.packedBytes;
    job.sheetWord = 4 | kParticleSheetWriteUV0 | kParticleSheetWriteUV1 | kParticleSheetFrames;
    job.sheetFrameCount = 16.0f;
    job.sheetInverseTilesX = 0.25f;
    job.sheetInverseTilesY = 0.25f;
    const float frames[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    // Only the first entry is given a colour, as the buffer holds one particle and the checks read
    // only its quad.
    const ColorRGBA32 colors[4] = {ColorRGBA32(10, 20, 30, 40)};
    ParticleGeometryScratch scratch;
    scratch.sheetFrames = frames;
    scratch.colors = colors;
    std::vector<CustomVertex> vertices(16);
    ASSERT_EQ(GenerateBillboardVertices(vertices.data(), vertices.size() * sizeof(CustomVertex), job, {}, buffer, scratch), 16u);
    const float uv0[4][2] = {{0, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.5f}, {0, 0.5f}};
    // The second coordinate set shows the next frame for blending: 4.8 gives tile 4 in UV0 and
    // tile 5 in UV1, one column to the right in the same row.
    const float uv1[4][2] = {{0.25f, 0.75f}, {0.5f, 0.75f}, {0.5f, 0.5f}, {0.25f, 0.5f}};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const CustomVertex& v = vertices[j];
        EXPECT_FLOAT_EQ(v.uv0[0], uv0[j][0]);
        EXPECT_FLOAT_EQ(v.uv0[1], uv0[j][1]);
        EXPECT_FLOAT_EQ(v.uv1[0], uv1[j][0]);
        EXPECT_FLOAT_EQ(v.uv1[1], uv1[j][1]);
        EXPECT_EQ(v.center[0], 1.0f);
        EXPECT_EQ(v.center[1], 2.0f);
        EXPECT_EQ(v.center[2], -3.0f);
        EXPECT_EQ(v.corner, static_cast<float>(j));
        EXPECT_EQ(v.size, 0.5f);
        EXPECT_EQ(v.color[0], 10);
        EXPECT_EQ(v.color[3], 40);
        EXPECT_NEAR(v.tangent[0], 1.0f, 1e-6f);
        EXPECT_EQ(v.tangent[3], -1.0f);
    }
    // Half of size 0.5 is 0.25, so the top left corner lies at 1 - 0.25 = 0.75 and 2 + 0.25 =
    // 2.25.
    EXPECT_NEAR(vertices[0].position[0], 0.75f, 1e-6f);
    EXPECT_NEAR(vertices[0].position[1], 2.25f, 1e-6f);
}

// The argument counts whole turns rather than radians. The loop runs from -2 to 2 turns in steps
// of a thousandth, so it covers negative input and wrapping past a full turn as well as the first
// circle.
TEST(ParticleBillboards, ThePolynomialSineAndCosineFollowTheLibraryAcrossTheCircle)
{
    float worst = 0.0f;
    for (int i = -2000; i <= 2000; ++i)
    {
        const float t = static_cast<float>(i) / 1000.0f;
        float sine, cosine;
        ParticleSinCos2Pi(t, sine, cosine);
        // The reference is computed in double precision, so its own rounding is negligible next to
        // the allowed error of 1e-6.
        const double angle = 2.0 * M_PI * static_cast<double>(t);
        worst = std::fmax(worst, static_cast<float>(std::fabs(sine - std::sin(angle))));
        worst = std::fmax(worst, static_cast<float>(std::fabs(cosine - std::cos(angle))));
    }
    EXPECT_LT(worst, 1e-6f);
}
}

namespace particle_billboards_tests
{
// The size of a flat quad measures its diagonal: at size 1 every corner is 0.5 from the centre, so
// each coordinate is 0.5 / sqrt(2), about 0.354. Horizontal and vertical modes must give the same
// corners when they are handed the same bases.
TEST(ParticleFlatBillboards, CornersLieOnTheDiagonalsOfTheBasesAndOnTheBasesWhenTurnedAnEighth)
{
    struct Case
    {
        float rotation;
        Vector3f corner0, corner1;
    };
    const float h = 0.5f / std::sqrt(2.0f);
    const Case cases[] = {
        {0.0f, {h, 0, h}, {-h, 0, h}},            // size 1: 0.5 from the centre along the diagonals
        {0.78539816f, {0, 0, 0.5f}, {-0.5f, 0, 0}}, // turned by pi/4: on A and B themselves
    };
    for (int mode : {kParticleRenderModeHorizontalBillboard, kParticleRenderModeVerticalBillboard})
    {
        for (const Case& c : cases)
        {
            // Packs the mode and the rotation into one number; a final digit of 1 marks the turned
            // case.
            SCOPED_TRACE(mode * 10 + (c.rotation > 0.0f ? 1 : 0));
            ParticleBuffer buffer;
            Particle p;
            p.size = 1.0f;
            p.rotation = c.rotation;
            Fill(buffer, {p});
            ParticleGeometryJobData job = MakeJob();
            job.renderMode = mode;
            // A camera looking straight down: camera x is world x, camera y is world -z.
            job.basisA = Vector3f(1, 0, 0);
            job.basisB = Vector3f(0, 1, 0);
            job.inverseViewMatrix.SetIdentity();
            // These four entries exchange the y and z axes, so the plane of the two bases becomes
            // the world xz plane. That is why every expected corner has y = 0.
            job.inverseViewMatrix.Get(1, 1) = 0.0f;
            job.inverseViewMatrix.Get(2, 1) = 1.0f;
            job.inverseViewMatrix.Get(1, 2) = -1.0f;
            job.inverseViewMatrix.Get(2, 2) = 0.0f;
            const Generated out = Generate(job, buffer);
            ExpectNear(out.vertices[0].position, c.corner0, "corner 0");
            ExpectNear(out.vertices[1].position, c.corner1, "corner 1");
            // Holds because the particle is at the origin and there is no pivot, so the quad is
            // centred on zero.
            ExpectNear(out.vertices[2].position, Vector3f(-c.corner0.x, -c.corner0.y, -c.corner0.z), "corner 2 opposite corner 0");
        }
    }
}

// The same pivot x of 1 moves the horizontal quad along world x and the vertical quad along world
// z.
TEST(ParticleFlatBillboards, PivotsMoveHorizontalAndVerticalQuadsAlongDifferentAxes)
{
    ParticleBuffer buffer;
    Particle p;
    p.size = 1.0f;
    Fill(buffer, {p});
    ParticleGeometryJobData job = MakeJob();
    job.pivot = Vector3f(1.0f, 0.0f, 0.0f);
    struct Case
    {
        int mode;
        Vector3f centre;
    };
    const Case cases[] = {{kParticleRenderModeHorizontalBillboard, {1, 0, 0}}, {kParticleRenderModeVerticalBillboard, {0, 0, 1}}};
    for (const Case& c : cases)
    {
        job.renderMode = c.mode;
        const Generated out = Generate(job, buffer);
        const Vector3f& a = out.vertices[0].position;
        const Vector3f& b = out.vertices[2].position;
        // The midpoint of opposite corners does not depend on how the quad is turned, so this test
        // can leave the bases unset.
        ExpectNear(Vector3f((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2), c.centre, "pivot point");
    }
}

// A stretched particle moving along +x in front of a camera at the origin
// looking down -z.
ParticleGeometryJobData StretchedJob()
{
    ParticleGeometryJobData job = MakeJob();
    job.renderMode = kParticleRenderModeStretch;
    job.modelViewMatrix.SetIdentity();
    // With no contribution from speed, the strip length is the length scale times the size and
    // nothing else.
    job.velocityScale = 0.0f;
    job.lengthScale = 2.0f;
    return job;
}

// Length scale 2 times size 1.5 gives a strip of 3, and half the size gives a half width of 0.75.
// Running it at speeds 1 and 25 shows that velocity supplies only the direction.
TEST(ParticleStretchedBillboards, TheStripRunsBackFromTheParticleForLengthScaleTimesSize)
{
    for (float speed : {1.0f, 25.0f})
    {
        SCOPED_TRACE(speed);
        ParticleBuffer buffer;
        Particle p;
        p.position = Vector3f(0, 0, -5);
        p.size = 1.5f;
        p.velocity = Vector3f(speed, 0, 0);
        Fill(buffer, {p});
        const Generated out = Generate(StretchedJob(), buffer);
        // Corners 0 and 3 at the head, 1 and 2 at the tail, 3 units behind;
        // the width runs across the strip as seen from the camera.
        ExpectNear(out.vertices[0].position, Vector3f(0, -0.75f, -5), "head");
        ExpectNear(out.vertices[1].position, Vector3f(-3, -0.75f, -5), "tail");
        ExpectNear(out.vertices[2].position, Vector3f(-3, 0.75f, -5), "tail");
        ExpectNear(out.vertices[3].position, Vector3f(0, 0.75f, -5), "head");
    }
}

// A camera velocity equal to the particle's leaves no relative motion, hence no direction to
// stretch along, and all four corners fall on the particle.
TEST(ParticleStretchedBillboards, ZeroRelativeVelocityCollapsesTheStripAndPivotsMoveTheHead)
{
    ParticleBuffer buffer;
    Particle p;
    p.position = Vector3f(0, 0, -5);
    p.velocity = Vector3f(2, 0, 0);
    Fill(buffer, {p});
    ParticleGeometryJobData job = StretchedJob();
    job.cameraVelocity = Vector3f(2, 0, 0);
    job.cameraVelocityScale = 1.0f;
    const Generated still = Generate(job, buffer);
    for (int j = 0; j < 4; ++j)
        ExpectNear(still.vertices[j].position, Vector3f(0, 0, -5), "collapsed");

    // Takes the camera velocity out again, so the strip regains its direction along x before the
    // pivot is tried.
    job.cameraVelocityScale = 0.0f;
    job.pivot = Vector3f(0, 0.5f, 0);
    const Generated moved = Generate(job, buffer);
    // The pivot of 0.5 along y moves the head along the direction of travel, from x = 0 to x = 2,
    // while y = -1 is still half the width of 2.
    ExpectNear(moved.vertices[0].position, Vector3f(2, -1, -5), "the head one size forward");
}
}
