/*
 * Tests how lightmaps, shadow masks and probe lighting are set up for an object before it is
 * drawn. The functions under test turn shader keywords on or off in a pass context and write
 * texture slots and vectors to the device's built-in parameters; the fixture provides both, along
 * with a small set of lightmap entries. Most tests run a table of cases and first put a marker
 * value in the slots, which tells a slot that was left alone from one that was set to texture 0.
 * Quality settings and the device are global and are taken out again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/ObjectLightmapSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/RenderNode.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Camera/Lighting/SharedLightmapSettingsData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Built-in keyword indices.
constexpr int32_t kLightmapOn = 11;
constexpr int32_t kDirLightmapCombined = 12;
constexpr int32_t kDynamicLightmapOn = 13;
constexpr int32_t kShadowMixing = 14;
constexpr int32_t kShadowsShadowmask = 15;
// Both this and the next value mean that there is no lightmap, whether they stand in the static or
// the dynamic index. Smaller values are taken as indices, even when they lie past the entries.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kRealtimeOnly = 0xFFFE;
// A texture ID no slot starts with.
constexpr TextureID kUntouched = 999;

// Installs a recording device and a lightmap set whose texture IDs give away their entry. The set
// is reference counted: the fixture holds the first reference and releases it in the destructor.
class ObjectLightmapSetupTest : public ::testing::Test
{
protected:
    ObjectLightmapSetupTest() : lightmaps(KESTU_NEW(SharedLightmapSettingsData, kMemGI)(kMemGI))
    {
        log.SetSuppressConsole(true);
        SetGfxDevice(&device);
        // Entry 0 gets the textures 10, 11 and 12, entry 1 gets 20, 21 and no mask, entry 2 gets
        // 30, 31 and 32. The gap in entry 1 serves the shadow-mask test.
        for (TextureID i = 0; i < 3; ++i)
            lightmaps->m_Baked.push_back(LightmapTextureIDs{10 + i * 10, 11 + i * 10, i == 1 ? 0u : 12 + i * 10});
        // Entry 3 gets 130, 131 and 132, so a bound ID of 130 can only come from the fourth
        // realtime entry.
        for (TextureID i = 0; i < 4; ++i)
            lightmaps->m_Realtime.push_back(LightmapTextureIDs{100 + i * 10, 101 + i * 10, 102 + i * 10});
        for (BuiltinTexEnv& slot : Builtins().texEnvs)
            slot.textureID = kUntouched;
    }
    ~ObjectLightmapSetupTest() override
    {
        lightmaps->Release();
        // The device is a member of the fixture, so the global pointer has to be cleared before
        // the members are destroyed.
        SetGfxDevice(nullptr);
    }

    BuiltinShaderParamValues& Builtins() { return device.GetBuiltinParamValues(); }
    TextureID Bound(BuiltinShaderTexEnvParam param) { return Builtins().texEnvs[param].textureID; }
    bool On(int32_t keyword) const { return context.keywords.IsEnabled(keyword); }

    RecordingGfxDevice device;
    CapturedLog log;
    ShaderPassContext context;
    SharedLightmapSettingsData* lightmaps;
};

TEST_F(ObjectLightmapSetupTest, LightmapIndicesPickKeywordsAndTextures)
{
    struct Case
    {
        uint16_t staticIndex, dynamicIndex;
        int32_t mode;
        bool lightmapOn, dynamicOn, directional;
        TextureID lightmap, lightmapInd, dynamic, dynamicDirectionality;
    };
    // In mode 0 the dynamic directionality slot stays untouched, while the second baked texture is
    // still bound, as the row with 30 and 31 shows. An index past the entries keeps its keyword on
    // and binds texture 0, so the shader variant follows the index and not the presence of a
    // texture.
    const Case cases[] = {
        {kRealtimeOnly, 3, 1, false, true, true, kUntouched, kUntouched, 130, 131},
        {kRealtimeOnly, 3, 0, false, true, false, kUntouched, kUntouched, 130, kUntouched},
        {1, kNone, 1, true, false, true, 20, 21, kUntouched, kUntouched},
        {2, 0, 0, true, true, false, 30, 31, 100, kUntouched},
        {kNone, kRealtimeOnly, 1, false, false, false, kUntouched, kUntouched, kUntouched, kUntouched},
        {7, 9, 1, true, true, true, 0, 0, 0, 0},  // past the entries: texture 0
    };
    for (const Case& c : cases)
    {
        for (BuiltinTexEnv& slot : Builtins().texEnvs)
            slot.textureID = kUntouched;
        context.keywords.Reset();
        // Switched on beforehand so that the rows without a baked lightmap show it being switched
        // off; otherwise a keyword left from the previous object would go unnoticed.
        context.keywords.Enable(kLightmapOn);
        // Cleared so that the check below sees only what this call did. The flag is expected just
        // when at least one lightmap was bound.
        Builtins().dirty = false;
        lightmaps->m_LightmapsMode = c.mode;
        SetupObjectLightmaps(*lightmaps, c.staticIndex, c.dynamicIndex, context);
        const std::string what = std::to_string(c.staticIndex) + "/" + std::to_string(c.dynamicIndex) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(On(kLightmapOn), c.lightmapOn) << what;
        EXPECT_EQ(On(kDynamicLightmapOn), c.dynamicOn) << what;
        EXPECT_EQ(On(kDirLightmapCombined), c.directional) << what;
        EXPECT_EQ(Bound(kShaderTexEnvLightmap), c.lightmap) << what;
        EXPECT_EQ(Bound(kShaderTexEnvLightmapInd), c.lightmapInd) << what;
        EXPECT_EQ(Bound(kShaderTexEnvDynamicLightmap), c.dynamic) << what;
        EXPECT_EQ(Bound(kShaderTexEnvDynamicDirectionality), c.dynamicDirectionality) << what;
        EXPECT_EQ(Builtins().dirty, c.lightmapOn || c.dynamicOn) << what;
    }
    // Looks at the last case, where texture 0 was bound: the slot is still given the 2D dimension.
    EXPECT_EQ(Builtins().texEnvs[kShaderTexEnvLightmap].word1, static_cast<uint32_t>(kTexDim2D));
    EXPECT_TRUE(log.Entries().empty()) << log.Console();
}

TEST_F(ObjectLightmapSetupTest, TheShadowMaskIsTheEntrysOrWhite)
{
    struct Case
    {
        bool enabled;
        uint16_t staticIndex;
        bool keyword;
        TextureID mask;
    };
    // No built-in textures are made here: white is texture 0.
    const Case cases[] = {
        {true, 0, true, 12},
        {true, 1, true, 0},  // the entry has no mask
        {true, kNone, true, 0},
        {false, 2, false, 0},
    };
    // The mask slot is written in each case, even with masks disabled, where entry 2 has a mask of
    // 32 but 0 is bound. The keyword follows the enabled argument alone and not whether a mask was
    // found.
    for (const Case& c : cases)
    {
        context.keywords.Reset();
        Builtins().texEnvs[kShaderTexEnvShadowMask].textureID = kUntouched;
        SetupObjectShadowMask(c.enabled, *lightmaps, c.staticIndex, context);
        EXPECT_EQ(On(kShadowsShadowmask), c.keyword) << c.enabled << " " << c.staticIndex;
        EXPECT_EQ(Bound(kShaderTexEnvShadowMask), c.mask) << c.enabled << " " << c.staticIndex;
    }
}

TEST_F(ObjectLightmapSetupTest, TheLightsOcclusionChannelAndBakingPickTheMixingKeywords)
{
    struct Case
    {
        const char* what;
        int32_t channel;
        int32_t flags;
        bool mixing;
        Vector4f selector;
        bool shadowmask, shadowMixing;
    };
    // No case computes 0.5, so finding it afterwards proves that the selector was not written.
    const Vector4f previous(0.5f, 0.5f, 0.5f, 0.5f);
    // A shadow-mask light gets a 1 in the component of its channel, so channel 2 gives (0, 0, 1,
    // 0). Without that flag the channel is ignored: the mixed light has channel 3 and still gets
    // (1, 0, 0, 0). The mixing argument matters only for shadow-mask lights; mixed and baked
    // lights turn the mixing keyword on without it, and realtime lights leave it off in spite of
    // it.
    const Case cases[] = {
        {"shadow-mask light, channel 2", 2, kLightmappingFlagMixed | kLightmappingFlagShadowmask, true, Vector4f(0, 0, 1, 0), true, true},
        {"shadow-mask light, no mixing", 1, kLightmappingFlagMixed | kLightmappingFlagShadowmask, false, Vector4f(0, 1, 0, 0), true, false},
        {"shadow-mask light without a channel keeps the selector", -1, kLightmappingFlagMixed | kLightmappingFlagShadowmask, true, previous, true,
         true},
        {"mixed light", 3, kLightmappingFlagMixed, false, Vector4f(1, 0, 0, 0), false, true},
        {"baked light", -1, kLightmappingFlagBaked, false, Vector4f(1, 0, 0, 0), false, true},
        {"realtime light", -1, kLightmappingFlagRealtime, true, Vector4f(1, 0, 0, 0), false, false},
    };
    for (const Case& c : cases)
    {
        LightDataFields light;
        light.type = kLightDirectional;
        light.bakedOcclusionChannel = c.channel;
        light.lightmappingFlags = c.flags;
        Builtins().Vector(kShaderVecOcclusionMaskSelector) = previous;
        context.keywords.Reset();
        SetupLightShadowMaskChannel(c.mixing, light, context);
        const Vector4f& selector = Builtins().Vector(kShaderVecOcclusionMaskSelector);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(selector[i], c.selector[i]) << c.what << " [" << i << "]";
        EXPECT_EQ(On(kShadowsShadowmask), c.shadowmask) << c.what;
        EXPECT_EQ(On(kShadowMixing), c.shadowMixing) << c.what;
    }
}

TEST_F(ObjectLightmapSetupTest, ALightBakedWithAShadowMaskBindsTheObjectsMask)
{
    LightDataFields light;
    light.type = kLightPoint;
    light.bakedOcclusionChannel = 0;
    light.lightmappingFlags = kLightmappingFlagMixed | kLightmappingFlagShadowmask;
    // Entry 2 has the mask texture 32, and the light's flag is what lets it through.
    SetupLightAndShadowMask(true, light, *lightmaps, 2, context);
    EXPECT_EQ(Bound(kShaderTexEnvShadowMask), 32u);
    EXPECT_TRUE(On(kShadowsShadowmask));
    light.lightmappingFlags = kLightmappingFlagMixed;
    // The context is not reset in between, so the second call has to switch the keyword off itself
    // and replace texture 32 with 0.
    SetupLightAndShadowMask(true, light, *lightmaps, 2, context);
    EXPECT_EQ(Bound(kShaderTexEnvShadowMask), 0u);
    EXPECT_FALSE(On(kShadowsShadowmask));
}

TEST_F(ObjectLightmapSetupTest, ATextureOfAnotherDimensionIsReportedAndAssignedAllTheSame)
{
    struct Case
    {
        TextureID texture;
        int32_t dimension, expected;
        const char* error;  // null: no report
    };
    // Texture 0 is no exemption, as the cube array row shows. Only a texture without a dimension,
    // or a slot that accepts any, passes without a matching dimension.
    const Case cases[] = {
        {5, kTexDimCube, kTexDim2D, "Error assigning cubemap texture to 2D texture property 'kestu_Lightmap': Dimensions must match"},
        {5, kTexDim2DArray, kTexDim3D, "Error assigning texarray texture to 3D texture property 'kestu_Lightmap': Dimensions must match"},
        {0, kTexDimCubeArray, kTexDim2D, "Error assigning cubearray texture to 2D texture property 'kestu_Lightmap': Dimensions must match"},
        {5, kTexDim2D, kTexDimCube, "Error assigning 2D texture to cubemap texture property 'kestu_Lightmap': Dimensions must match"},
        {0, kTexDimNone, kTexDim2D, nullptr},
        {5, kTexDimCube, kTexDimAny, nullptr},
        {5, kTexDim3D, kTexDim3D, nullptr},
    };
    // Built from the tag and the slot number instead of from a string; the error text has to turn
    // it back into the name kestu_Lightmap.
    const FastPropertyName name(static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | kShaderTexEnvLightmap));
    for (const Case& c : cases)
    {
        log.Clear();
        // The third value is the dimension the slot accepts. The second, the dimension of the
        // assigned texture, starts at 0 and must be overwritten.
        BuiltinTexEnv slot{kUntouched, 0, static_cast<uint32_t>(c.expected), 0, -1};
        AssignTextureProperty(slot, c.texture, c.dimension, 7, name);
        EXPECT_EQ(slot.textureID, c.texture) << c.dimension << " into " << c.expected;
        EXPECT_EQ(slot.word1, static_cast<uint32_t>(c.dimension)) << c.dimension << " into " << c.expected;
        EXPECT_EQ(slot.dimension, static_cast<uint32_t>(c.expected)) << "the accepted dimension stays";
        EXPECT_EQ(slot.word3, 7u);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(log.Entries().empty()) << log.Console();
            // Goes on to the next case, since there is no entry to look at.
            continue;
        }
        ASSERT_EQ(log.Entries().size(), 1u) << c.dimension << " into " << c.expected;
        EXPECT_EQ(log.Entries()[0].message, c.error);
        EXPECT_EQ(log.Entries()[0].mode, static_cast<uint32_t>(kLogModeError));
    }
}

TEST_F(ObjectLightmapSetupTest, OnlyNodesWithoutAnyLightmapUseProbeLighting)
{
    struct Case
    {
        uint16_t staticIndex, dynamicIndex;
        uint32_t flags;
        int32_t mode;
        bool flag, expected;
    };
    // The probe usage is a number packed into the flags, so it has to be shifted into place; the
    // custom SH flag is a bit of its own.
    const uint32_t blend = kLightProbeUsageBlendProbes << kRendererLightProbeUsageShift;
    // With both lightmap indices empty there are two ways in: blended probes need mode 1, and
    // custom SH needs the last argument to be true. The first four rows take each way with and
    // without its condition. The index 0xFFFD is just below the two reserved values, so it counts
    // as a lightmap and rules probes out.
    const Case cases[] = {
        {kNone, kNone, blend, 1, false, true},
        {kNone, kNone, blend, 0, false, false},
        {kRealtimeOnly, kNone, kRendererCustomSHBit, 0, true, true},
        {kNone, kNone, kRendererCustomSHBit, 1, false, false},
        {0, kNone, blend, 1, true, false},
        {kNone, 0xFFFD, blend | kRendererCustomSHBit, 1, true, false},
        {kNone, kNone, 0, 1, true, false},
    };
    for (const Case& c : cases)
    {
        RenderNode node{};
        node.lightmapIndex = c.staticIndex;
        node.lightmapIndexDynamic = c.dynamicIndex;
        node.flags = c.flags;
        EXPECT_EQ(RenderNodeUsesProbeLighting(node, c.mode, c.flag), c.expected)
            << c.staticIndex << " " << c.dynamicIndex << " " << c.flags << " " << c.mode << " " << c.flag;
    }
}

TEST_F(ObjectLightmapSetupTest, DecodeValuesGoOnTheSheetAndTheMatrixOnTheDevice)
{
    ShaderPropertySheet* sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    SetLightmapDecodeValues(Vector4f(2, 3, 4, 5), Vector4f(6, 7, 8, 9), *sheet);
    FastPropertyName baked, dynamic;
    baked.Init("kestu_Lightmap_HDR");
    dynamic.Init("kestu_DynamicLightmap_HDR");
    const int32_t bakedIndex = sheet->FindPropertyIndex(baked, PropertyKind::Vector);
    const int32_t dynamicIndex = sheet->FindPropertyIndex(dynamic, PropertyKind::Vector);
    // A property that is not on the sheet has a negative index, which must not reach GetValueData.
    ASSERT_GE(bakedIndex, 0);
    ASSERT_GE(dynamicIndex, 0);
    // Each vector is stored as four floats. Looking at the last of one and the first of the other
    // shows that the two did not get swapped.
    EXPECT_EQ(reinterpret_cast<const float*>(sheet->GetValueData(bakedIndex))[3], 5.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(sheet->GetValueData(dynamicIndex))[0], 6.0f);
    sheet->Release();

    // Drops earlier calls, so that the counts below cover this one setup.
    device.ClearLog();
    SetObjectMatrixOnDevice(Matrix4x4f::identity, kOddNegativeScaleTransform);
    EXPECT_EQ(device.LogOf({"SetWorldMatrixAndType"}).size(), 1u);
    EXPECT_EQ(device.LogOf({"SetInvertWindingFromTransform"}).size(), 1u);
}

TEST_F(ObjectLightmapSetupTest, SoftVegetationIsTheCurrentLevels)
{
    // Must run before the settings are registered, as it covers the case of an empty manager slot.
    EXPECT_FALSE(GetSoftVegetation()) << "no quality settings";
    QualitySettings* quality = NewTestObject<QualitySettings>();
    quality->Reset();
    SetGameManager(kManagerSlotQualitySettings, quality);
    // Only level 2 has the option, so the answers for levels 2 and 1 differ and have to come from
    // the current level.
    for (size_t i = 0; i < quality->m_QualitySettings.size(); ++i)
        quality->m_QualitySettings[i].softVegetation = i == 2;
    quality->m_CurrentQuality = 2;
    EXPECT_TRUE(GetSoftVegetation());
    quality->m_CurrentQuality = 1;
    EXPECT_FALSE(GetSoftVegetation());
    quality->m_CurrentQuality = 40;
    EXPECT_FALSE(GetSoftVegetation()) << "out of range";
    // The slot is emptied first, or later lookups would reach the destroyed settings.
    SetGameManager(kManagerSlotQualitySettings, nullptr);
    Object::DestroyObjectImmediately(quality);
}
}  // namespace
