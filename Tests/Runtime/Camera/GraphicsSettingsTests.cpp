/*
 * Covers how graphics settings are stored, read back and applied to lights, shaders and cameras.
 * The stored form is built by hand and compared with what the settings write, and stored forms are
 * read to check field order, old versions and the effect on lights. Shader and halo behaviour is
 * observed through global hook tables, which the tests fill with small functions that count calls
 * or return fixed answers. The fixture owns the objects made through its helpers and puts the
 * hooks back after each test, so that nothing carries over to the next.
 */
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/HaloRegistryHooks.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/CameraTransferSupport.h"
#include "Tests/Support/Serialize/SwappingWriteTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Every refresh of a light with a halo updates its halo entry.
int s_LightRefreshes = 0;

// Settings stored at an older version with both light flags on.
struct StoredVersion10LightFlags
{
    static const char* GetTypeString() { return "GraphicsSettings"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Older than version 12, which the settings write now.
        transfer.SetVersion(10);
        transfer.Transfer(linear, "m_LightsUseLinearIntensity");
        transfer.Transfer(temperature, "m_LightsUseColorTemperature");
    }
    // Both are stored as true, so a false after the read cannot have come from the data.
    bool linear = true;
    bool temperature = true;
};

// Replaces the halo hooks for the length of a test, so that a light refresh can be seen as a call
// to the update hook. Objects recorded in its lists are destroyed by the destructor, so a test
// must not destroy the settings or shaders it has put there.
class GraphicsSettingsTest : public CameraTest
{
protected:
    GraphicsSettingsTest()
    {
        // Saved before the first change, since the hooks are global and are restored from this
        // copy.
        m_SavedHalos = GetHaloRegistryHooks();
        GetHaloRegistryHooks().add = [] { return 1u; };
        GetHaloRegistryHooks().update = [](uint32_t, Transform&, ColorRGBA32, uint32_t, Light&, float) { ++s_LightRefreshes; };
        GetHaloRegistryHooks().remove = nullptr;
    }
    ~GraphicsSettingsTest() override
    {
        // Lights go first, while the replaced halo hooks are still in place. With the saved hooks
        // back, a dying light could pass them a halo entry they never handed out.
        for (InstanceID id : m_Lights)
        {
            // Looked up by ID because a test may already have destroyed the object, in which case
            // there is nothing left to do.
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectChecked(object);
        }
        GetHaloRegistryHooks() = m_SavedHalos;
        // Unlike the halo hooks these are not saved, but go back to their default state.
        GetGraphicsSettingsShaderHooks() = GraphicsSettingsShaderHooks();
        for (Object* object : m_Made)
            Object::DestroyObjectImmediately(object);
    }
    // Makes settings that the fixture owns. Tests in which lights or cameras must see the settings
    // call MakeGraphicsSettings instead.
    GraphicsSettings* Make()
    {
        auto* settings = NewTestObject<GraphicsSettings>();
        settings->Reset();
        m_Made.push_back(settings);
        return settings;
    }

    // A light with a halo, of colour 0.5 and intensity 2; refreshes counted from 0.
    Light& MakeHaloLight()
    {
        GameObject* gameObject = CreateGameObject("Light", true, 0, {"Transform", "Light"});
        // This is the ID of the game object, and destroying that takes the light with it.
        m_Lights.push_back(gameObject->GetInstanceID());
        Light& light = *gameObject->QueryComponent<Light>();
        light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        light.SetIntensity(2.0f);
        light.SetDrawHalo(true);
        // Cleared last, because the setters above may refresh the light themselves.
        s_LightRefreshes = 0;
        return light;
    }

    std::vector<Object*> m_Made;
    std::vector<InstanceID> m_Lights;
    HaloRegistryHooks m_SavedHalos;
};

// The stored form of reset settings whose stored built-in slot i has mode modes[i].
std::vector<uint8_t> DefaultBytes(const int32_t (&modes)[8], bool linear = false)
{
    // Comes to 230 bytes: eight slots of 16, two empty lists of 4, two references of 12, the sort
    // mode and axis of 16, three tiers of 16, the empty list of defines of 4 and the two light
    // flags.
    std::vector<uint8_t> bytes;
    for (int32_t mode : modes)
    {
        Put<int32_t>(bytes, mode);
        PutReference(bytes);
    }
    Put<int32_t>(bytes, 0); // always included
    Put<int32_t>(bytes, 0); // preloaded
    PutReference(bytes);    // sprite material
    PutReference(bytes);    // custom pipeline
    Put<int32_t>(bytes, 0); // sort mode
    // The default transparency sort axis, (0, 0, 1).
    for (float v : {0.0f, 0.0f, 1.0f})
        Put<float>(bytes, v);
    // Each tier is three 32-bit values and three one-byte flags, with one zero to fill up 16
    // bytes.
    for (int tier = 0; tier < 3; ++tier)
    {
        for (int i = 0; i < 3; ++i)
            Put<int32_t>(bytes, 0);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(0); // three flags and the padding
    }
    Put<int32_t>(bytes, 0); // defines
    // Linear intensity, then colour temperature. They end the stream, and no padding follows them.
    bytes.push_back(linear ? 1 : 0);
    bytes.push_back(0);
    return bytes;
}

TEST_F(GraphicsSettingsTest, ResetSettingsWriteTheFormLaidOutByHand)
{
    GraphicsSettings* settings = Make();
    EXPECT_EQ(WriteObject(*settings), DefaultBytes({1, 1, 1, 1, 1, 1, 1, 1}));
}

// The stored order is not the order of the type numbers, so each slot gets its own mode to show
// where it ended up.
TEST_F(GraphicsSettingsTest, BuiltinSettingsAreFoundByTypeWhateverTheStoredOrder)
{
    GraphicsSettings* settings = Make();
    // Stored: deferred, reflections, screen-space shadows, legacy deferred,
    // depth-normals, motion vectors, halo, lens flare.
    const std::vector<uint8_t> bytes = DefaultBytes({10, 11, 13, 12, 14, 15, 16, 17});
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*settings, bytes), bytes.size());
    struct Case
    {
        int32_t type;
        int32_t mode;
    };
    // Types 9 and -1 match no slot and fall back to the deferred settings, whose mode is 10.
    for (const Case& c : {Case{kBuiltinShaderMotionVectors, 15}, Case{kBuiltinShaderDepthNormals, 14}, Case{9, 10}, Case{-1, 10},
                          Case{kBuiltinShaderLegacyDeferred, 12}, Case{kBuiltinShaderScreenSpaceShadows, 13}, Case{kBuiltinShaderLensFlare, 17}})
        EXPECT_EQ(settings->GetBuiltinShaderSettings(c.type).m_Mode, c.mode) << c.type;
    // Writing must restore the stored order, whatever order is used in memory.
    EXPECT_EQ(WriteObject(*settings), bytes);
}

TEST_F(GraphicsSettingsTest, WrittenSettingsReadBackInEveryForm)
{
    GraphicsSettings* settings = Make();
    // The values from here on differ from the reset state and between tiers, so a field that is
    // skipped or read into the wrong tier changes the bytes written later.
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Mode = 2;
    settings->GetTierSettings(2).renderingPath = 3;
    settings->GetTierSettings(2).hdrMode = 2;
    settings->GetTierSettings(2).useHDR = true;
    settings->GetTierSettings(1).enableLPPV = true;
    settings->m_TransparencySortMode = 3;
    settings->m_TransparencySortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    PlatformShaderDefines defines;
    defines.shaderPlatform = 9;
    // Sets the highest and the lowest bit, so a lost top bit or a missed byte swap would change
    // the value.
    defines.defines_Tier2.bits = 0x80000001u;
    settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    settings->SetLightsUseColorTemperature(true);
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { settings->Transfer(transfer); });
    TypeTree tree;
    BuildObjectTree(tree, *settings);

    GraphicsSettings* fromStream = Make();
    GraphicsSettings* fromSwapped = Make();
    GraphicsSettings* fromTree = Make();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*fromStream, bytes), bytes.size());
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*fromSwapped, swapped), swapped.size());
    EXPECT_EQ(ReadObjectByTree(*fromTree, tree, bytes), bytes.size());
    for (GraphicsSettings* read : {fromStream, fromSwapped, fromTree})
    {
        EXPECT_EQ(WriteObject(*read), bytes);
        ASSERT_EQ(read->m_ShaderDefinesPerShaderCompiler.size(), 1u);
        EXPECT_EQ(read->m_ShaderDefinesPerShaderCompiler[0], defines);
        EXPECT_TRUE(read->GetLightsUseColorTemperature());
    }
    EXPECT_EQ(tree.Root().GetNode().m_Version, 12);
    std::vector<std::string> fields;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    // Index 4 follows the four slots for deferred, reflections, screen-space shadows and legacy
    // deferred. The eight slots end at 7 and the always included shaders are 8. Sort mode, sort
    // axis and the three tiers take 12 to 16, which puts the defines at 17.
    EXPECT_EQ(fields[4], "m_DepthNormals:BuiltinShaderSettings");
    EXPECT_EQ(fields[5], "m_MotionVectors:BuiltinShaderSettings");
    EXPECT_EQ(fields[9], "m_PreloadedShaders:vector");
    EXPECT_EQ(fields[10], "m_SpritesDefaultMaterial:PPtr<Material>");
    EXPECT_EQ(fields[11], "m_CustomRenderPipeline:PPtr<VurdelBehaviour>");
    EXPECT_EQ(fields[17], "m_ShaderDefinesPerShaderCompiler:vector");
    EXPECT_EQ(fields.back(), "m_LightsUseColorTemperature:bool");
}

TEST_F(GraphicsSettingsTest, SettingsOfVersionTenReadBothLightFlagsOff)
{
    GraphicsSettings* settings = Make();
    // Both flags are switched on first, so the read itself must turn them off and not merely leave
    // them alone.
    settings->SetLightsUseLinearIntensity(true);
    settings->SetLightsUseColorTemperature(true);
    StoredVersion10LightFlags stored;
    ReadObjectUnderStoredLayout(*settings, stored);
    EXPECT_FALSE(settings->GetLightsUseLinearIntensity());
    EXPECT_FALSE(settings->GetLightsUseColorTemperature());
}

TEST_F(GraphicsSettingsTest, AChangedLightFlagRefreshesEveryLightAndAnEqualOneDoesNot)
{
    // These have to be the settings in force, since the light takes its flags from there.
    GraphicsSettings* settings = &MakeGraphicsSettings();
    Light& light = MakeHaloLight();
    // With linear intensity off the colour is simply multiplied: 0.5 times 2 is 1.
    EXPECT_FLOAT_EQ(light.GetLightData().linearColor.r, 1.0f);
    const std::vector<uint8_t> linear = DefaultBytes({1, 1, 1, 1, 1, 1, 1, 1}, true);
    ReadObject<StreamReadTransfer>(*settings, linear);
    EXPECT_TRUE(settings->GetLightsUseLinearIntensity());
    EXPECT_EQ(s_LightRefreshes, 1);
    // Now the colour is converted before the multiplication, which gives about 0.43 on the usual
    // sRGB curve.
    EXPECT_FLOAT_EQ(light.GetLightData().linearColor.r, GammaToLinearSpace(0.5f) * 2.0f) << "the light reads the settings in force";
    // The same bytes again leave the flag unchanged, so the count must stay at 1.
    ReadObject<StreamReadTransfer>(*settings, linear);
    EXPECT_EQ(s_LightRefreshes, 1);
}

TEST_F(GraphicsSettingsTest, AShaderWithTooFewPassesIsRefusedAndTheStepSkipped)
{
    GraphicsSettings* settings = Make();
    Shader* shader = NewTestObject<Shader>();
    m_Made.push_back(shader);
    settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).m_Shader = shader;
    GetGraphicsSettingsShaderHooks().activePassCount = [](Shader&) { return 2; };
    // Static because a lambda without captures, as the hook needs, can still reach it. It is set
    // to 0 again since a static outlives a single run of the test.
    static int s_Created = 0;
    s_Created = 0;
    // Returns null, so the material stays null even when creation is attempted. Only the counter
    // tells a refused shader from an accepted one.
    GetGraphicsSettingsShaderHooks().createMaterial = [](Shader&) -> Material* {
        ++s_Created;
        return nullptr;
    };
    Material* material = nullptr;
    settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors).EnsureMaterial(material, kMotionVectorsShaderPasses);
    EXPECT_EQ(log.CountContaining("This custom render path shader needs to have at least 3 passes."), 1u);
    EXPECT_EQ(material, nullptr);
    EXPECT_EQ(s_Created, 0);
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader = shader;
    // The same shader with two passes is accepted here, since the required number of passes comes
    // from the caller.
    settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).EnsureMaterial(material, kLightHaloShaderPasses);
    EXPECT_EQ(s_Created, 1) << "two passes are enough for the halo";
}

TEST_F(GraphicsSettingsTest, PlatformDefinesAreTakenOnlyForTheRunningPlatform)
{
    GraphicsSettings* settings = Make();
    PlatformShaderDefines defines;
    defines.shaderPlatform = 5;
    defines.defines_Tier1.bits = 7;
    settings->m_ShaderDefinesPerShaderCompiler.push_back(defines);
    static int32_t s_Platform = 9;
    GetGraphicsSettingsShaderHooks().currentShaderPlatform = [] { return s_Platform; };
    settings->SelectPlatformShaderDefines();
    // The only entry is for platform 5 while 9 is running, so the defines in use stay at their
    // defaults.
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines(), PlatformShaderDefines());
    // Changing the platform has no effect by itself, so the selection has to be run again.
    s_Platform = 5;
    settings->SelectPlatformShaderDefines();
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines(), defines);
}

TEST_F(GraphicsSettingsTest, ResetKeepsTheShadersAndTheAlwaysIncludedList)
{
    GraphicsSettings* settings = Make();
    Shader* shader = NewTestObject<Shader>();
    m_Made.push_back(shader);
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = shader;
    // Moved away from the default of 1, so that the reset has something to undo while the shader
    // beside it must survive.
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode = 0;
    settings->m_AlwaysIncludedShaders.push_back(PPtr<Shader>(shader));
    settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference{42});
    settings->GetTierSettings(0).useHDR = true;
    settings->Reset();
    EXPECT_EQ(settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Mode, 1);
    EXPECT_EQ(settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader.GetInstanceID(), shader->GetInstanceID());
    EXPECT_EQ(settings->m_AlwaysIncludedShaders.size(), 1u);
    // The preloaded list is emptied, in contrast to the always included list above.
    EXPECT_TRUE(settings->m_PreloadedShaders.empty());
    EXPECT_FALSE(settings->GetTierSettings(0).useHDR);
}

TEST_F(GraphicsSettingsTest, CamerasTakeTheTransparencySortFromTheSettings)
{
    // Set up before the camera is made, so the camera can find the sort mode and axis in them.
    GraphicsSettings& settings = MakeGraphicsSettings();
    settings.m_TransparencySortMode = 2;
    settings.m_TransparencySortAxis = Vector3f(1.0f, 0.0f, 0.0f);
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetTransparencySortMode(), 2);
    EXPECT_EQ(camera.GetTransparencySortAxis(), Vector3f(1.0f, 0.0f, 0.0f));
    // The camera was given no sort mode or axis of its own, so it still follows the settings.
    EXPECT_TRUE(camera.GetTransparencySortFollowsSettings());
}
} // namespace
