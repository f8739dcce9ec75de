#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GI/Enlighten/MetaPassRendering.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DirectDraws.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesBlitTargetsTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/GIData/GIDataWriter.h"

// A floor and a wall as one GI system of the GI writer, a sun shining
// straight down on the floor, on Mesa's OpenGL ES: the albedo comes from
// the lit shader's meta pass, the kit bounces the floor's light onto the
// wall, the debug view shows the wall's real-time lightmap and the lit
// shader draws both surfaces with it (skipped where no EGL display can be
// made).
namespace gi_floor_and_wall_gles_tests
{
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 40;
constexpr int32_t kSystemWidth = 4;
constexpr int32_t kRows = 2; // per surface: the system is 4 x 4
// A row of the lit scene's frame (bottom first) well inside the wall.
constexpr int32_t kWallPixelRow = 29;
// The floor's and the wall's scale-offsets into the system: lower and upper half.
const Vector4f kHalves[2] = {Vector4f(1.0f, 0.5f, 0.0f, 0.0f), Vector4f(1.0f, 0.5f, 0.0f, 0.5f)};

class GIFloorAndWall : public GlesBlitTargetsTest
{
protected:
    GIFloorAndWall() : GlesBlitTargetsTest(kGfxRendererOpenGLES3x, 3, kWidth, kHeight) {}

    void SetUp() override
    {
        GlesBlitTargetsTest::SetUp();
        if (!Ready())
            return;
        CreateFileSystem();
        CreateGIDebugViewState();
        for (int i = 0; i < 16; ++i)
            system.bytes[i] = static_cast<uint8_t>(0x60 + i);
        folder = m_Data.Join("GI");
        TemporaryFolder::MakeFolder(folder);
        // No precomputed albedo: what the surfaces bounce is what the meta pass drew.
        ASSERT_TRUE(GIDataWriter::WriteSystem(folder, GIDataWriter::MakeFloorAndWallSystem(system, kSystemWidth, kRows, 0.0f, 0.5f, 0.25f)));
        for (const char* file : {"Unlit-Color.json", "GIDebug-TextureUV.json", "GIDebug-UV1sAsPositions.json"})
            ASSERT_NE(MapContentShader(file), nullptr) << file;
        lit = MapContentShader("Kestu-Lit.json");
        // The floor in the lower half of the system's layout, the wall above it.
        const MeshRenderer& floor = Surface("Floor", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, Vector3f(0.0f, 1.0f, 0.0f));
        const MeshRenderer& wall = Surface("Wall", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, Vector3f(0.0f, 0.0f, -1.0f));
        wallRenderer = wall.GetInstanceID();
        const MeshRenderer* surfaces[2] = {&floor, &wall};
        for (int i = 0; i < 2; ++i)
        {
            EnlightenRendererInformation entry;
            entry.renderer = PPtr<Object>(surfaces[i]->GetInstanceID());
            entry.dynamicLightmapSTInSystem = kHalves[i];
            entry.systemId = 0;
            mapping.m_Renderers.push_back(entry);
        }
        EnlightenSystemInformation info;
        info.rendererSize = 2;
        info.inputSystemHash = system;
        info.radiositySystemHash = system;
        mapping.m_Systems.push_back(info);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = kSystemWidth;
        atlas.atlasHash.bytes[0] = 0xA7;
        mapping.m_SystemAtlases.push_back(atlas);
        mapping.RebuildRendererIndex();
        // The scene's lightmap settings, which take the runtime's output
        // textures as the real-time lightmaps.
        lightmapSettings = Keep(NewTestObject<LightmapSettings>());
        lightmapSettings->Reset();
        lightmapSettings->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotLightmapSettings, lightmapSettings);

        GameObject* sun = CreateGameObject("Sun", true, 0, {"Transform", "Light"});
        m_Objects.push_back(sun->GetInstanceID());
        Quaternionf down = Quaternionf::identity;
        LookRotationToQuaternion(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), down);
        sun->QueryComponent<Transform>()->SetRotation(down);
        Light& light = *sun->QueryComponent<Light>();
        light.SetType(kLightDirectional);
        light.SetLightmappingFlags(0); // realtime GI
        light.SetIntensity(0.8f);      // the floor's lightmap short of white
        UpdateChangedLights();
    }
    void AfterFrame() override
    {
        runtime.reset();
        SetGameManager(kManagerSlotLightmapSettings, nullptr);
        DestroyGIDebugViewState();
        ReleaseMetaPassMaterials();
        for (InstanceID id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectChecked(object);
        UpdateChangedLights();
    }
    void TearDown() override
    {
        if (Ready())
            DestroyFileSystem();
        GlesBlitTargetsTest::TearDown();
    }

    // A unit quad through the four corners facing along the normal, its
    // second UV set the whole [0, 1] square (the mapping places it in the
    // system), in the lit shader at the albedo.
    MeshRenderer& Surface(const char* name, std::initializer_list<Vector3f> corners, const Vector3f& normal)
    {
        Mesh& mesh = *Keep(NewTestObject<Mesh>());
        SetPositions(mesh, corners);
        const Vector3f normals[4] = {normal, normal, normal, normal};
        mesh.SetNormals(normals, 4);
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        mesh.SetUv(0, uv, 2, 4);
        mesh.SetUv(2, uv, 2, 4);
        SetIndices(mesh, 0, kPrimitiveTriangles, {0, 1, 2, 0, 2, 3});
        mesh.UpdateMeshBuffers();
        Material* material = Keep(Material::CreateMaterial(lit, 0));
        material->SetColor(FastPropertyName::FromName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
        material->SetTexture(FastPropertyName::FromName("_MainTex"), FlatTexture(ColorRGBA32(255, 255, 255, 255)));
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "MeshRenderer"});
        m_Objects.push_back(gameObject->GetInstanceID());
        MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, material->GetInstanceID());
        surfaceMeshes.push_back(&mesh);
        surfaceMaterials.push_back(material);
        return renderer;
    }
    // The camera above and in front of the floor, looking at the wall's foot.
    void SetCamera()
    {
        const Vector3f eye(0.5f, 1.0f, -0.6f);
        const Vector3f back = Normalize(eye - Vector3f(0.5f, 0.25f, 0.8f));
        const Vector3f right = Normalize(Cross(Vector3f(0.0f, 1.0f, 0.0f), back));
        const Vector3f up = Cross(back, right);
        Matrix4x4f view;
        view.SetBasisTransposed(right, up, back);
        view.Get(0, 3) = -Dot(right, eye);
        view.Get(1, 3) = -Dot(up, eye);
        view.Get(2, 3) = -Dot(back, eye);
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, static_cast<float>(kWidth) / kHeight, 0.1f, 10.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
    }
    // Both surfaces in the lit shader's forward base pass, set up as the
    // forward loop sets up a renderer with real-time lightmap 0: the sun as
    // the main light, the settings' decode values, the lightmap and its
    // scale-offset in the system.
    std::vector<uint8_t> RenderLitScene()
    {
        device->SetViewport({0, 0, kWidth, kHeight});
        device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f), 1.0f, 0);
        SetCamera();
        BuiltinShaderParamValues& builtins = device->GetBuiltinParamValues();
        builtins.Vector(kShaderVecWorldSpaceLightPos0) = Vector4f(0.0f, 1.0f, 0.0f, 0.0f);
        builtins.Vector(kShaderVecMainLightColor) = Vector4f(0.8f, 0.8f, 0.8f, 1.0f);
        builtins.dirty = true;
        ShaderPassContext& context = GetGlobalPassContext();
        SetLightmapDecodeValues(lightmapSettings->GetLightmapDecodeValues(), lightmapSettings->GetRealtimeLightmapDecodeValues(), *context.properties);
        SharedLightmapSettingsData* lightmaps = lightmapSettings->AcquireSharedData();
        for (size_t i = 0; i < surfaceMeshes.size(); ++i)
        {
            SetupObjectLightmaps(*lightmaps, kLightmapIndexNone, 0, context);
            SetLightmapScaleOffsetBuiltins(*device, kHalves[i]);
            const uint32_t channels = surfaceMaterials[i]->SetPass(0, context, 0);
            DrawMeshNow(channels, *surfaceMeshes[i], -1, Matrix4x4f::identity, 0);
        }
        SetupObjectLightmaps(*lightmaps, kLightmapIndexNone, kLightmapIndexNone, context);
        lightmaps->Release();
        return ReadTarget(kWidth, kHeight);
    }
    // A few frames of the runtime at the bounce scale; the mean red of the
    // wall's rows of the system's irradiance, and the lit scene after them
    // into litFrame.
    float WallIrradiance(float bounceScale, std::vector<uint8_t>& litFrame)
    {
        runtime = std::make_unique<EnlightenRuntimeManager>(1, true);
        GIRuntimeSettings settings;
        settings.enableRealtimeLightmaps = true;
        settings.bounceScale = bounceScale;
        settings.outputFormat = GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9E5] ? 22 : 4;
        runtime->SetSettings(settings);
        runtime->LoadGIData(folder.c_str(), mapping);
        for (int frame = 0; frame < 4; ++frame)
            runtime->Update();
        litFrame = RenderLitScene();
        Texture2D* irradiance = runtime->GetSystemTexture(system, 3);
        if (irradiance == nullptr)
            return -1.0f;
        std::vector<ColorRGBAf> texels(kSystemWidth * 2 * kRows);
        const bool read = irradiance->GetPixels(0, 0, kSystemWidth, 2 * kRows, 0, texels.data(), 0);
        Object::DestroyObjectImmediately(irradiance);
        if (!read)
            return -1.0f;
        float sum = 0.0f;
        for (int32_t i = kSystemWidth * kRows; i < kSystemWidth * 2 * kRows; ++i)
            sum += texels[i].r;
        return sum / (kSystemWidth * kRows);
    }

    TemporaryFolder m_Data;
    Hash128 system;
    std::string folder;
    Shader* lit = nullptr;
    LightmapSettings* lightmapSettings = nullptr;
    std::vector<Mesh*> surfaceMeshes;
    std::vector<Material*> surfaceMaterials;
    InstanceID wallRenderer = kInstanceIDNone;
    EnlightenSceneMapping mapping;
    std::unique_ptr<EnlightenRuntimeManager> runtime;
    std::vector<InstanceID> m_Objects;
};

TEST_F(GIFloorAndWall, TheFloorsLightBouncesOntoTheWallAndTheDebugViewShowsItsLightmap)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    // The sun reaches the floor alone: without bounces the wall stays dark.
    std::vector<uint8_t> unbouncedScene, bouncedScene;
    const float unbounced = WallIrradiance(0.0f, unbouncedScene);
    const float bounced = WallIrradiance(1.0f, bouncedScene);
    EXPECT_EQ(unbounced, 0.0f);
    EXPECT_GT(bounced, 0.02f) << "the floor's light reaches the wall";
    // The lit scene: the sun lights the floor alone, so the wall's colour is
    // its real-time lightmap's, black without bounces and lit with them.
    const auto wallRed = [](const std::vector<uint8_t>& frame) { return frame[(kWallPixelRow * kWidth + kWidth / 2) * 4]; };
    EXPECT_LE(wallRed(unbouncedScene), 1) << "the wall has no light of its own";
    EXPECT_GE(wallRed(bouncedScene), 10) << "the bounce lights the wall in the lit shader";
    const std::string golden = std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/GI/Enlighten/OnGLES/Golden/";
    EXPECT_TRUE(MatchesGoldenImage(golden + "GIUnbouncedLitScene.png", "GIUnbouncedLitScene", kWidth, kHeight, unbouncedScene));
    EXPECT_TRUE(MatchesGoldenImage(golden + "GIBouncedLitScene.png", "GIBouncedLitScene", kWidth, kHeight, bouncedScene));

    // The wall's real-time lightmap through the debug view, point-filtered
    // over the border, read back from the frame.
    device->SetViewport({0, 0, kWidth, kHeight});
    device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f), 1.0f, 0);
    GIDebugViewState& view = *GetGIDebugViewState();
    view.selectedRenderer = wallRenderer;
    view.selectedSystem = system;
    view.kind = 3;
    DrawGIDebugView(view, *runtime, 0.0);
    ASSERT_NE(view.shownTexture, nullptr);
    const std::vector<uint8_t> frame = ReadTarget(kWidth, kHeight);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/GI/Enlighten/OnGLES/Golden/GIWallLightmapOverlay.png",
                                   "GIWallLightmapOverlay", kWidth, kHeight, frame));
}
} // namespace gi_floor_and_wall_gles_tests
