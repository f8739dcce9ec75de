#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/RenderNodeLightLists.h"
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
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Camera/Lighting/ActiveLightTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/MeshNodeSupport.h"
#include "Tests/Runtime/Shaders/ShaderObject/ContentShaderSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// The game's lit shader drawn by the per-camera loop on Mesa's OpenGL ES:
// two spheres lit per pixel by a directional light from the upper left in
// their base pass and by a red point light below them in their add pass,
// the mesh nodes drawing through the batch renderer.
namespace
{
constexpr int32_t kSize = 64;

class ForwardLoopGles : public GlesDeviceTest
{
protected:
    ForwardLoopGles() : GlesDeviceTest(kGfxRendererOpenGLES3x, 3, kSize, kSize), m_Pages(queue.GetPagePool()) {}

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Thread::RecordMainThread();
        RegisterGlslGpuProgramsGLES();
        StaticMeshVertexFormat::InitializeAll();
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        if (GetJobQueue() == nullptr)
        {
            CreateJobSystemWithWorkers(3);
            m_OwnsJobSystem = true;
        }
        GameObject* gameObject = CreateGameObject("Camera", true, 0, {"Transform", "Camera"});
        m_Made.push_back(gameObject->GetInstanceID());
        camera = gameObject->QueryComponent<Camera>();
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f));
        camera->SetFieldOfView(60.0f);
        camera->SetAspect(1.0f);
        // The back buffer named as the camera's target, for its size.
        const RenderSurfaceHandle color = device->GetBackBufferColorSurface();
        camera->SetTargetBuffers(nullptr, 1, &color, device->GetBackBufferDepthSurface(), nullptr);
        device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
        device->BeginFrame();
        device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
    void TearDown() override
    {
        if (device != nullptr && m_Mapper != nullptr)
            device->EndFrame();
        queue.Cleanup();
        cullResults.activeLights.Clear();
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        Shader::DestroyDefaultRuntimeShader();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        if (m_Mapper != nullptr)
        {
            SetGameManager(kManagerSlotScriptMapper, nullptr);
            Object::DestroyObjectImmediately(m_Mapper);
        }
        GlesDeviceTest::TearDown();
    }

    Shader* ReadContentShader(const char* file)
    {
        std::string error;
        Shader* shader = ::ReadContentShader(KESTU_SOURCE_DIR, file, error);
        EXPECT_NE(shader, nullptr) << error;
        if (shader != nullptr)
            m_Made.push_back(shader->GetInstanceID());
        return shader;
    }
    Material* LitMaterial(Shader* shader, const ColorRGBAf& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Made.push_back(material->GetInstanceID());
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, color);
        FastPropertyName textureName;
        textureName.Init("_MainTex");
        material->SetTexture(textureName, WhiteTexture());
        return material;
    }
    // A 4 x 4 white texture: the shader's default names a built-in one the test has not made.
    Texture2D* WhiteTexture()
    {
        if (m_White != nullptr)
            return m_White;
        m_White = NewTestObject<Texture2D>();
        m_Made.push_back(m_White->GetInstanceID());
        m_White->Reset();
        EXPECT_TRUE(m_White->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
        const std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
        m_White->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
        m_White->Apply();
        return m_White;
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
        m_Made.push_back(mesh.GetInstanceID());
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
    // Renders the camera as camera rendering does, the lights' lists first.
    std::vector<uint8_t> RenderCamera()
    {
        CameraRenderLoop& loop = camera->GetRenderLoop();
        RenderLoopContext* context = CreateRenderLoopContext(*camera, queue, loop);
        ScheduleRenderNodeLightLists(1, queue, cullResults.activeLights, context->lightListFence);
        // The camera's own setup before its loop: the target's viewport and its matrices.
        device->SetViewport({0, 0, kSize, kSize});
        SetCameraViewProjection(*camera, true);
        DoRenderLoop(loop, 1, cullResults, nullptr, false);
        ReleaseRenderLoopContext(loop);
        return ReadTarget(kSize, kSize);
    }

    Camera* camera = nullptr;
    RenderNodeQueue queue{kMemTempJobAlloc};
    CullResults cullResults;

private:
    PageAllocator m_Pages;
    std::deque<RenderNodeMaterial> m_Slots;
    ScriptMapper* m_Mapper = nullptr;
    Texture2D* m_White = nullptr;
    std::vector<InstanceID> m_Made;
    bool m_OwnsContext = false;
    bool m_OwnsJobSystem = false;
};

TEST_F(ForwardLoopGles, LitSpheresUnderASunAndARedLampMatchTheirKeptImage)
{
    Shader* shader = ReadContentShader("Kestu-Lit.json");
    ASSERT_TRUE(shader->IsSupported());
    Mesh& sphere = Sphere();
    AddSphereNode(sphere, Vector3f(-1.1f, 0.0f, 4.0f), LitMaterial(shader, ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f)));
    AddSphereNode(sphere, Vector3f(1.1f, 0.0f, 4.0f), LitMaterial(shader, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f)));
    // Shining down and to the right, away from the camera.
    SharedLightData& sun = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f, 1.0f, Vector3f(1.0f, -1.0f, 1.0f));
    sun.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    ComputeDerivedLightValues(sun, LightGraphicsFlags(), false);
    AppendActiveLight(cullResults.activeLights, sun);
    // A red point light below and between them, per pixel in the add pass.
    SharedLightData& lamp = NewLightRecord(kLightPoint, Vector3f(0.0f, -1.6f, 3.2f), 3.0f, 2.0f);
    lamp.color = ColorRGBAf(1.0f, 0.1f, 0.1f, 1.0f);
    lamp.renderMode = kLightRenderModeImportant;
    ComputeDerivedLightValues(lamp, LightGraphicsFlags(), false);
    // Its scissor the whole screen, as light culling would find it.
    AppendActiveLight(cullResults.activeLights, lamp).screenRects[0] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    cullResults.activeLights.hasMainLight = true;
    cullResults.activeLights.directionalCount = 1;
    cullResults.activeLights.pointCount = 1;

    const std::vector<uint8_t> frame = RenderCamera();
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/RenderLoops/OnGLES/Golden/LitSpheres.png", "LitSpheres",
                                   kSize, kSize, frame));
    // The add pass adds colour only: the base pass's opaque alpha stays.
    int32_t notOpaque = 0;
    for (size_t at = 3; at < frame.size(); at += 4)
        notOpaque += frame[at] != 255;
    EXPECT_EQ(notOpaque, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().draws.calls, 4) << "a base and an add draw per sphere";
}
} // namespace
