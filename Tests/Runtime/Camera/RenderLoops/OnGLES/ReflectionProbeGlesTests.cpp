/*
 * Renders a realtime reflection probe from the middle of six coloured cubes and checks the faces
 * of the cube texture by single pixels and by one golden image. The fixture prepares what a camera
 * render needs: the main thread recorded, a job system, the camera functions and a begun frame of
 * the dynamic vertex buffer. The test then builds the scene with Show and the probe by hand,
 * renders into the texture from MakeCube, and binds and reads back one face after another. Game
 * objects are remembered by instance ID, and TearDown destroys them before the base class takes
 * down the device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A realtime reflection probe rendered on Mesa's OpenGL ES through the probe
// camera: a coloured cube on each of the six axes around it, so each face of
// the cube texture shows its own colour in the middle over the probe's grey.
namespace reflection_probe_gles
{
// Also the size the fixture asks of its base class, so a face and the back buffer have the same
// extent. The strip of six faces is 96 by 16 pixels.
constexpr int32_t kFace = 16;

class ReflectionProbeGles : public GlesBlitTargetsTest
{
protected:
    ReflectionProbeGles() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, kFace, kFace) {}
    void SetUp() override
    {
        GlesBlitTargetsTest::SetUp();
        if (!Ready())
            return;
        Thread::RecordMainThread();
        // A job system that is already running is shared and left alone. Only one made here sets
        // m_OwnsJobSystem, which is what lets TearDown destroy it.
        if (GetJobQueue() == nullptr)
        {
            CreateJobSystemWithWorkers(2);
            m_OwnsJobSystem = true;
        }
        InstallCameraFunctions();
        device->GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
    }
    void TearDown() override
    {
        // The blit keeps its copy material for the process: it goes with the test's shader.
        if (m_BlitShader != nullptr)
        {
            // Materials are found by type and matched by shader pointer, so this has to run before
            // the base class's TearDown, while the shader still exists. The matches are collected
            // first and destroyed afterwards.
            dynamic_array<Object*> materials(kMemTempAlloc);
            Object::FindObjectsOfType(&NativeType::Material, materials);
            for (Object* object : materials)
                if (static_cast<Material*>(object)->GetShader() == m_BlitShader)
                    Object::DestroyObjectImmediately(object);
        }
        // Newest first. Each ID is looked up again, so an object that has already gone gives null
        // and is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        // The test does not create the probe camera itself, so m_Objects lacks it. The ID names a
        // component, and destroying its game object takes the component along.
        if (ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        {
            if (Object* camera = Object::IDToPointer(manager->GetProbeCameraID()))
                DestroyObjectChecked(static_cast<Kestu::Component*>(camera)->GetGameObjectPtr());
        }
        if (m_OwnsJobSystem)
            DestroyJobSystem();
        GlesBlitTargetsTest::TearDown();
    }

    // A cube of side 2 with outward faces.
    Mesh& Cube()
    {
        std::vector<Vector3f> positions;
        std::vector<int32_t> indices;
        for (int32_t axis = 0; axis < 3; ++axis)
            for (float sign : {1.0f, -1.0f})
            {
                // The sign goes into v as well as n, so u x v equals n on both sides of an axis.
                // For axis 0 and sign -1, u is (0, 1, 0) and v is (0, 0, -1), whose cross product
                // is (-1, 0, 0). With v left positive, three of the six faces would be wound
                // inside out.
                Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
                n[axis] = sign;
                u[(axis + 1) % 3] = 1.0f;
                v[(axis + 2) % 3] = sign;
                // Taken before the four corners are added. Faces share no vertices, so the mesh
                // ends with 24 vertices and 36 indices.
                const int32_t base = static_cast<int32_t>(positions.size());
                for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
                    positions.push_back(n + u * a + v * b);
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        Mesh& mesh = *Keep(NewTestObject<Mesh>());
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles, true);
        mesh.UpdateMeshBuffers();
        return mesh;
    }
    void Show(Mesh& mesh, Shader* shader, const Vector3f& position, const ColorRGBAf& color)
    {
        Material* material = Keep(Material::CreateMaterial(shader, 0));
        FastPropertyName colorName;
        colorName.Init("_Color");
        material->SetColor(colorName, color);
        GameObject* gameObject = CreateGameObject("Cube", true, 0, {"Transform", "MeshRenderer"});
        // Registered as soon as it exists, so that TearDown finds it whatever happens later in the
        // test.
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, material->GetInstanceID());
    }
    RenderTexture* MakeCube()
    {
        RenderTexture* cube = Keep(NewTestObject<RenderTexture>());
        cube->Reset();
        RenderTextureDescriptor desc;
        desc.width = kFace;
        desc.height = kFace;
        desc.depthFormat = 2;
        desc.dimension = 4;
        cube->SetRenderTextureDesc(desc);
        cube->AwakeAfterLoad(4);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the texture is still returned.
        EXPECT_TRUE(cube->Create());
        return cube;
    }

    // IDs and not pointers, so that TearDown can tell an object that is already destroyed.
    std::vector<InstanceID> m_Objects;
    // Null until the test loads the shader. A test that skips earlier therefore leaves the
    // materials untouched in TearDown.
    const Shader* m_BlitShader = nullptr;
    bool m_OwnsJobSystem = false;
};

TEST_F(ReflectionProbeGles, EachFaceOfARenderedProbeShowsTheCubeOnItsAxis)
{
    // The early return in SetUp leaves only SetUp; the test body still runs and has to check
    // again.
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    if (!GetGraphicsCaps().hasRenderToCubemap)
        GTEST_SKIP() << "no cube render textures";
    Shader* shader = MapContentShader("Unlit-Color.json");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    // Each face is drawn into a temporary and copied into the cube.
    m_BlitShader = MapContentShader("BlitCopy.json");
    ASSERT_TRUE(m_BlitShader != nullptr && m_BlitShader->IsSupported());
    Mesh& cube = Cube();
    // +X, -X, +Y, -Y, +Z, -Z: the cube texture's face order.
    const ColorRGBAf colors[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 0, 1), ColorRGBAf(1, 0, 1, 1), ColorRGBAf(0, 1, 1, 1)};
    for (int32_t face = 0; face < 6; ++face)
    {
        Vector3f at(0, 0, 0);
        // Face 3 gives axis 1 and the negative side, so the yellow cube sits at (0, -4, 0). A
        // cube's near side is 3 units away and 1 unit to each side of the axis, which fills about
        // a third of a 90-degree face: 5 of 16 pixels. The middle is thus covered and the corners
        // stay free.
        at[face / 2] = face % 2 == 0 ? 4.0f : -4.0f;
        Show(cube, shader, at, colors[face]);
    }
    GameObject* probeObject = CreateGameObject("Probe", true, 0, {"Transform", "ReflectionProbe"});
    m_Objects.push_back(probeObject->GetInstanceID());
    ReflectionProbe& probe = *probeObject->QueryComponent<ReflectionProbe>();
    probe.mode = kReflectionProbeModeRealtime;
    probe.clearFlags = 2;
    probe.backgroundColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    // The cubes' far sides are 5 units out, well inside this range.
    probe.farClip = 20.0f;
    RenderTexture* target = MakeCube();

    RenderReflectionProbe(&probe, *target, 63, false);

    // The six faces side by side, +X first.
    std::vector<uint8_t> strip(static_cast<size_t>(6 * kFace * kFace * 4));
    for (int32_t face = 0; face < 6; ++face)
    {
        // ReadTarget reads the target that is bound, so the face has to be made active first.
        RenderTexture::SetActive(target, 0, face, 0, 0);
        const std::vector<uint8_t> pixels = ReadTarget(kFace, kFace);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kFace * kFace * 4));
        // Row y of a face starts at pixel y * 96 + face * 16 of the strip. Row 2 of face 3 goes to
        // pixel 240, which is byte 960.
        for (int32_t y = 0; y < kFace; ++y)
            std::copy_n(&pixels[static_cast<size_t>(y * kFace * 4)], kFace * 4, &strip[static_cast<size_t>((y * 6 * kFace + face * kFace) * 4)]);
        const uint8_t* middle = &pixels[static_cast<size_t>((kFace / 2 * kFace + kFace / 2) * 4)];
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(middle[c], colors[face][c] > 0.5f ? 255 : 0) << "face " << face << " channel " << c;
        // Half of 255 is 127.5, which may be stored as 127 or 128; the tolerance of 1 takes both.
        EXPECT_NEAR(pixels[0], 128, 1) << "face " << face << ": the probe's grey in the corner";
    }
    // The loop leaves the last face bound; this unbinds the cube texture before it is destroyed.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Camera/RenderLoops/OnGLES/Golden/ReflectionProbeFaces.png",
                                   "ReflectionProbeFaces", 6 * kFace, kFace, strip));
}
} // namespace reflection_probe_gles
