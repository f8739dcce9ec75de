/*
 * Draws particle systems on an OpenGL ES device and compares the frames with kept images. Each
 * test builds a game object with a system and its renderer, brings the particles to a fixed state,
 * by simulation or by writing the buffer, and then follows one path: set the camera, prepare the
 * geometry, fill one render node, apply the shader pass, draw through the node and read the target
 * back. That order matters, since the node is filled from prepared geometry and the draw needs the
 * channels that ApplyPass returns. Coarse pixel counts accompany each image comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryPreparation.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSystemRenderer.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/Content/GameParticles.h"
#include "Tools/Content/ParticleFixtureScene.h"

// The particle fixture level's fountain on Mesa's OpenGL ES: the fixed-seed
// system simulated for two and a half seconds, seen by one perspective
// camera, its particles soft round dots of the game's particle shader over
// the level's dark blue clear; the game's own exhaust burst drawn the same way.
namespace
{
// Side of the square target in pixels. The cameras use an aspect of 1 to suit it, and the kept
// images are compared at this size.
constexpr int32_t kSize = 96;

// Holds what a draw needs beyond the device: the node queue, the pass context, and the ID of the
// one emitter a test makes, which TearDown uses to destroy it.
class ParticleGles : public GlesContentTest
{
protected:
    ParticleGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        // Returning here leaves m_OwnsJobSystem false, so TearDown won't destroy a job system that
        // this fixture never made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A job system may already exist from another test. It is then shared, and only one
        // created here is destroyed in TearDown.
        m_OwnsJobSystem = GetJobQueue() == nullptr;
        if (m_OwnsJobSystem)
            CreateJobSystem();
    }
    void TearDown() override
    {
        // Goes backwards through the setup: the nodes filled from the renderer, then the emitter
        // with that renderer, then the job system, and the device in the base class last.
        m_Queue.Cleanup();
        // Looked up by ID and not kept as a pointer, so a test that made no emitter, or whose
        // emitter is already gone, simply skips the destruction.
        if (Object* object = Object::IDToPointer(m_Emitter))
            DestroyObjectChecked(object);
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        GlesContentTest::TearDown();
    }

    // White with a round alpha falling off from the centre, bilinear.
    Texture2D* DotTexture()
    {
        constexpr int32_t kDot = 16;
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(kDot, kDot, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> pixels(kDot * kDot);
        for (int32_t y = 0; y < kDot; ++y)
            for (int32_t x = 0; x < kDot; ++x)
            {
                // Maps the pixel centre to -1..1: x = 0 gives -0.9375 and x = 8 gives 0.0625.
                const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
                // In the corners the distance is about 1.33, so without the lower bound the alpha
                // would be negative and its cast to a byte undefined. No pixel centre lies on the
                // middle itself: the nearest four are 0.088 away and get alpha 232, not 255.
                const float falloff = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                pixels[static_cast<size_t>(y * kDot + x)] = ColorRGBA32(255, 255, 255, static_cast<uint8_t>(255.0f * falloff));
            }
        texture->SetPixels32(0, pixels.data(), kDot * kDot);
        texture->SetFilterMode(1);
        texture->Apply();
        return texture;
    }

    // Opaque white, so that the vertex colours show as they are.
    Texture2D* WhiteTexture()
    {
        Texture2D* texture = Keep(NewTestObject<Texture2D>());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
        std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
        texture->SetPixels32(0, pixels.data(), 16);
        texture->Apply();
        return texture;
    }

    // The particle fixture level's fountain.
    ParticleSystemRenderer& MakeFountain()
    {
        GameObject* gameObject = CreateGameObjectWithComponents("Fountain", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        // Recorded at once, so that TearDown can find the object even if a later step fails.
        m_Emitter = gameObject->GetInstanceID();
        SetUpFountainTransform(*gameObject->QueryComponent<Transform>());
        ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
        SetUpFountain(system);
        // Awake comes after the settings are in place, so it sees the configured fountain and not
        // a default system.
        system.AwakeAfterLoad(kAwakeCreated);
        ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
        renderer.AwakeAfterLoad(kAwakeCreated);
        return renderer;
    }

    // The renderer drawn with the dot texture by one camera 10 units back,
    // 60 degrees wide, in one draw over the level's clear; the frame read back.
    std::vector<uint8_t> DrawWithDots(Shader& shader, ParticleSystemRenderer& renderer)
    {
        // Returned when the pass can't be applied; the callers' check of the frame size then stops
        // the test.
        std::vector<uint8_t> none;
        Matrix4x4f view;
        view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        // The projection first: the view matrix makes the view-projection.
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        device->SetViewport({0, 0, kSize, kSize});
        ParticleCameraView camera;
        camera.worldToCamera = view;
        // The same product that the device forms from its two matrices, projection times view.
        // Geometry and draw must use one camera, or the particles would be laid out for a
        // different view.
        MultiplyMatrices4x4(&projection, &view, &camera.viewProjection);
        camera.farClip = 100.0f;
        // Twice the far distance times the tangent of half the 60 degree angle, about 115.5. The
        // angle gives the height, which is also the width because the aspect is 1.
        camera.farPlaneWidth = 2.0f * 100.0f * std::tan(30.0f * 3.14159265f / 180.0f);

        BaseRenderer* const list[] = {&renderer};
        // Must run before the node is filled, because the node describes the geometry made here.
        PrepareParticleGeometryJobs(*device, list, 1, camera);
        device->FinishPendingGeometryChunk();
        PageAllocator allocator(m_Queue.GetPagePool());
        // One renderer needs one node; GetNode(0) and singleDraw below take it from slot 0.
        m_Queue.AppendNodes(1);
        m_Queue.SetWriteWindow(0, 1);
        RenderNodeFillRequest request;
        request.renderer = &renderer;
        request.allocator = &allocator;
        EXPECT_EQ(renderer.FillRenderNode(m_Queue, request), 0);

        device->Clear(kGfxClearAll, ColorRGBAf(kParticleFixtureBackground[0], kParticleFixtureBackground[1], kParticleFixtureBackground[2], 1.0f), 1.0f, 0);
        ShaderPropertySheet properties(kMemTempAlloc);
        // The shader's defaults go in first and the dot texture after them: the other way round,
        // the copy could put the default _MainTex back.
        properties.CopyFrom(*shader.GetRuntimeShader()->GetDefaultProperties());
        properties.SetTexture(TexturePropertyKey(FastPropertyName::FromName("_MainTex")), DotTexture());
        Plexform::Pass& pass = *shader.GetRuntimeShader()->GetSubShader(0)->GetPass(0);
        // The returned channels tell the draw which vertex data the pass wants, so the pass has to
        // be applied before the node draws.
        const uint32_t channels = ApplyPass(pass, 0, &properties, m_Context, &shader, 0, nullptr);
        if (channels == kApplyPassNothingToDraw)
        {
            ADD_FAILURE() << "the pass has nothing to draw";
            return none;
        }
        // The counter covers the whole frame, so the difference isolates this one draw.
        const int32_t before = device->GetFrameStats().GetDrawStats().draws.calls;
        const RenderNode& node = m_Queue.GetNode(0);
        node.singleDraw(m_Queue, 0, channels, 0);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().draws.calls - before, 1) << "one draw for the system";

        return ReadTarget(kSize, kSize);
    }

    RenderNodeQueue m_Queue{kMemTempJobAlloc};
    ShaderPassContext m_Context;
    InstanceID m_Emitter = kInstanceIDNone;
    bool m_OwnsJobSystem = false;
};

TEST_F(ParticleGles, AFixedSeedFountainMatchesItsKeptImage)
{
    Shader* shader = ReadContentShader("Particles-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    ASSERT_STREQ(shader->GetName(), "Particles/Default");
    ParticleSystemRenderer& renderer = MakeFountain();
    ParticleSystem& system = *renderer.GetGameObject().QueryComponent<ParticleSystem>();
    // Restarted (bit 1), in fixed steps (bit 0).
    system.Simulate(3u, 2.5f);
    // Rules out a nearly empty system before anything is drawn.
    ASSERT_GT(system.GetParticles().Count(), 100u);

    const std::vector<uint8_t> frame = DrawWithDots(*shader, renderer);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kSize * kSize * 4));
    // The clear colour where no particle flies (top left), warm dots along
    // the arc: more red than blue.
    const size_t topLeft = (static_cast<size_t>(kSize - 1) * kSize) * 4;
    // The top row is row 95, so the frame is stored bottom up and topLeft is byte 95 * 96 * 4 =
    // 36480. Offsets 2 and 0 are blue and red, and the margin of 2 leaves room for rounding in the
    // target.
    EXPECT_NEAR(frame[topLeft + 2], 51, 2);
    EXPECT_NEAR(frame[topLeft + 0], 13, 2);
    size_t warm = 0;
    // Counts pixels with red above 150 and more than 60 above blue. The bytes widen to int before
    // the addition, so blue 220 gives 280 and doesn't wrap. The clear colour, with red near 13, is
    // not counted.
    for (size_t i = 0; i < frame.size(); i += 4)
        warm += frame[i] > 150 && frame[i] > frame[i + 2] + 60 ? 1 : 0;
    EXPECT_GT(warm, 100u);
    // The checks above don't depend on the kept image, so they still catch an empty or wrongly
    // coloured frame if that image is replaced.
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/ParticleSystem/Rendering/OnGLES/Golden/Fountain.png", "Fountain",
                                   kSize, kSize, frame));
}
// The ship's exhaust as the game makes it: its fixed-seed burst a quarter of
// a second after the start, thrown up and to the right from below the middle,
// close to the camera.
TEST_F(ParticleGles, TheGamesExhaustMatchesItsKeptImage)
{
    Shader* shader = ReadContentShader("Particles-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    const GameParticleEffect* exhaust = FindGameParticleEffect("Exhaust");
    // The lookup is by name, and the effect is dereferenced below, so a missing entry must end the
    // test here.
    ASSERT_NE(exhaust, nullptr);
    GameObject* gameObject = CreateGameObjectWithComponents("Exhaust", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    m_Emitter = gameObject->GetInstanceID();
    Transform& transform = *gameObject->QueryComponent<Transform>();
    // Called before SetLocalPosition, which then replaces the fountain's position and keeps the
    // rest of its transform.
    SetUpFountainTransform(transform);
    transform.SetLocalPosition(Vector3f(-0.3f, -0.8f, 7.0f)); // 3 units before the camera
    ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
    SetUpGameParticles(system, *exhaust);
    system.AwakeAfterLoad(kAwakeCreated);
    ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
    renderer.AwakeAfterLoad(kAwakeCreated);
    system.Simulate(3u, 0.25f);
    // Equality needs both halves: the whole burst has been emitted, and after a quarter of a
    // second no particle has died and no others have joined.
    ASSERT_EQ(system.GetParticles().Count(), static_cast<size_t>(exhaust->burst));

    const std::vector<uint8_t> frame = DrawWithDots(*shader, renderer);
    ASSERT_EQ(frame.size(), static_cast<size_t>(kSize * kSize * 4));
    size_t warm = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        warm += frame[i] > 150 && frame[i] > frame[i + 2] + 60 ? 1 : 0;
    // A lower bar than the fountain's 100, as this picture comes from one burst early in its life.
    EXPECT_GT(warm, 20u);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/ParticleSystem/Rendering/OnGLES/Golden/Exhaust.png", "Exhaust", kSize,
                                   kSize, frame));
}

// A unit cube of 24 vertices (four per face) with normals and one UV set.
Mesh* MakeCube()
{
    // The caller owns the mesh and has to destroy it; nothing in the fixture keeps track of it.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<int32_t> indices;
    // Faces don't share vertices, because each corner of the cube needs three different normals.
    for (int face = 0; face < 6; ++face)
    {
        // Faces come in pairs per axis, the positive side first: face 3 gives axis 1 and side -1,
        // the plane y = -0.5.
        const int axis = face / 2;
        const float side = face % 2 == 0 ? 1.0f : -1.0f;
        // Index of the face's first vertex, 12 for face 3, to which the triangle indices are
        // added.
        const int32_t base = static_cast<int32_t>(positions.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            float p[3], n[3] = {0.0f, 0.0f, 0.0f};
            p[axis] = 0.5f * side;
            // Bit 0 of the corner moves along the next axis and bit 1 along the one after,
            // wrapping past z. Corner 2 of face 3 becomes (0.5, -0.5, -0.5). The UVs below use the
            // same two bits.
            p[(axis + 1) % 3] = corner & 1 ? 0.5f : -0.5f;
            p[(axis + 2) % 3] = corner & 2 ? 0.5f : -0.5f;
            n[axis] = side;
            positions.push_back(Vector3f(p[0], p[1], p[2]));
            normals.push_back(Vector3f(n[0], n[1], n[2]));
            uvs.push_back(corner & 1 ? 1.0f : 0.0f);
            uvs.push_back(corner & 2 ? 1.0f : 0.0f);
        }
        // Two triangles that share the diagonal from corner 0 to corner 3; six faces make 36
        // indices.
        indices.insert(indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
    mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    mesh->SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    // The count is in vertices, not floats: 48 floats with 2 per vertex make 24.
    mesh->SetUv(0, uvs.data(), 2, static_cast<uint32_t>(positions.size()));
    mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
    return mesh;
}

TEST_F(ParticleGles, MeshParticlesWithTrailsMatchTheirKeptImage)
{
    Shader* shader = ReadContentShader("Particles-Default.json");
    ASSERT_TRUE(shader->IsSupported());
    Mesh* cube = MakeCube();
    GameObject* gameObject = CreateGameObjectWithComponents("Cubes", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
    m_Emitter = gameObject->GetInstanceID();
    ParticleSystem& system = *gameObject->QueryComponent<ParticleSystem>();
    // Nothing has been set up yet. The trail settings and the particles are written after the
    // awake, and no simulation runs afterwards that could change them.
    system.AwakeAfterLoad(kAwakeCreated);
    // Thin white trails behind the coloured cubes.
    TrailModule& trail = system.GetModules().trail;
    trail.enabled = true;
    trail.inheritParticleColor = false;
    trail.widthOverTrail.Reset(kMinMaxCurveConstant, 0.3f);
    ParticleSystemRenderer& renderer = *gameObject->QueryComponent<ParticleSystemRenderer>();
    renderer.AwakeAfterLoad(kAwakeCreated);
    // Mesh mode and world alignment together make each cube show its own rotation and not turn to
    // the camera.
    renderer.SetRenderMode(kParticleRenderModeMesh);
    renderer.SetRenderAlignment(kParticleAlignWorld);
    renderer.SetMesh(0, cube->GetInstanceID());
    // Comes after SetMesh, so that the cached meshes include the cube when the geometry is
    // prepared.
    renderer.UpdateCachedMeshes();

    // Five cubes across the view, turned about their own axes, each trailing
    // a ribbon that curls down to the left behind it; the trails are drawn
    // first, so the cubes lie over their heads.
    ParticleBuffer& buffer = system.GetParticles();
    // Room for 32 particles, of which 5 are live.
    buffer.Reserve(32);
    buffer.Resize(5);
    // The rotation axes and the trails are optional parts of the buffer, so they are switched on
    // before the loop writes to them.
    buffer.EnableRotationAxis();
    buffer.EnableTrails();
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 80, 40, 255), ColorRGBA32(255, 200, 40, 255), ColorRGBA32(80, 220, 90, 255),
                                   ColorRGBA32(60, 160, 255, 255), ColorRGBA32(200, 90, 255, 255)};
    for (size_t i = 0; i < 5; ++i)
    {
        // Gives -3, -1.5, 0, 1.5 and 3, evenly spaced about the middle of the view.
        const float x = -3.0f + 1.5f * static_cast<float>(i);
        buffer.position[0][i] = x;
        buffer.position[1][i] = 1.0f;
        buffer.position[2][i] = 0.0f;
        // The particles are placed by hand, so both velocities are cleared to leave no stale
        // motion for the geometry step to read.
        for (int axis = 0; axis < 3; ++axis)
            buffer.velocity[axis][i] = buffer.animatedVelocity[axis][i] = 0.0f;
        buffer.rotationAxis[0][i] = 1.0f;
        buffer.rotationAxis[1][i] = 1.0f;
        buffer.rotationAxis[2][i] = 0.2f * static_cast<float>(i);
        buffer.rotation[2][i] = 0.4f + 0.3f * static_cast<float>(i);
        buffer.size[0][i] = 0.8f;
        buffer.age[i] = 20.0f;
        buffer.inverseLifetime[i] = 0.2f;
        buffer.color[i] = colors[i];
        // Fixed and different for each particle, 1000 to 1004, so anything drawn from the seed
        // repeats from run to run.
        buffer.randomSeed[i] = 1000u + static_cast<uint32_t>(i);
        // Pushes the points from the tail towards the cube. For k = 1, t is 4 and the point lies
        // at (x - 1, -0.6); for k = 4, t is 1 and it lies at (x - 0.25, 0.45), just below the
        // cube's centre at y = 1. The fourth component grows with each push, from 0.1 to 0.4.
        for (int k = 1; k <= 4; ++k)
        {
            const float t = static_cast<float>(5 - k);
            buffer.trails.Push(i, Vector4f(x - 0.25f * t, 1.0f - 0.6f * t + 0.05f * t * t, 0.0f, 0.1f * static_cast<float>(k)));
        }
    }

    // The same camera as in DrawWithDots, set up again here because this test checks the prepared
    // geometry before drawing and then draws twice.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetViewport({0, 0, kSize, kSize});
    ParticleCameraView camera;
    camera.worldToCamera = view;
    MultiplyMatrices4x4(&projection, &view, &camera.viewProjection);
    camera.farClip = 100.0f;
    camera.farPlaneWidth = 2.0f * 100.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    BaseRenderer* const list[] = {&renderer};
    PrepareParticleGeometryJobs(*device, list, 1, camera);
    device->FinishPendingGeometryChunk();
    // All five cubes share one mesh and must fit into a single batch.
    ASSERT_EQ(renderer.GetGeometryOutput().drawnMeshBatches.batchCount, 1u);
    // Two for each of a trail's four pushed points and four more per trail: 5 * 12 = 60.
    ASSERT_EQ(renderer.GetGeometryOutput().trailCount, 5u * (2u * 4u + 4u));

    PageAllocator allocator(m_Queue.GetPagePool());
    m_Queue.AppendNodes(1);
    m_Queue.SetWriteWindow(0, 1);
    RenderNodeFillRequest request;
    request.renderer = &renderer;
    request.allocator = &allocator;
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, request), 0);

    device->Clear(kGfxClearAll, ColorRGBAf(kParticleFixtureBackground[0], kParticleFixtureBackground[1], kParticleFixtureBackground[2], 1.0f), 1.0f, 0);
    ShaderPropertySheet properties(kMemTempAlloc);
    properties.CopyFrom(*shader->GetRuntimeShader()->GetDefaultProperties());
    properties.SetTexture(TexturePropertyKey(FastPropertyName::FromName("_MainTex")), WhiteTexture());
    Plexform::Pass& pass = *shader->GetRuntimeShader()->GetSubShader(0)->GetPass(0);
    const uint32_t channels = ApplyPass(pass, 0, &properties, m_Context, shader, 0, nullptr);
    // Stops the test before the draws, which would otherwise be given the marker value as their
    // channels.
    ASSERT_NE(channels, kApplyPassNothingToDraw);
    const RenderNode& node = m_Queue.GetNode(0);
    const int32_t before = device->GetFrameStats().GetDrawStats().draws.calls;
    // The last argument chooses the part: the trail index draws the ribbons and 0 the cubes. Both
    // come from the same node and the same applied pass.
    node.singleDraw(m_Queue, 0, channels, kParticleTrailMaterialIndex);
    node.singleDraw(m_Queue, 0, channels, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().draws.calls - before, 2) << "one strip of trails, one batch of cubes";

    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    // The cubes' colours over the clear: some of each of the five.
    size_t lit = 0;
    // Red or green above 60 is enough, so the cube coloured (60, 160, 255) counts by its green.
    // The white trails count too.
    for (size_t i = 0; i < frame.size(); i += 4)
        lit += frame[i] > 60 || frame[i + 1] > 60 ? 1 : 0;
    EXPECT_GT(lit, 400u);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/ParticleSystem/Rendering/OnGLES/Golden/MeshParticlesAndTrails.png",
                                   "MeshParticlesAndTrails", kSize, kSize, frame));
    // TearDown destroys the emitter alone, so the mesh from MakeCube is released here, once the
    // last draw has used it.
    Object::DestroyObjectImmediately(cube);
}
} // namespace
