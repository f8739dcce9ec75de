/*
 * Checks the halo list and the strip it draws, first on bare managers, then on a recording device.
 * The fixture sets up a camera, a settings object with a one-pass halo shader and hooks that
 * create materials. AddHalo fills an entry, Render runs the pass and ends its geometry jobs, and
 * Vertices decodes the recorded chunk, so Render has to come before Vertices. The last two cases
 * follow a Halo component through activation and through its serialized bytes.
 */
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/Camera/CameraTransferSupport.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Mirrors one recorded vertex: 12 bytes of position, 4 of colour and 8 of texture coordinates make
// 24 without padding. The field order matters, because Vertices copies raw chunk bytes into this
// type.
struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(Vertex) == kHaloVertexStride);

// A new handle is one more than the handle of the last entry, not the entry count plus one: with 1
// and 4 left, the next is 5. An empty list starts at 1, which leaves 0 free to mean no entry.
TEST(HaloManagerTest, HandlesFollowTheLastEntryAndRemovalKeepsTheOrder)
{
    HaloManager halos;
    EXPECT_EQ(halos.Add(), 1);
    EXPECT_EQ(halos.Add(), 2);
    EXPECT_EQ(halos.Add(), 3);
    EXPECT_EQ(halos.Add(), 4);
    halos.Remove(2);
    halos.Remove(3);
    ASSERT_EQ(halos.GetEntries().size(), 2u);
    EXPECT_EQ(halos.Add(), 5) << "after handles 1 and 4";

    // The middle of three goes, the others keep their order.
    halos.Remove(4);
    ASSERT_EQ(halos.GetEntries().size(), 2u);
    EXPECT_EQ(halos.GetEntries()[0].handle, 1);
    EXPECT_EQ(halos.GetEntries()[1].handle, 5);

    // Unknown handles change nothing; a new entry starts at its defaults.
    halos.Remove(77);
    EXPECT_EQ(halos.GetEntries().size(), 2u);
    const HaloEntry& added = halos.GetEntries()[halos.Add() == 6 ? 2 : 0];
    EXPECT_EQ(added.transform, nullptr);
    EXPECT_EQ(added.size, 1.0f);
    EXPECT_EQ(added.layerMask, 1);
    EXPECT_EQ(added.color.r + added.color.g + added.color.b, 0);
    EXPECT_EQ(added.color.a, 255);

    HaloManager empty;
    EXPECT_EQ(empty.Add(), 1);
}

// Halos on the recording device with a one-pass halo shader; the camera
// renders with an identity world-to-camera matrix, so view z is world z.
class HaloRenderTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        if (GetRenderManagerPtr() == nullptr)
        {
            CreateRenderManager();
            m_OwnsRenderManager = true;
        }
        // The hooks the render loops install at start-up.
        m_SavedHooks = GetGraphicsSettingsShaderHooks();
        // A lambda without captures cannot reach the fixture, so new materials are noted by ID in
        // a static list, from which TearDown destroys those that still exist.
        GetGraphicsSettingsShaderHooks().createMaterial = [](Shader& shader) {
            Material* material = Material::CreateMaterial(&shader, 61);
            s_Materials.push_back(material->GetInstanceID());
            return material;
        };
        GetGraphicsSettingsShaderHooks().activePassCount = [](Shader& shader) {
            const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader();
            return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetSubShader(0)->GetPassCount() : -1;
        };
        m_Settings = NewTestObject<GraphicsSettings>();
        m_Settings->Reset();
        SetGameManager(kManagerSlotGraphicsSettings, m_Settings);
        haloShader = Load(OneSubShader("Hidden/HaloTest", NormalPass("P0", "channels13.glsl")));
        m_Settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader = PPtr<Shader>(haloShader->GetInstanceID());
        GameObject* cameraObject = CreateGameObject("Camera", true, 0, {"Transform", "Camera"});
        m_Objects.push_back(cameraObject->GetInstanceID());
        camera = cameraObject->QueryComponent<Camera>();
        // HaloManager::Render gets no camera as an argument, so the current camera is set
        // beforehand; the culling mask case changes the mask on this same object.
        GetRenderManager().SetCurrentCamera(camera);
        m_Device.ClearLog();
        m_Device.ClearChunks();
    }
    void TearDown() override
    {
        // Cleared before the loop below destroys the camera object, so the render manager is not
        // left pointing at it.
        GetRenderManager().SetCurrentCamera(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        SetGameManager(kManagerSlotGraphicsSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
        GetGraphicsSettingsShaderHooks() = m_SavedHooks;
        for (InstanceID id : s_Materials)
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(object);
        // The list is static and outlives this fixture, so old IDs would otherwise carry over into
        // the next case.
        s_Materials.clear();
        if (m_OwnsRenderManager)
            DestroyRenderManager();
        DrawingTest::TearDown();
    }

    // A halo on its own game object at the position, on the layer.
    int32_t AddHalo(HaloManager& halos, const Vector3f& position, float size, ColorRGBA32 color, int32_t layer = 0)
    {
        GameObject* object = CreateGameObject("Halo", true, 0, {"Transform"});
        m_Objects.push_back(object->GetInstanceID());
        Transform& transform = *object->QueryComponent<Transform>();
        transform.SetPosition(position);
        const int32_t handle = halos.Add();
        // The layer reaches the entry as a mask bit, for example 1 << 5 = 32 for layer 5.
        halos.Update(handle, transform, color, size, 1 << layer);
        return handle;
    }
    void Render(HaloManager& halos)
    {
        CullResults results;
        ShaderPassContext context;
        halos.Render(results, context, Matrix4x4f::identity);
        // The chunk is recorded once its jobs are through.
        m_Device.EndAllGeometryJobs();
    }
    std::vector<Vertex> Vertices(size_t chunk = 0) const
    {
        const auto& bytes = m_Device.GetChunks().at(chunk).vertices;
        std::vector<Vertex> vertices(bytes.size() / sizeof(Vertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(Vertex));
        return vertices;
    }

    Camera* camera = nullptr;
    Shader* haloShader = nullptr;
    GraphicsSettings* m_Settings = nullptr;

private:
    std::vector<InstanceID> m_Objects;
    GraphicsSettingsShaderHooks m_SavedHooks;
    static inline std::vector<InstanceID> s_Materials;
    bool m_OwnsRenderManager = false;
};

// Size is 1 in these cases, so the fade ends at distance 2. At 1.5 the expected factor is 129/256,
// and 200 * 129 / 256 = 100 in integer arithmetic; at 3 the colour stays 200. Distance 0.9 is
// nearer than 1 and z = 1 lies behind the camera, so neither is drawn.
TEST_F(HaloRenderTest, TheColourFadesWithinTwoSizesAndHalosCloserThanOneAreSkipped)
{
    struct Case
    {
        float z;
        int32_t scaled; // channel 200 after the fade; -1 not drawn
    };
    for (const Case& c : {Case{-1.5f, 200 * 129 / 256}, Case{-3.0f, 200}, Case{-0.9f, -1}, Case{1.0f, -1}})
    {
        HaloManager halos;
        AddHalo(halos, Vector3f(0.0f, 0.0f, c.z), 1.0f, ColorRGBA32(200, 200, 200, 200));
        // The device keeps chunks across rounds; without this, Vertices would read the chunk of an
        // earlier round at index 0.
        m_Device.ClearChunks();
        Render(halos);
        if (c.scaled < 0)
        {
            EXPECT_TRUE(m_Device.GetChunks().empty()) << "z " << c.z;
            continue;
        }
        ASSERT_EQ(m_Device.GetChunks().size(), 1u) << "z " << c.z;
        const std::vector<Vertex> vertices = Vertices();
        ASSERT_EQ(vertices.size(), 21u);
        for (const Vertex& v : vertices)
        {
            EXPECT_EQ(v.r, c.scaled) << "z " << c.z;
            EXPECT_EQ(v.a, c.scaled) << "z " << c.z;
        }
    }
}

// Nine rim points, the last repeating the first to close the square, alternate with the centre and
// give eight real triangles. The centre is doubled at both ends, so strips laid one after another
// are joined by triangles of zero area.
TEST_F(HaloRenderTest, TheStripFansAroundTheCentreInCameraSpace)
{
    HaloManager halos;
    AddHalo(halos, Vector3f(1.0f, 2.0f, -10.0f), 2.0f, ColorRGBA32(10, 20, 30, 40));
    Render(halos);
    const std::vector<Vertex> v = Vertices();
    ASSERT_EQ(v.size(), 21u);
    struct Expected
    {
        float x, y, z, u, v;
    };
    // The centre is pulled towards the camera by 0.333 of the size: -10 + 0.666 = -9.334. The rim
    // stays at -10 and reaches 2 units to either side, so x runs from -1 to 3 and y from 0 to 4.
    const float cz = -10.0f + 0.333f * 2.0f;
    const Expected centre{1.0f, 2.0f, cz, 0.5f, 0.5f};
    const Expected expected[21] = {centre, centre, {-1, 2, -10, 0, 0.5f}, centre, {-1, 0, -10, 0, 0}, centre, {1, 0, -10, 0.5f, 0},
                                   centre, {3, 0, -10, 1, 0}, centre, {3, 2, -10, 1, 0.5f}, centre, {3, 4, -10, 1, 1}, centre,
                                   {1, 4, -10, 0.5f, 1}, centre, {-1, 4, -10, 0, 1}, centre, {-1, 2, -10, 0, 0.5f}, centre, centre};
    for (int i = 0; i < 21; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v[i].z, expected[i].z) << i;
        EXPECT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_EQ(v[i].v, expected[i].v) << i;
        EXPECT_EQ(v[i].g, 20) << i;
    }
}

// A block holds 64 halos, so 65 give 64 * 21 + 21 = 1344 + 21 = 1365 vertices in two blocks, yet
// one chunk and one draw. The 66th halo sits on layer 5 and would add another 21 if the mask let
// it through.
TEST_F(HaloRenderTest, SixtyFiveHalosMakeTwoBlocksAndOneStripDrawWithMatricesRestored)
{
    HaloManager halos;
    for (int i = 0; i < 65; ++i)
        AddHalo(halos, Vector3f(0.0f, 0.0f, -10.0f), 1.0f, ColorRGBA32(255, 255, 255, 255));
    // Excluded by the culling mask.
    AddHalo(halos, Vector3f(0.0f, 0.0f, -10.0f), 1.0f, ColorRGBA32(255, 255, 255, 255), 5);
    camera->SetCullingMask(~(1u << 5));
    Matrix4x4f view;
    // A view that is not the identity makes the restore visible: if Render left its own matrix
    // behind, the last check would not find 3 again.
    view.SetTranslate(Vector3f(0.0f, 0.0f, 3.0f));
    m_Device.SetViewMatrix(view);
    m_Device.ClearLog();
    Render(halos);

    ASSERT_EQ(m_Device.GetChunks().size(), 1u);
    EXPECT_EQ(m_Device.GetChunks()[0].requestedVertices, (1344u + 21u));
    EXPECT_EQ(m_Device.GetChunks()[0].stride, 24u);
    EXPECT_EQ(m_Device.GetChunks()[0].topology, kPrimitiveTriangleStrip);
    const Lines log = Of({"ScheduleGeometryJobs", "SetViewMatrix", "SetWorldMatrix", "DrawBuffers"});
    ASSERT_GE(log.size(), 6u);
    EXPECT_NE(log[0].find("ScheduleGeometryJobs("), std::string::npos);
    EXPECT_NE(log[0].find(", 2, 1, "), std::string::npos) << "two blocks, one strip: " << log[0];
    EXPECT_NE(log[1].find("SetViewMatrix"), std::string::npos);
    EXPECT_NE(log[2].find("SetWorldMatrix"), std::string::npos);
    EXPECT_NE(log[3].find("DrawBuffers"), std::string::npos);
    EXPECT_NE(log[4].find("SetViewMatrix"), std::string::npos);
    EXPECT_NE(log[5].find("SetWorldMatrix"), std::string::npos);
    EXPECT_EQ(m_Device.GetViewMatrix().GetPosition().z, 3.0f);
}

TEST_F(HaloRenderTest, NothingIsDrawnWithAReplacementShaderOrWithoutAHaloShader)
{
    HaloManager halos;
    AddHalo(halos, Vector3f(0.0f, 0.0f, -10.0f), 1.0f, ColorRGBA32(255, 255, 255, 255));
    CullResults results;
    ShaderPassContext context;
    results.replacementShader = haloShader;
    halos.Render(results, context, Matrix4x4f::identity);
    EXPECT_TRUE(m_Device.GetChunks().empty());
    // The geometry jobs are not ended here, and a chunk is recorded only after that, so the absent
    // schedule call is the stronger evidence that nothing was drawn.
    EXPECT_TRUE(Of({"ScheduleGeometryJobs"}).empty());

    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader = PPtr<Shader>();
    Render(halos);
    EXPECT_TRUE(m_Device.GetChunks().empty());
    EXPECT_TRUE(Of({"ScheduleGeometryJobs", "SetViewMatrix"}).empty());
}
// The handle tells whether the component has an entry: 0 while inactive or disabled, nonzero
// otherwise. The manager is the shared one and may already hold entries, so counts are compared
// with the number found at the start.
TEST_F(HaloRenderTest, AHaloComponentKeepsAnEntryWhileActiveAndEnabled)
{
    HaloManager& halos = *GetHaloManagerPtr();
    const size_t before = halos.GetEntries().size();
    GameObject* object = CreateGameObject("Glow", false, 0, {"Transform", "Halo"});
    Halo& halo = *object->QueryComponent<Halo>();
    // A reset halo is grey with size 5.
    EXPECT_EQ(halo.m_Color.r, 128);
    EXPECT_EQ(halo.m_Color.g, 128);
    EXPECT_EQ(halo.m_Color.b, 128);
    EXPECT_EQ(halo.m_Color.a, 255);
    EXPECT_EQ(halo.m_Size, 5.0f);
    EXPECT_EQ(halo.GetHandle(), 0);

    // Set while the object is still inactive, so the entry added by activation already carries 1
    // << 3 = 8.
    object->SetLayer(3);
    object->Activate();
    ASSERT_NE(halo.GetHandle(), 0);
    ASSERT_EQ(halos.GetEntries().size(), before + 1);
    // New entries are appended, so this one is the last. The reference points into the list and
    // must not be used once entries are added or removed.
    const HaloEntry& entry = halos.GetEntries().back();
    EXPECT_EQ(entry.handle, halo.GetHandle());
    EXPECT_EQ(entry.layerMask, 1 << 3);
    EXPECT_EQ(entry.size, 5.0f);
    EXPECT_EQ(entry.transform, object->QueryComponent<Transform>());

    // Changed values reach the entry on the next awake.
    halo.m_Size = 2.0f;
    halo.AwakeAfterLoad(4);
    EXPECT_EQ(halos.GetEntries().back().size, 2.0f);

    halo.SetEnabled(false);
    EXPECT_EQ(halo.GetHandle(), 0);
    EXPECT_EQ(halos.GetEntries().size(), before);
    halo.SetEnabled(true);
    EXPECT_EQ(halos.GetEntries().size(), before + 1);
    // This object is not in m_Objects, so it is destroyed here; going while enabled, it takes its
    // entry along.
    DestroyObjectChecked(object);
    EXPECT_EQ(halos.GetEntries().size(), before);
}
TEST_F(HaloRenderTest, TheStoredFormIsTheBehaviourThenColourAndSize)
{
    Halo* halo = NewTestObject<Halo>();
    halo->Reset();
    halo->m_Color = ColorRGBA32(1, 2, 3, 4);
    halo->m_Size = 2.5f;
    std::vector<uint8_t> expected;
    PutReference(expected); // m_GameObject
    expected.insert(expected.end(), {1, 0, 0, 0}); // m_Enabled, padded
    expected.insert(expected.end(), {1, 2, 3, 4}); // the colour's bytes in order
    Put<float>(expected, 2.5f);
    const std::vector<uint8_t> bytes = WriteObject(*halo);
    EXPECT_EQ(bytes, expected);

    // The second halo starts from the reset values, grey 128 and size 5, so 3 and 2.5 can only
    // come from the bytes. The returned count shows that the whole buffer was read.
    Halo* read = NewTestObject<Halo>();
    read->Reset();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
    EXPECT_EQ(read->m_Color.b, 3);
    EXPECT_EQ(read->m_Size, 2.5f);

    TypeTree tree;
    BuildObjectTree(tree, *halo);
    std::vector<std::string> fields;
    // Walks the direct children of the root, so the order, name, type and 0x4 flag bit of the
    // fields are compared together.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type() + ":" + std::to_string(child.GetNode().m_MetaFlags & 0x4));
    const std::vector<std::string> names = {"m_GameObject:PPtr<GameObject>:0", "m_Enabled:UInt8:0", "m_Color:ColorRGBA:4", "m_Size:float:4"};
    EXPECT_EQ(fields, names);
    Object::DestroyObjectImmediately(read);
    Object::DestroyObjectImmediately(halo);
}
} // namespace
