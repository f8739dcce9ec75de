/*
 * Checks the sky drawing against a device that logs its calls: the cube and sphere meshes, the
 * matrices in force during a draw, which passes draw which geometry, the life of the vertex
 * buffers, and the light and ambient values left for the shaders. The fixture writes small pass
 * sources to a temporary folder, builds materials from them and notes its objects by instance ID.
 * A test calls DrawSkybox and then reads the log, the matrices or the builtin values. Render
 * settings, pass context and buffers are reached through global functions, so TearDown has to take
 * back what a test put there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/Scene/ReflectionProbeRenderCount.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"

namespace
{
// Pass k of a test shader reports the channels 13 + 16 k: position, colour
// and the first coordinate, plus bits that name the pass in the draw line.
uint32_t PassChannels(int k) { return 13u + 16u * static_cast<uint32_t>(k); }

// Objects are kept as instance IDs, not pointers, so one that has already gone resolves to null in
// TearDown instead of being touched after its destruction.
class SkyboxTest : public DrawingTest
{
protected:
    // The base set-up runs first because the folder and the device used here come from it. Eight
    // sources, pass0.glsl to pass7.glsl, cap a test material at eight passes; the largest one
    // below has seven.
    void SetUp() override
    {
        DrawingTest::SetUp();
        // The masks differ for each pass, 13 for pass 0, 29 for pass 1 and 45 for pass 2, so a
        // logged draw can be traced back to its pass.
        for (int k = 0; k < 8; ++k)
            TemporaryFolder::WriteFile(m_Folder.Join("pass" + std::to_string(k) + ".glsl"),
                                       "#ifdef VERTEX\nchannels=" + std::to_string(PassChannels(k)) + "\n#endif\n");
        // A context may exist already. Only one made here is destroyed again in TearDown, which is
        // what m_OwnsContext remembers.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        // Drops what the set-up logged, so that a test sees only its own calls.
        m_Device.ClearLog();
    }
    // The order matters: buffers go while the device is still there, the manager slot is emptied
    // before its object dies, and the base class, which owns the device and the folder, comes
    // last.
    void TearDown() override
    {
        ReleaseSkyboxBuffers();
        // Emptied before the loop below destroys the settings, else the slot would keep a pointer
        // to a dead object. A manager set by someone else is left alone.
        if (GetGameManager(kManagerSlotRenderSettings) == m_Settings)
            SetGameManager(kManagerSlotRenderSettings, nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        // Runs after the lights are destroyed, so that their removal is not left pending for the
        // next test.
        UpdateChangedLights();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        DrawingTest::TearDown();
    }

    // A material on a shader of the passes, each of the light mode given ("" none).
    Material* MakeSkyMaterial(const std::vector<const char*>& lightModes)
    {
        std::string passes;
        for (size_t k = 0; k < lightModes.size(); ++k)
        {
            // An empty mode leaves the tags out altogether, so the pass carries no LightMode at
            // all rather than an empty one.
            const std::string tags = *lightModes[k] != '\0' ? std::string(", \"tags\": {\"LightMode\": \"") + lightModes[k] + "\"}" : "";
            passes += (k == 0 ? "" : ", ") + NormalPass("P" + std::to_string(k), "pass" + std::to_string(k) + ".glsl", tags);
        }
        // The object count keeps shader names apart within a test: every call adds an entry, so
        // the first material uses Test/Sky0 and the next Test/Sky1.
        Shader* shader = Load(OneSubShader("Test/Sky" + std::to_string(m_Objects.size()), passes));
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    Material* MakeSkyMaterial(int passCount) { return MakeSkyMaterial(std::vector<const char*>(static_cast<size_t>(passCount), "")); }

    // Made on first use, so a test that never asks for settings runs without the fixture
    // installing any. Later calls return the same object, and changes to it last until the end of
    // the test.
    RenderSettings& Settings()
    {
        if (m_Settings == nullptr)
        {
            m_Settings = NewTestObject<RenderSettings>();
            m_Settings->Reset();
            m_Objects.push_back(m_Settings->GetInstanceID());
            SetGameManager(kManagerSlotRenderSettings, m_Settings);
        }
        return *m_Settings;
    }
    Light& MakeDirectionalLight(const ColorRGBAf& color, const Quaternionf& rotation)
    {
        GameObject* gameObject = CreateGameObject("Sun", true, 0, {"Transform", "Light"});
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetRotation(rotation);
        Light& light = *gameObject->QueryComponent<Light>();
        light.SetType(kLightDirectional);
        light.SetColor(color);
        light.SetIntensity(1.0f);
        // The light was changed through its setters after it was created; the update lets the next
        // draw find it with its final type, colour and rotation.
        UpdateChangedLights();
        return light;
    }
    const Vector4f& Builtin(BuiltinShaderVectorParam param) { return m_Device.GetBuiltinParamValues().Vector(param); }

    std::vector<InstanceID> m_Objects;
    RenderSettings* m_Settings = nullptr;
    bool m_OwnsContext = false;
};

bool Contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// Face f owns the vertices 6f to 6f + 5, so face 2 is read from 12 to 17.
TEST_F(SkyboxTest, TheCubeHasSixFacesOfTwoTrianglesOnTheUnitCube)
{
    const SkyboxCubeVertex* vertices = GetSkyboxCubeVertices();
    // The face's fixed axis and its sign.
    const int axes[6] = {2, 2, 0, 0, 1, 1};
    // Read together, the two tables give the face order +z, -z, +x, -x, +y, -y.
    const float signs[6] = {1, -1, 1, -1, 1, -1};
    for (int f = 0; f < kSkyboxFaceCount; ++f)
    {
        SCOPED_TRACE(f);
        std::set<std::pair<float, float>> corners;
        for (int i = 0; i < 6; ++i)
        {
            const SkyboxCubeVertex& v = vertices[f * 6 + i];
            const float p[3] = {v.x, v.y, v.z};
            EXPECT_EQ(p[axes[f]], signs[f]);
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(std::fabs(p[a]), 1.0f);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
            EXPECT_TRUE((v.u == 0.0f || v.u == 1.0f) && (v.v == 0.0f || v.v == 1.0f));
            // The two triangles share a diagonal, so two of the six vertices repeat and the set
            // folds them. Fewer than four entries would mean a corner of the face is not covered.
            corners.insert({v.u, v.v});
        }
        EXPECT_EQ(corners.size(), 4u) << "two triangles over the whole face";
    }
}

TEST_F(SkyboxTest, TheSphereIsASubdividedOctahedronRefinedNearTheHorizon)
{
    dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
    BuildSkyboxSphereVertices(vertices);
    ASSERT_EQ(vertices.size() % 3, 0u);
    // 8 x 4^3 = 512 triangles, before the horizon splits add more.
    EXPECT_GT(vertices.size(), 512u * 3u);
    float largestHorizonEdge = 0.0f;
    float largestPolarEdge = 0.0f;
    for (size_t t = 0; t < vertices.size(); t += 3)
    {
        float highest = 0.0f;
        float longest = 0.0f;
        for (size_t i = 0; i < 3; ++i)
        {
            const SkyboxSphereVertex& v = vertices[t + i];
            const SkyboxSphereVertex& w = vertices[t + (i + 1) % 3];
            EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
            // The texture coordinate is the direction to look up, which on a unit sphere is the
            // position itself.
            EXPECT_TRUE(v.u == v.x && v.v == v.y && v.w == v.z);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
            highest = std::max(highest, std::fabs(v.y));
            longest = std::max(longest, std::hypot(v.x - w.x, v.y - w.y, v.z - w.z));
        }
        // A triangle counts as horizon only when all three corners lie within 0.25 of y = 0;
        // corners at 0.1, 0.2 and 0.3 make it polar. The reference selects which maximum the next
        // line raises.
        float& largest = highest <= 0.25f ? largestHorizonEdge : largestPolarEdge;
        largest = std::max(largest, longest);
    }
    EXPECT_LT(largestHorizonEdge, largestPolarEdge) << "triangles at the horizon are finer";
}

TEST_F(SkyboxTest, ACameraWithFarClip1000DrawsTheCubeScaledTo10000UnderAnInfiniteProjection)
{
    Material* material = MakeSkyMaterial(6);
    Matrix4x4f view;
    // View and projection are given values unlike each other and unlike the identity, so a matrix
    // that is not restored after the draw shows up at the end.
    view.SetTranslate(Vector3f(4, 5, 6));
    Matrix4x4f before;
    before.SetOrtho(0, 10, 0, 20, 1, 50);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(before);
    m_Device.SetWorldMatrix(Matrix4x4f::identity);

    struct Case
    {
        bool orthographic;
        float epsilonFactor;
    };
    // The second case triples the depth epsilon to show that the projection follows the device's
    // factor; the third shows that an orthographic camera ignores field of view and aspect.
    for (const Case& c : {Case{false, 1.0f}, Case{false, 3.0f}, Case{true, 1.0f}})
    {
        SCOPED_TRACE(c.orthographic);
        GetGraphicsCaps().depthEpsilonFactor = c.epsilonFactor;
        SkyboxCamera camera;
        camera.position = Vector3f(1, 2, 3);
        camera.nearClip = 0.3f;
        camera.farClip = 1000.0f;
        camera.fieldOfView = 60.0f;
        camera.aspect = 1.5f;
        camera.orthographic = c.orthographic;
        std::vector<Matrix4x4f> worlds, projections, viewProjections;
        // The matrices must be read while the draw is being logged, because DrawSkybox has put the
        // old ones back by the time it returns.
        m_Device.SetLogSink([&](const std::string& line) {
            if (line.rfind("DrawBuffers(", 0) == 0)
            {
                worlds.push_back(m_Device.GetWorldMatrix());
                projections.push_back(m_Device.GetProjectionMatrix());
                Matrix4x4f expected;
                // The combined matrix is rebuilt from the projection the shaders see and the
                // unchanged view, then stored in front of the device's own, so entries 0 and 1
                // belong to the first face.
                MultiplyMatrices4x4(&m_Device.GetBuiltinParamValues().Matrix(kShaderMatGLStateMatrixProjection), &view, &expected);
                viewProjections.push_back(expected);
                viewProjections.push_back(m_Device.GetBuiltinParamValues().Matrix(kShaderMatMatrixVP));
            }
        });
        DrawSkybox(material, camera);
        // The sink holds references to vectors local to this pass of the loop, so it must be
        // removed before they go out of scope.
        m_Device.SetLogSink(nullptr);
        ASSERT_EQ(worlds.size(), 6u);
        const Matrix4x4f& world = worlds[0];
        // The scale is ten times the far clip: 10 x 1000 = 10000.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(world.Get(i, i), 10000.0f);
        EXPECT_EQ(world.GetPosition(), Vector3f(1, 2, 3));
        const Matrix4x4f& p = projections[0];
        // The shaders see the skybox projection, not the one before it.
        EXPECT_EQ(m_Device.Describe(viewProjections[1]), m_Device.Describe(viewProjections[0]));
        if (c.orthographic)
        {
            EXPECT_EQ(m_Device.Describe(p), m_Device.Describe(Matrix4x4f::identity));
        }
        else
        {
            const float epsilon = c.epsilonFactor * 1e-6f;
            // Half of the 60-degree field of view is 30 degrees, whose cotangent is about 1.732;
            // divided by the aspect of 1.5 this gives about 1.155 for the x scale.
            const float cotangent = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
            EXPECT_NEAR(p[0], cotangent / 1.5f, 1e-5f);
            EXPECT_NEAR(p[5], cotangent, 1e-5f);
            EXPECT_FLOAT_EQ(p[10], epsilon - 1.0f);
            EXPECT_FLOAT_EQ(p[11], -1.0f);
            EXPECT_FLOAT_EQ(p[14], 0.003f * (epsilon - 2.0f));
            // The farthest corner of the cube stays inside the depth range.
            const Vector3f corner(-10000.0f, -10000.0f, -10000.0f);
            const float clipZ = p[2] * corner.x + p[6] * corner.y + p[10] * corner.z + p[14];
            const float clipW = p[3] * corner.x + p[7] * corner.y + p[11] * corner.z + p[15];
            // With a factor of 1, clip z is about 10000 - 0.01 - 0.006 = 9999.984 against a w of
            // 10000, so the ratio stays just below 1. Without the epsilon terms the margin would
            // be smaller still.
            EXPECT_LT(clipZ / clipW, 1.0f);
        }
        EXPECT_EQ(m_Device.Describe(m_Device.GetWorldMatrix()), m_Device.Describe(Matrix4x4f::identity)) << "the matrices are put back";
        EXPECT_EQ(m_Device.Describe(m_Device.GetViewMatrix()), m_Device.Describe(view));
        EXPECT_EQ(m_Device.Describe(m_Device.GetProjectionMatrix()), m_Device.Describe(before));
    }
    // The capabilities are shared with other tests, so the factor goes back to 1.
    GetGraphicsCaps().depthEpsilonFactor = 1.0f;
}

// The choice of geometry depends on the number of passes alone: exactly six means the cube, five
// or seven the sphere, whatever their light modes.
TEST_F(SkyboxTest, SixPassesDrawSixFacesOneEachOtherCountsDrawTheSphereWithEveryEligiblePass)
{
    struct Case
    {
        std::vector<const char*> lightModes;
        bool cube;
        std::vector<int> drawnPasses;
    };
    const Case cases[] = {
        {{"", "", "", "", "", ""}, true, {0, 1, 2, 3, 4, 5}},
        // A face whose pass is never drawn is left out, the others keep their place.
        {{"", "", "NeverExecuted", "", "", ""}, true, {0, 1, 3, 4, 5}},
        {{"", "", "", "", ""}, false, {0, 1, 2, 3, 4}},
        {{"", "", "", "", "", "", ""}, false, {0, 1, 2, 3, 4, 5, 6}},
        // Always, Vertex and ForwardBase passes draw the sphere; the others do not.
        {{"Always", "ShadowCaster", "Vertex", "ForwardAdd", "ForwardBase"}, false, {0, 2, 4}},
        {{"Meta", "PrepassFinal", "NeverExecuted", "VertexLM", "MotionVectors", "PrepassBase", "ForwardBase"}, false, {6}},
    };
    int32_t sphereVertices = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lightModes.size() << " passes, first " << c.lightModes[0]);
        Material* material = MakeSkyMaterial(c.lightModes);
        // Had a pass been dropped on loading, the count and with it the choice between cube and
        // sphere would change, so the case stops here.
        ASSERT_EQ(material->GetPassCount(), static_cast<int>(c.lightModes.size())) << "every pass is supported here";
        m_Device.ClearLog();
        DrawSkybox(material, SkyboxCamera());
        const Lines draws = Of({"DrawBuffers"});
        if (!c.cube)
            GetSkyboxSphereBuffer(&sphereVertices);
        ASSERT_EQ(draws.size(), c.drawnPasses.size()) << testing::PrintToString(draws);
        for (size_t i = 0; i < draws.size(); ++i)
        {
            const int k = c.drawnPasses[i];
            // Pass k of the cube starts at vertex 6k, so pass 3 logs a start of 18 and a count of
            // 6. Each sphere pass draws the whole mesh from 0.
            const std::string range = c.cube ? "{0 0 0 0 " + std::to_string(6 * k) + " 6}" : "{0 0 0 0 0 " + std::to_string(sphereVertices) + "}";
            // The number is the vertex size in bytes: five floats and a colour make 24 for the
            // cube, six floats and a colour 28 for the sphere.
            EXPECT_TRUE(Contains(draws[i], c.cube ? "/24]" : "/28]")) << draws[i];
            EXPECT_TRUE(Contains(draws[i], range)) << draws[i];
            // The separator and the bracket make the whole number match, not just its last digits.
            EXPECT_TRUE(Contains(draws[i], ", " + std::to_string(PassChannels(k)) + ")")) << draws[i] << " pass " << k;
        }
    }
    dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
    BuildSkyboxSphereVertices(vertices);
    EXPECT_EQ(static_cast<size_t>(sphereVertices), vertices.size());
}

TEST_F(SkyboxTest, TheGeometryIsUploadedOnceAndReleasedWithTheGraphics)
{
    Material* cube = MakeSkyMaterial(6);
    Material* sphere = MakeSkyMaterial(1);
    m_Device.ClearLog();
    for (int i = 0; i < 3; ++i)
    {
        DrawSkybox(cube, SkyboxCamera());
        DrawSkybox(sphere, SkyboxCamera());
    }
    // The cube is drawn first, so its buffer is the first one logged; the two later rounds must
    // add none.
    const Lines made = Of({"CreateBuffer"});
    ASSERT_EQ(made.size(), 2u);
    // 36 vertices of 24 bytes make 864.
    EXPECT_TRUE(Contains(made[0], "{size 864 target 1 usage 0}")) << made[0];
    int32_t count = 0;
    GetSkyboxSphereBuffer(&count);
    EXPECT_TRUE(Contains(made[1], "{size " + std::to_string(count * 28) + " target 1 usage 0}")) << made[1];
    ReleaseSkyboxBuffers();
    EXPECT_EQ(Of({"DeleteBuffer"}).size(), 2u);
    DrawSkybox(cube, SkyboxCamera());
    // The log was not cleared after the release, so the two earlier creations still count and the
    // new cube buffer is the third.
    EXPECT_EQ(Of({"CreateBuffer"}).size(), 3u) << "made again on the next use";

    // Nothing at all without a material.
    m_Device.ClearLog();
    DrawSkybox(nullptr, SkyboxCamera());
    EXPECT_TRUE(m_Device.GetLog().empty());
}

TEST_F(SkyboxTest, TheSkySeesTheSunOrDirectionMinusZAndBlackWithAZeroAmbientProbe)
{
    Material* material = MakeSkyMaterial(6);
    struct Case
    {
        const char* what;
        bool settings, light, named;
        Vector4f direction, color;
        bool probeCapture = false;
    };
    // The sun turned a quarter about x points down: the sky sees it above.
    const Quaternionf down(0.70710678f, 0.0f, 0.0f, 0.70710678f);
    // The order matters, because settings and lights stay once made: the cases without them must
    // come first. Lights pile up from case to case, but all share one colour and rotation, so it
    // makes no difference which is picked as the brightest.
    const Case cases[] = {
        {"no render settings", false, false, false, {0, 0, -1, 0}, {0, 0, 0, 0}},
        {"no sun", true, false, false, {0, 0, -1, 0}, {0, 0, 0, 0}},
        {"the brightest directional light", true, true, false, {0, 1, 0, 0}, {1, 0.5f, 0.25f, 1}},
        {"the named sun", true, true, true, {0, 1, 0, 0}, {1, 0.5f, 0.25f, 1}},
        {"the named sun while a reflection probe captures", true, true, true, {0, 0, -1, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.settings)
            Settings();
        if (c.light)
        {
            // The turn takes the light's forward axis from (0, 0, 1) to (0, -1, 0). The sky is
            // given the opposite, the direction towards the sun, (0, 1, 0).
            Light& sun = MakeDirectionalLight(ColorRGBAf(1, 0.5f, 0.25f, 1), down);
            if (c.named)
                Settings().m_Sun.SetInstanceID(sun.GetInstanceID());
        }
        // Nines go into every value checked below, so that a zero found afterwards was written by
        // the draw and not simply left over.
        BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParamValues();
        for (int i = 0; i < 7; ++i)
            builtins.Vector(static_cast<BuiltinShaderVectorParam>(kShaderVecSHAr + i)) = Vector4f(9, 9, 9, 9);
        builtins.Vector(kShaderVecMainLightColor) = Vector4f(9, 9, 9, 9);
        builtins.Vector(kShaderVecVertexLightParams) = Vector4f(9, 9, 9, 9);
        m_Device.ClearLog();
        // The count is raised around this one draw and lowered by the same amount, so that the
        // capture state does not leak into later cases or tests.
        ReflectionProbeRenderCount() += c.probeCapture ? 1 : 0;
        DrawSkybox(material, SkyboxCamera());
        ReflectionProbeRenderCount() -= c.probeCapture ? 1 : 0;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(Builtin(kShaderVecWorldSpaceLightPos0)[i], c.direction[i], 1e-5f) << i;
            EXPECT_NEAR(Builtin(kShaderVecMainLightColor)[i], c.color[i], 1e-3f) << i;
        }
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Builtin(static_cast<BuiltinShaderVectorParam>(kShaderVecSHAr + i)), Vector4f(0, 0, 0, 0)) << i;
        EXPECT_EQ(Builtin(kShaderVecVertexLightParams).x, 0.0f) << "no vertex lights";
        EXPECT_EQ(Of({"SetShaderPropertiesCopied"}).size(), 1u) << "the ambient probe's sheet";
    }
}
} // namespace
