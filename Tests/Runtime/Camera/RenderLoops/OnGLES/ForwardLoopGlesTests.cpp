#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Memory/PagePool.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/GrabCamera.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/MeshNodeSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The game's lit shader drawn by the per-camera loop on Mesa's OpenGL ES:
// two spheres under a directional light from the upper left and a red point
// light below them, forward (base and add passes, per pixel), vertex-lit and
// deferred (through the G-buffer and the light volumes), the mesh nodes
// drawing through the batch renderer.
namespace
{
constexpr int32_t kSize = 64;

class ForwardLoopGles : public GlesContentTest
{
protected:
    ForwardLoopGles() : GlesContentTest(kGfxRendererOpenGLES3x, 3, kSize, kSize), m_Pages(queue.GetPagePool()) {}

    void SetUp() override
    {
        GlesContentTest::SetUp();
        if (!Ready())
            return;
        Thread::RecordMainThread();
        if (GetJobQueue() == nullptr)
        {
            CreateJobSystemWithWorkers(3);
            m_OwnsJobSystem = true;
        }
        m_CameraObject = CreateGameObject("Camera", true, 0, {"Transform", "Camera"});
        camera = m_CameraObject->QueryComponent<Camera>();
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f));
        camera->SetFieldOfView(60.0f);
        camera->SetAspect(1.0f);
        // The back buffer named as the camera's target, for its size.
        const RenderSurfaceHandle color = device->GetBackBufferColorSurface();
        camera->SetTargetBuffers(nullptr, 1, &color, device->GetBackBufferDepthSurface(), nullptr);
        device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
    void TearDown() override
    {
        queue.Cleanup();
        cullResults.activeLights.Clear();
        if (m_CameraObject != nullptr)
            DestroyObjectChecked(m_CameraObject);
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        GlesContentTest::TearDown();
    }

    Material* LitMaterial(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        Keep(material);
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, color);
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        // The shader's default names a built-in texture the test has not made.
        if (m_White == nullptr)
            m_White = FlatTexture(ColorRGBA32(255, 255, 255, 255));
        material->SetTexture(textureName, m_White);
        return material;
    }
    // A unit sphere of rings and segments with outward normals.
    Mesh& Sphere()
    {
        constexpr int kRings = 16;
        constexpr int kSegments = 24;
        std::vector<Vector3f> positions;
        std::vector<float> uvs;
        std::vector<int32_t> indices;
        for (int r = 0; r <= kRings; ++r)
        {
            const float polar = kPI * static_cast<float>(r) / kRings;
            for (int s = 0; s <= kSegments; ++s)
            {
                const float azimuth = 2.0f * kPI * static_cast<float>(s) / kSegments;
                positions.emplace_back(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
                uvs.push_back(static_cast<float>(s) / kSegments);
                uvs.push_back(static_cast<float>(r) / kRings);
            }
        }
        for (int r = 0; r < kRings; ++r)
        {
            for (int s = 0; s < kSegments; ++s)
            {
                const int32_t a = r * (kSegments + 1) + s;
                const int32_t b = a + kSegments + 1;
                indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
            }
        }
        Mesh& mesh = *NewTestObject<Mesh>();
        Keep(&mesh);
        const uint32_t count = static_cast<uint32_t>(positions.size());
        mesh.SetVertices(positions.data(), count);
        mesh.SetNormals(positions.data(), count);
        mesh.SetUv(0, uvs.data(), 2, count);
        mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
        mesh.UpdateMeshBuffers();
        return mesh;
    }
    // A mesh node as the mesh renderers' node fill leaves it, at the position.
    void AddSphereNode(Mesh& mesh, const Vector3f& position, Material* material)
    {
        RenderNode& node = queue.GetNode(AppendMeshNode(queue, m_Pages, mesh, position));
        node.worldAABB = AABB(position, Vector3f(1.0f, 1.0f, 1.0f));
        node.lightmapIndex = 0xFFFF;
        node.lightmapIndexDynamic = 0xFFFF;
        node.sortOverrideWord = 0xFFFFF000u;
        node.proxyVolumeIndex = -1;
        m_Slots.push_back(RenderNodeMaterial{material->AcquireSharedMaterialData(), -1});
        node.materials = &m_Slots.back();
        node.materialCount = 1;
    }
    // Two spheres of the lit shader, an orange and a blue one, under a sun
    // from the upper left and a red point light below and between them.
    bool LightTwoSpheres()
    {
        Shader* shader = ReadContentShader("Kestu-Lit.json");
        if (shader == nullptr || !shader->IsSupported())
            return false;
        Mesh& sphere = Sphere();
        AddSphereNode(sphere, Vector3f(-1.1f, 0.0f, 4.0f), LitMaterial(shader, ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f)));
        AddSphereNode(sphere, Vector3f(1.1f, 0.0f, 4.0f), LitMaterial(shader, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f)));
        // Shining down and to the right, away from the camera.
        SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(1.0f, -1.0f, 1.0f));
        sun.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        ComputeDerivedLightValues(sun, LightGraphicsFlags(), false);
        AppendActiveLight(cullResults.activeLights, sun);
        // Forward, per pixel in the add pass.
        SharedLightData& lamp = NewLightRecord(kLightPoint, Vector3f(0.0f, -1.6f, 3.2f), 3.0f, 2.0f);
        lamp.color = ColorRGBAf(1.0f, 0.1f, 0.1f, 1.0f);
        lamp.renderMode = kLightRenderModeImportant;
        ComputeDerivedLightValues(lamp, LightGraphicsFlags(), false);
        // Its scissor the whole screen, as light culling would find it.
        AppendActiveLight(cullResults.activeLights, lamp).screenRects[0] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        cullResults.activeLights.hasMainLight = true;
        cullResults.activeLights.directionalCount = 1;
        cullResults.activeLights.pointCount = 1;
        return true;
    }
    static int32_t NotOpaquePixels(const std::vector<uint8_t>& frame)
    {
        int32_t count = 0;
        for (size_t at = 3; at < frame.size(); at += 4)
            count += frame[at] != 255;
        return count;
    }
    // Renders the camera on the rendering path as camera rendering does, the lights' lists first.
    std::vector<uint8_t> RenderCamera(int32_t renderingPath)
    {
        CameraRenderLoop& loop = camera->GetRenderLoop();
        RenderLoopContext* context = CreateRenderLoopContext(*camera, queue, loop);
        ScheduleRenderNodeLightLists(renderingPath, queue, cullResults.activeLights, context->lightListFence);
        // The camera's own setup before its loop: the target's viewport and its matrices.
        device->SetViewport({0, 0, kSize, kSize});
        SetCameraViewProjection(*camera, true);
        DoRenderLoop(loop, renderingPath, cullResults, nullptr, false);
        ReleaseRenderLoopContext(loop);
        return ReadTarget(kSize, kSize);
    }

    Camera* camera = nullptr;
    RenderNodeQueue queue{kMemTempJobAlloc};
    CullResults cullResults;

private:
    PageAllocator m_Pages;
    std::deque<RenderNodeMaterial> m_Slots;
    GameObject* m_CameraObject = nullptr;
    Texture2D* m_White = nullptr;
    bool m_OwnsJobSystem = false;
};

// One test for both paths: mesh vertex formats keep their device
// declarations for the whole run, and each test makes its own device.
TEST_F(ForwardLoopGles, LitSpheresOnTheForwardAndVertexLitPathsMatchTheirKeptImages)
{
    ASSERT_TRUE(LightTwoSpheres());
    struct PathCase
    {
        int32_t renderingPath;
        const char* image;
        int32_t draws;
        const char* why;
    };
    const PathCase cases[] = {
        {1, "LitSpheres", 4, "forward: a base and an add draw per sphere, the add passes only adding colour"},
        {0, "VertexLitSpheres", 2, "vertex-lit: one vertex pass per sphere, both lights lighting its vertices"},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        const int32_t callsBefore = device->GetFrameStats().GetDrawStats().draws.calls;
        const std::vector<uint8_t> frame = RenderCamera(c.renderingPath);
        EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/RenderLoops/OnGLES/Golden/" + c.image + ".png", c.image,
                                       kSize, kSize, frame));
        EXPECT_EQ(NotOpaquePixels(frame), 0) << "the spheres' alpha stays opaque";
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().draws.calls - callsBefore, c.draws);
    }
}

// A grab pass in a material: the transparent sphere's first pass grabs what
// the opaque sphere and the clear left on the screen, its second pass draws
// that grab inverted where the sphere covers it.
TEST_F(ForwardLoopGles, AGrabPassGrabsTheScreenThatTheNextPassSamples)
{
    Shader* lit = ReadContentShader("Kestu-Lit.json");
    Shader* invert = ReadContentShader("../../Tests/Runtime/Camera/RenderLoops/OnGLES/Shaders/GrabInvert.json");
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(invert, nullptr);
    ASSERT_TRUE(invert->IsSupported());
    Mesh& sphere = Sphere();
    AddSphereNode(sphere, Vector3f(-0.7f, 0.0f, 5.0f), LitMaterial(lit, ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f)));
    AddSphereNode(sphere, Vector3f(0.7f, 0.3f, 4.0f), Keep(Material::CreateMaterial(invert, 0)));
    SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(1.0f, -1.0f, 1.0f));
    sun.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ComputeDerivedLightValues(sun, LightGraphicsFlags(), false);
    AppendActiveLight(cullResults.activeLights, sun);
    cullResults.activeLights.hasMainLight = true;
    cullResults.activeLights.directionalCount = 1;

    const bool ownPool = GetRenderTexturePool() == nullptr;
    if (ownPool)
        CreateRenderTexturePool();
    GrabCamera grabCamera;
    grabCamera.pixelWidth = kSize;
    grabCamera.pixelHeight = kSize;
    SetCurrentGrabCamera(&grabCamera);
    const std::vector<uint8_t> frame = RenderCamera(1);
    SetCurrentGrabCamera(nullptr);
    GrabPass::ReleaseFrameTextures();
    GetRenderTexturePool()->ReleaseAll();
    if (ownPool)
        DestroyRenderTexturePool();
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/RenderLoops/OnGLES/Golden/GrabInverted.png", "GrabInverted", kSize,
                                   kSize, frame));
    // Inside the grabbing sphere and clear of the lit one: the inverted background.
    const size_t inside = (static_cast<size_t>(kSize / 2 + 12) * kSize + static_cast<size_t>(kSize / 2 + 14)) * 4;
    EXPECT_NEAR(frame[inside + 0], 230, 3);
    EXPECT_NEAR(frame[inside + 1], 230, 3);
    EXPECT_NEAR(frame[inside + 2], 204, 3);
}
// The deferred shading path over the same spheres: the G-buffer in four
// targets, the sun as a full-screen quad and the red light as a sphere
// volume that the camera is inside, each reading the depth copy, and the
// final pass decoding the light buffer where the stencil marks an object.
TEST_F(ForwardLoopGles, TheDeferredPathLightsTheSpheresThroughTheGBuffer)
{
    // As the engine's graphics start-up does, before the deferred passes load.
    GetGraphicsCaps().ComputeDeferredSupport(0);
    ASSERT_TRUE(LightTwoSpheres());
    Shader* deferred = ReadContentShader("Internal-DeferredShading.json");
    ASSERT_NE(deferred, nullptr);
    ASSERT_TRUE(deferred->IsSupported());
    ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
    GraphicsSettings* settings = Keep(NewTestObject<GraphicsSettings>());
    settings->Reset();
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
        settings->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>();
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>(deferred->GetInstanceID());
    SetGameManager(kManagerSlotGraphicsSettings, settings);
    InstallDeferredRenderLoops();
    // The built-in volumes are the test's sphere.
    const InstanceID sphere = Sphere().GetInstanceID();
    GetDeferredLightMeshes() = DeferredLightMeshes{sphere, sphere, kInstanceIDNone};
    const bool ownPool = GetRenderTexturePool() == nullptr;
    if (ownPool)
        CreateRenderTexturePool();
    std::vector<uint8_t> frame;
    {
        CameraRenderingScope scope(*camera);
        camera->SetupShaderParameters(GetGlobalPassContext(), camera->GetCameraRenderState());
        frame = RenderCamera(3);
    }
    DestroyRenderLoopMaterials();
    RemoveDeferredRenderLoops();
    GetDeferredLightMeshes() = DeferredLightMeshes();
    SetGameManager(kManagerSlotGraphicsSettings, nullptr);
    GetRenderTexturePool()->ReleaseAll();
    if (ownPool)
        DestroyRenderTexturePool();
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/RenderLoops/OnGLES/Golden/DeferredSpheres.png", "DeferredSpheres",
                                   kSize, kSize, frame));
    EXPECT_EQ(NotOpaquePixels(frame), 0);
}

// The motion-vector shader's camera pass over a depth texture of one depth:
// each pixel goes back to the world at that depth and forward through last
// frame's view-projection, the camera having moved one unit to the left
// since. Near pixels move more than far ones; nothing moves vertically.
TEST_F(ForwardLoopGles, TheCameraMotionPassReprojectsEachPixelsDepthWithLastFramesViewProjection)
{
    Shader* shader = ReadContentShader("Internal-MotionVectors.json");
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Keep(Material::CreateMaterial(shader, 0));
    const bool ownPool = GetRenderTexturePool() == nullptr;
    if (ownPool)
        CreateRenderTexturePool();
    Matrix4x4f now = camera->GetProjectionMatrix();
    now.MultiplyInPlace(camera->GetWorldToCameraMatrix());
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(-1.0f, 0.0f, 0.0f));
    Matrix4x4f previous = camera->GetProjectionMatrix();
    previous.MultiplyInPlace(camera->GetWorldToCameraMatrix()).MultiplyInPlace(moved);
    Matrix4x4f toWorld;
    ASSERT_TRUE(Matrix4x4f::InvertFull(now, toWorld));
    FastPropertyName previousName;
    previousName.Init("_PreviousVP");
    FastPropertyName nowName;
    nowName.Init("_NonJitteredVP");
    material->SetMatrix(previousName, previous);
    material->SetMatrix(nowName, now);
    FastPropertyName depthName;
    depthName.Init("_CameraDepthTexture");

    struct DepthCase
    {
        float depth;
        const char* why;
    };
    const DepthCase cases[] = {{0.9f, "near, about three units away"}, {0.99f, "ten times as far"}};
    int32_t lastMotion = 256;
    for (const DepthCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> frame;
        {
            CameraRenderingScope scope(*camera);
            RenderTexture* depth = GetBuiltinTempRenderTexture(scope.GetState(), kBuiltinTempDeferredDepth, kSize, kSize, 2, 1, 4, 1, 1);
            ASSERT_NE(depth, nullptr);
            depth->Create();
            RenderTexture::SetActive(depth, 0, -1, 0, 0);
            device->Clear(kGfxClearDepth, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), c.depth, 0);
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            device->SetViewport({0, 0, kSize, kSize});
            device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
            GetGlobalPassContext().properties->SetTexture(TexturePropertyKey(depthName), depth);
            GfxViewProjectionSnapshot matrices;
            GfxViewProjectionSnapshot::Capture(matrices, *device);
            SetUnitOrthoProjection(*device, 0.0f, camera->GetFarClipPlane());
            const uint32_t channels = material->SetPass(1, GetGlobalPassContext(), 0);
            ASSERT_NE(channels, 0xFFFFFFFFu);
            DrawScreenRectQuad(*device, *camera, channels, camera->GetNearClipPlane());
            GfxViewProjectionSnapshot::Restore(matrices);
            frame = ReadTarget(kSize, kSize);
            GetGlobalPassContext().properties->SetTexture(TexturePropertyKey(depthName), nullptr);
        }
        GetRenderTexturePool()->ReleaseAll();
        // Where the pixel at (x, y) was last frame, as half the screen-space offset.
        for (const int32_t x : {8, 32, 56})
        {
            const int32_t y = 40;
            const Vector4f device(2.0f * (static_cast<float>(x) + 0.5f) / kSize - 1.0f, 2.0f * (static_cast<float>(y) + 0.5f) / kSize - 1.0f,
                                  2.0f * c.depth - 1.0f, 1.0f);
            Vector4f world = toWorld.MultiplyVector4(device);
            world = Vector4f(world.x / world.w, world.y / world.w, world.z / world.w, 1.0f);
            const Vector4f then = previous.MultiplyVector4(world);
            const float expected = (device.x - then.x / then.w) * 0.5f;
            ASSERT_GT(expected, 0.02f);
            const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
            EXPECT_NEAR(frame[at + 0], expected * 255.0f, 3.0f) << "x " << x;
            EXPECT_NEAR(frame[at + 1], 0, 2) << "x " << x;
            EXPECT_EQ(frame[at + 3], 255);
            if (x == 32)
            {
                EXPECT_LT(static_cast<int32_t>(frame[at + 0]), lastMotion) << "the far pixel moves less than the near one";
                lastMotion = frame[at + 0];
            }
        }
    }
    if (ownPool)
        DestroyRenderTexturePool();
}
} // namespace
