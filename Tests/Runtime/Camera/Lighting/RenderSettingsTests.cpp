/*
 * Exercises the scene's render settings: their stored bytes and type tree, the upgrade of older
 * stored versions, the clamping of ranges, and the fog and ambient values they send to the
 * graphics device. A fixture installs a recording device, and the tests change fields directly,
 * call ApplySettings, SetUseFog or SetupAmbient, and read the device's built-in parameters back.
 * Field changes alone reach nothing until one of those calls is made. The manager slots, the
 * device and the pass context are global, so the fixture takes back whatever it installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Scene/LightingSnapshot.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// Keyword indices of the fog modes in the built-in set.
constexpr int32_t kFogLinearKeyword = 16;
constexpr int32_t kFogExpKeyword = 17;
constexpr int32_t kFogExp2Keyword = 18;

class RenderSettingsTest : public ::testing::Test
{
protected:
    RenderSettingsTest()
    {
        log.SetSuppressConsole(true);
        // The device is installed before the settings are created, so whatever they send from then
        // on lands in this recorder.
        SetGfxDevice(&device);
        // The pass context may already exist. Only one made here is destroyed by the destructor,
        // which is what m_OwnsContext remembers.
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        settings = NewTestObject<RenderSettings>();
        settings->Reset();
    }
    ~RenderSettingsTest() override
    {
        // The slot is emptied before the object is destroyed, so the global manager pointer never
        // refers to a dead object. Tests that did not install the settings leave the slot alone.
        if (GetGameManager(kManagerSlotRenderSettings) == settings)
            SetGameManager(kManagerSlotRenderSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
        if (m_Material != nullptr)
            Object::DestroyObjectImmediately(m_Material);
        if (m_Player != nullptr)
        {
            SetGameManager(kManagerSlotPlayerSettings, nullptr);
            Object::DestroyObjectImmediately(m_Player);
        }
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        // Comes last in the body because the device is a member and is destroyed right after it;
        // the global pointer must be gone by then.
        SetGfxDevice(nullptr);
    }

    // 1 linear, 0 gamma.
    void SetColorSpace(int32_t colorSpace)
    {
        // The player settings are made on first use and reused afterwards, so a test can switch
        // the colour space repeatedly. The change shows in the render settings' results at their
        // next apply or read.
        if (m_Player == nullptr)
        {
            m_Player = NewTestObject<PlayerSettings>();
            SetGameManager(kManagerSlotPlayerSettings, m_Player);
        }
        m_Player->m_ActiveColorSpace = colorSpace;
    }
    void GiveSkyboxMaterial()
    {
        if (m_Material == nullptr)
            m_Material = NewTestObject<Material>();
        // The settings refer to the material by instance ID, while the fixture keeps the pointer
        // and destroys it. The new reference takes effect with the next ApplySettings.
        settings->m_SkyboxMaterial.SetInstanceID(m_Material->GetInstanceID());
    }
    // Returns a reference into the device's live values, so each call sees what was sent last.
    const Vector4f& Vec(BuiltinShaderVectorParam param) const { return device.GetBuiltinParamValues().Vector(param); }

    RecordingGfxDevice device;
    CapturedLog log;
    RenderSettings* settings = nullptr;

private:
    bool m_OwnsContext = false;
    PlayerSettings* m_Player = nullptr;
    Material* m_Material = nullptr;
};

void ExpectFourFloats(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected, const char* what)
{
    ExpectFourFloats(Vector4f(actual.r, actual.g, actual.b, actual.a), Vector4f(expected.r, expected.g, expected.b, expected.a), what);
}

void ExpectProbe(const SphericalHarmonicsL2& actual, const SphericalHarmonicsL2& expected)
{
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        EXPECT_NEAR(actual.sh[i], expected.sh[i], 1e-6f) << "sh[" << i << "]";
}

void PutColor(std::vector<uint8_t>& bytes, float r, float g, float b, float a)
{
    for (float v : {r, g, b, a})
        Put<float>(bytes, v);
}

void PutNullReference(std::vector<uint8_t>& bytes)
{
    // A reference is stored as a 32-bit and then a 64-bit integer, twelve bytes in all, and both
    // are zero for null.
    Put<int32_t>(bytes, 0);
    Put<int64_t>(bytes, 0);
}

TEST_F(RenderSettingsTest, WritesTheFieldsInTheirStoredOrder)
{
    settings->m_Fog = true;
    settings->m_FogMode = kFogModeLinear;
    settings->m_AmbientMode = kAmbientModeTrilight;
    // Each coefficient gets its own number, 0 to 26, so a swapped or skipped one changes the
    // bytes.
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        settings->m_AmbientProbe.sh[i] = static_cast<float>(i);
    std::vector<uint8_t> expected;
    expected.push_back(1);  // m_Fog
    // The bool takes one byte and is padded to four, so the fog colour after it starts at offset
    // 4.
    expected.resize(4, 0);
    PutColor(expected, 0.5f, 0.5f, 0.5f, 1.0f);
    Put<int32_t>(expected, 1);  // m_FogMode
    for (float v : {0.01f, 0.0f, 300.0f})
        Put<float>(expected, v);
    PutColor(expected, 0.212f, 0.227f, 0.259f, 1.0f);
    PutColor(expected, 0.114f, 0.125f, 0.133f, 1.0f);
    PutColor(expected, 0.047f, 0.043f, 0.035f, 1.0f);
    Put<float>(expected, 1.0f);  // m_AmbientIntensity
    Put<int32_t>(expected, 1);   // m_AmbientMode
    // The default subtractive shadow colour, the same value that the version 8 case further down
    // expects to survive a read.
    PutColor(expected, 0.42f, 0.478f, 0.627f, 1.0f);
    PutNullReference(expected);  // m_SkyboxMaterial
    for (float v : {0.5f, 1.0f, 3.0f})
        Put<float>(expected, v);
    PutNullReference(expected);  // m_HaloTexture
    PutNullReference(expected);  // m_SpotCookie: no built-in resources here
    Put<int32_t>(expected, 0);
    Put<int32_t>(expected, 128);
    Put<int32_t>(expected, 1);
    Put<float>(expected, 1.0f);  // m_ReflectionIntensity
    PutNullReference(expected);  // m_CustomReflection
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        Put<float>(expected, static_cast<float>(i));
    PutNullReference(expected);  // m_GeneratedSkyboxReflection
    PutNullReference(expected);  // m_Sun
    PutColor(expected, 0.0f, 0.0f, 0.0f, 1.0f);
    // Compares the whole stream, 332 bytes, so a field that is added, moved or resized fails here
    // even if its name in the type tree stays the same.
    EXPECT_EQ(WriteObject(*settings), expected);

    TypeTree tree;
    BuildObjectTree(tree, *settings);
    std::vector<std::string> fields;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    // An ASSERT, because the indexed checks below would read past the end if the count were
    // smaller. The 27 direct children count the probe as one field; its coefficients are one level
    // deeper.
    ASSERT_EQ(fields.size(), 27u);
    EXPECT_EQ(fields[0], "m_Fog:bool");
    EXPECT_EQ(fields[12], "m_SkyboxMaterial:PPtr<Material>");
    EXPECT_EQ(fields[23], "m_AmbientProbe:SphericalHarmonicsL2");
    EXPECT_EQ(fields[26], "m_IndirectSpecularColor:ColorRGBA");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 8);
    // The probe's 27 floats as "sh[ 0]" .. "sh[26]": a space pads single digits.
    TypeTreeCursor probe = tree.Root().FirstChild();
    // Twenty-three steps from the first child lead to child 23, which the check above has shown to
    // be m_AmbientProbe.
    for (int i = 0; i < 23; ++i)
        probe = probe.Next();
    std::vector<std::string> coefficients;
    for (TypeTreeCursor child = probe.FirstChild(); child.IsValid(); child = child.Next())
        coefficients.push_back(std::string(child.Name()) + ":" + child.Type());
    ASSERT_EQ(coefficients.size(), 27u);
    EXPECT_EQ(coefficients[0], "sh[ 0]:float");
    EXPECT_EQ(coefficients[9], "sh[ 9]:float");
    EXPECT_EQ(coefficients[10], "sh[10]:float");
    EXPECT_EQ(coefficients[26], "sh[26]:float");

    RenderSettings* copy = NewTestObject<RenderSettings>();
    // The read has to consume every byte written, which shows that the tree and the stream agree
    // on the layout, padding included.
    EXPECT_EQ(ReadObjectByTree(*copy, tree, expected), expected.size());
    EXPECT_EQ(WriteObject(*copy), expected) << "the current version reads back unchanged";
    Object::DestroyObjectImmediately(copy);
}

// Older layouts: the fields each version stored that the reading depends on.
struct StoredOldSettings
{
    DECLARE_SERIALIZE(RenderSettings)
    int version = 1;
    ColorRGBAf ambientLight{0.2f, 0.3f, 0.4f, 1.0f};
    // Sky and equator differ on purpose in every colour channel, so a test can tell which of them
    // an upgrade has used.
    ColorRGBAf sky{0.6f, 0.6f, 0.6f, 1.0f};
    ColorRGBAf equator{0.2f, 0.4f, 0.8f, 1.0f};
    ColorRGBAf ground{0.1f, 0.1f, 0.1f, 1.0f};
    float intensity = 0.5f;
    float reflectionIntensity = 0.25f;
    int32_t mode = kAmbientModeFlat;
    ColorRGBAf mixedShadow{0.1f, 0.2f, 0.3f, 1.0f};
};

// Stores the layout that belongs to the chosen version: version 1 has a single ambient colour and
// no mode, later ones have three colours and a mode, and the mixed shadow colour ends with version
// 7. A field left out here keeps the value the settings had before the read.
template <class TransferFunction>
void StoredOldSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    if (version <= 1)
    {
        transfer.Transfer(ambientLight, "m_AmbientLight");
    }
    else
    {
        transfer.Transfer(sky, "m_AmbientSkyColor");
        transfer.Transfer(equator, "m_AmbientEquatorColor");
        transfer.Transfer(ground, "m_AmbientGroundColor");
        transfer.Transfer(mode, "m_AmbientMode");
    }
    transfer.Transfer(intensity, "m_AmbientIntensity");
    transfer.Transfer(reflectionIntensity, "m_ReflectionIntensity");
    if (version <= 7)
        transfer.Transfer(mixedShadow, "m_MixedShadowColor");
}

TEST_F(RenderSettingsTest, VersionOneAmbientLightBecomesFlatAmbientTimesTheIntensity)
{
    StoredOldSettings stored;
    ReadObjectUnderStoredLayout(*settings, stored);
    EXPECT_EQ(settings->m_AmbientMode, kAmbientModeFlat);
    // The stored colour (0.2, 0.3, 0.4, 1) times the intensity 0.5, alpha included. Version 1
    // stores one colour only, so sky, equator and ground all receive it.
    const ColorRGBAf scaled(0.1f, 0.15f, 0.2f, 0.5f);
    ExpectColor(settings->m_AmbientSkyColor, scaled, "sky");
    ExpectColor(settings->m_AmbientEquatorColor, scaled, "equator");
    ExpectColor(settings->m_AmbientGroundColor, scaled, "ground");
    ExpectColor(settings->m_SubtractiveShadowColor, stored.mixedShadow, "shadow colour from m_MixedShadowColor");
}

TEST_F(RenderSettingsTest, EachOlderVersionTakesTheStepsUpToItsOwn)
{
    struct Case
    {
        int version;
        int32_t colorSpace;
        int32_t mode;
        float intensity;          // expected m_AmbientIntensity
        float reflection;         // expected m_ReflectionIntensity
        bool skyIsEquator;        // flat mode of version 4 and older
        bool colorsScaled;        // version 6 and older
        bool shadowFromMixed;     // version 7 and older
    };
    const float gammaHalf = LinearToGammaSpace(0.5f);
    const float gammaQuarter = LinearToGammaSpace(0.25f);
    // The upgrades add up, so an older row goes through more of them. Up to version 5 the
    // reflection intensity is converted to gamma in either colour space, but the ambient intensity
    // only in linear space with flat ambient. The three version 5 rows differ only in space and
    // mode to separate those two conditions.
    const Case cases[] = {
        {4, 0, kAmbientModeFlat, 0.5f, gammaQuarter, true, true, true},
        {5, 1, kAmbientModeFlat, gammaHalf, gammaQuarter, false, true, true},
        {5, 1, kAmbientModeTrilight, 0.5f, gammaQuarter, false, true, true},
        {5, 0, kAmbientModeFlat, 0.5f, gammaQuarter, false, true, true},
        {6, 1, kAmbientModeFlat, 0.5f, 0.25f, false, true, true},
        {7, 1, kAmbientModeFlat, 0.5f, 0.25f, false, false, true},
        {8, 1, kAmbientModeFlat, 0.5f, 0.25f, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " colour space " << c.colorSpace << " mode " << c.mode);
        // Set before the read, because the upgrade of the ambient intensity depends on the colour
        // space in effect while reading.
        SetColorSpace(c.colorSpace);
        // All rows share one settings object. Without the reset, the version 8 row would still
        // hold the mixed shadow colour read by the version 7 row, since its own data stores none.
        settings->Reset();
        StoredOldSettings stored;
        stored.version = c.version;
        stored.mode = c.mode;
        ReadObjectUnderStoredLayout(*settings, stored);
        EXPECT_NEAR(settings->m_AmbientIntensity, c.intensity, 1e-6f);
        EXPECT_NEAR(settings->m_ReflectionIntensity, c.reflection, 1e-6f);
        // The colours are scaled by the intensity after its own conversion, so the order of the
        // two upgrades matters: the first version 5 row scales by gammaHalf, not by 0.5.
        const float scale = c.colorsScaled ? c.intensity : 1.0f;
        // In the version 4 row the flat sky colour comes from the stored equator: (0.2, 0.4, 0.8)
        // times 0.5 gives (0.1, 0.2, 0.4).
        const ColorRGBAf& skySource = c.skyIsEquator ? stored.equator : stored.sky;
        ExpectColor(settings->m_AmbientSkyColor, ColorRGBAf(skySource.r * scale, skySource.g * scale, skySource.b * scale, skySource.a * scale), "sky");
        ExpectColor(settings->m_AmbientGroundColor, ColorRGBAf(0.1f * scale, 0.1f * scale, 0.1f * scale, scale), "ground");
        ExpectColor(settings->m_SubtractiveShadowColor, c.shadowFromMixed ? stored.mixedShadow : ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f), "shadow");
    }
}

TEST_F(RenderSettingsTest, CheckConsistencyClampsTheRanges)
{
    struct Case
    {
        float density, halo, fogStart, fogEnd;
        int32_t resolution, bounces;
        float wantDensity, wantHalo, wantFogEnd;
        int32_t wantResolution, wantBounces;
    };
    // Density and halo strength are held within 0 to 1, bounces within 1 to 5, and the resolution
    // is at least 2. A fog end below the start moves to just past it, so start 50 with end 10
    // gives 50.01, whereas an end equal to the start, as in the third row, is left alone.
    const Case cases[] = {
        {0.5f, 0.5f, 0.0f, 300.0f, 128, 1, 0.5f, 0.5f, 300.0f, 128, 1},
        {-1.0f, 2.0f, 50.0f, 10.0f, 1, 0, 0.0f, 1.0f, 50.01f, 2, 1},
        {3.0f, -0.5f, 5.0f, 5.0f, 2, 9, 1.0f, 0.0f, 5.0f, 2, 5},
        {0.0f, 1.0f, 0.0f, 1.0f, -4, 5, 0.0f, 1.0f, 1.0f, 2, 5},
    };
    for (const Case& c : cases)
    {
        settings->m_FogDensity = c.density;
        settings->m_HaloStrength = c.halo;
        settings->m_LinearFogStart = c.fogStart;
        settings->m_LinearFogEnd = c.fogEnd;
        settings->m_DefaultReflectionResolution = c.resolution;
        settings->m_ReflectionBounces = c.bounces;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_FogDensity, c.wantDensity);
        EXPECT_EQ(settings->m_HaloStrength, c.wantHalo);
        // The fog end may be the result of a float addition, so it is compared with a small
        // tolerance, while the clamped values are exact.
        EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, c.wantFogEnd);
        EXPECT_EQ(settings->m_DefaultReflectionResolution, c.wantResolution);
        EXPECT_EQ(settings->m_ReflectionBounces, c.wantBounces);
    }
}

TEST_F(RenderSettingsTest, FogParametersAndKeywordsFollowTheEffectiveMode)
{
    struct Case
    {
        bool fog;
        int32_t mode;
        float start, end, density;
        Vector4f params;
        float wantStart, wantEnd, wantDensity;
        int32_t keyword;  // -1 none
    };
    const float d = 0.1f;
    // In linear mode the last two parameters are -1 / (end - start) and end / (end - start). For
    // 10 to 110 that is -0.01 and 1.1, which gives 1 at distance 10 and 0 at distance 110. Equal
    // start and end give zeros instead of a division by zero, and so do the exponential modes.
    // With fog off, density is 0 and the range is pushed out to 10000 and 20000.
    const Case cases[] = {
        {false, kFogModeLinear, 10.0f, 110.0f, d, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), 10000.0f, 20000.0f, 0.0f, -1},
        {true, kFogModeLinear, 10.0f, 110.0f, d, Vector4f(d * 1.2011224f, d * 1.442695f, -0.01f, 1.1f), 10.0f, 110.0f, d, kFogLinearKeyword},
        {true, kFogModeLinear, 20.0f, 20.0f, d, Vector4f(d * 1.2011224f, d * 1.442695f, 0.0f, 0.0f), 20.0f, 20.0f, d, kFogLinearKeyword},
        {true, kFogModeExp, 0.0f, 300.0f, d, Vector4f(d * 1.2011224f, d * 1.442695f, 0.0f, 0.0f), 0.0f, 300.0f, d, kFogExpKeyword},
        {true, kFogModeExp2, 0.0f, 300.0f, d, Vector4f(d * 1.2011224f, d * 1.442695f, 0.0f, 0.0f), 0.0f, 300.0f, d, kFogExp2Keyword},
    };
    ShaderPassContext& context = GetGlobalPassContext();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fog " << c.fog << " mode " << c.mode << " start " << c.start);
        for (int32_t keyword : {kFogLinearKeyword, kFogExpKeyword, kFogExp2Keyword})
            context.keywords.Enable(keyword);  // stale keywords from the last settings
        // Cleared before the call, so the check at the end of the row shows that this very call
        // marked the parameters as changed.
        device.GetBuiltinParamValues().dirty = false;
        // Starts from the opposite value, so SetUseFog has a real change to apply in every row.
        settings->m_Fog = !c.fog;
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_FogDensity = c.density;
        settings->SetUseFog(c.fog);
        ExpectFourFloats(Vec(kShaderVecFogParams), c.params, "kestu_FogParams");
        ExpectFourFloats(Vec(kShaderVecFogStart), Vector4f(c.wantStart, c.wantStart, c.wantStart, c.wantStart), "kestu_FogStart");
        ExpectFourFloats(Vec(kShaderVecFogEnd), Vector4f(c.wantEnd, c.wantEnd, c.wantEnd, c.wantEnd), "kestu_FogEnd");
        ExpectFourFloats(Vec(kShaderVecFogDensity), Vector4f(c.wantDensity, c.wantDensity, c.wantDensity, c.wantDensity), "kestu_FogDensity");
        // At most one fog keyword may stay on. Since all three were enabled above, this also shows
        // that the others are switched off, and that no fog leaves none.
        for (int32_t keyword : {kFogLinearKeyword, kFogExpKeyword, kFogExp2Keyword})
            EXPECT_EQ(context.keywords.IsEnabled(keyword), keyword == c.keyword) << "keyword " << keyword;
        EXPECT_TRUE(device.GetBuiltinParamValues().dirty);
    }
}

TEST_F(RenderSettingsTest, FogAndAmbientColoursAreLinearOnlyInLinearSpace)
{
    // Alpha values other than 1 are used so that the checks can show alpha passing through without
    // a colour space conversion.
    settings->m_FogColor = ColorRGBAf(0.5f, 0.25f, 0.75f, 0.5f);
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    settings->m_SubtractiveShadowColor = ColorRGBAf(0.25f, 0.25f, 0.25f, 0.5f);
    const float l50 = GammaToLinearSpace(0.5f), l25 = GammaToLinearSpace(0.25f), l75 = GammaToLinearSpace(0.75f);
    for (int32_t space : {0, 1})
    {
        SCOPED_TRACE(space);
        SetColorSpace(space);
        settings->ApplySettings();
        // The fog values are in place after ApplySettings, but the ambient vectors are checked on
        // the device only after SetupAmbient has run too.
        settings->SetupAmbient();
        if (space == 1)
        {
            ExpectFourFloats(Vec(kShaderVecFogColor), Vector4f(l50, l25, l75, 0.5f), "kestu_FogColor");
            ExpectFourFloats(Vec(kShaderVecAmbientSky), Vector4f(l50, l50, l50, 1.0f), "kestu_AmbientSky");
            // The legacy ambient is half the sky colour, alpha included, and the halving follows
            // the conversion to linear. In gamma space the same sky of 0.5 simply gives 0.25.
            ExpectFourFloats(Vec(kShaderVecGLStateLightmodelAmbient), Vector4f(l50 * 0.5f, l50 * 0.5f, l50 * 0.5f, 0.5f), "glstate_lightmodel_ambient");
            ExpectFourFloats(Vec(kShaderVecShadowColor), Vector4f(l25, l25, l25, 0.5f), "kestu_ShadowColor");
        }
        else
        {
            ExpectFourFloats(Vec(kShaderVecFogColor), Vector4f(0.5f, 0.25f, 0.75f, 0.5f), "kestu_FogColor");
            ExpectFourFloats(Vec(kShaderVecAmbientSky), Vector4f(0.5f, 0.5f, 0.5f, 1.0f), "kestu_AmbientSky");
            ExpectFourFloats(Vec(kShaderVecGLStateLightmodelAmbient), Vector4f(0.25f, 0.25f, 0.25f, 0.5f), "glstate_lightmodel_ambient");
        }
        const ColorRGBAf legacy = settings->GetLegacyAmbient();
        // The getter has to agree with what the device received, in both colour spaces.
        ExpectFourFloats(Vector4f(legacy.r, legacy.g, legacy.b, legacy.a), Vec(kShaderVecGLStateLightmodelAmbient), "legacy ambient");
        ExpectFourFloats(Vec(kShaderVecIndirectSpecColor), Vector4f(0.0f, 0.0f, 0.0f, 1.0f), "kestu_IndirectSpecColor without a skybox");
    }
}

// The trilight probe built by hand from the linear colours.
SphericalHarmonicsL2 Trilight(const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground)
{
    // The colours are made linear whatever the active colour space is, and alpha is left alone.
    auto linear = [](const ColorRGBAf& c) { return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a); };
    const ColorRGBAf s = linear(sky), e = linear(equator), g = linear(ground);
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    // The equator colour lights every direction, and the sky and ground are added as lights from
    // above and below that carry only their difference from it. When all three colours are equal,
    // both differences are zero and a uniform probe remains, which is how the flat case is built
    // from the same helper.
    probe.AddAmbient(e);
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorRGBAf(s.r - e.r, s.g - e.g, s.b - e.b, s.a - e.a));
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), ColorRGBAf(g.r - e.r, g.g - e.g, g.b - e.b, g.a - e.a));
    return probe;
}

TEST_F(RenderSettingsTest, TheAmbientProbeInEffectFollowsTheMode)
{
    const ColorRGBAf sky(0.8f, 0.6f, 0.4f, 1.0f), equator(0.3f, 0.3f, 0.3f, 1.0f), ground(0.1f, 0.05f, 0.0f, 1.0f);
    settings->m_AmbientSkyColor = sky;
    settings->m_AmbientEquatorColor = equator;
    settings->m_AmbientGroundColor = ground;
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        settings->m_AmbientProbe.sh[i] = 0.01f * static_cast<float>(i + 1);
    // Not 1, so that the checks show where the intensity counts: the trilight, flat and custom
    // probes ignore it, and only the probe used with a skybox material is scaled.
    settings->m_AmbientIntensity = 0.5f;

    const SphericalHarmonicsL2 trilight = Trilight(sky, equator, ground);
    const SphericalHarmonicsL2 flat = Trilight(sky, sky, sky);
    // Mode 1 is trilight; 2 and 7 show that other values without a case of their own fall back to
    // it.
    for (int32_t mode : {1, 2, 7})
    {
        SCOPED_TRACE(mode);
        settings->m_AmbientMode = mode;
        settings->ApplySettings();
        ExpectProbe(settings->GetAmbientProbeInEffect(), trilight);
    }
    settings->m_AmbientMode = kAmbientModeFlat;
    settings->ApplySettings();
    ExpectProbe(settings->GetAmbientProbeInEffect(), flat);
    settings->m_AmbientMode = kAmbientModeSkybox;
    settings->ApplySettings();
    ExpectProbe(settings->GetAmbientProbeInEffect(), flat);  // no skybox material: the flat sky colour
    settings->m_AmbientMode = kAmbientModeCustom;
    settings->ApplySettings();
    ExpectProbe(settings->GetAmbientProbeInEffect(), settings->m_AmbientProbe);

    // The same mode as two steps before, now with a material, so the stored probe replaces the
    // flat sky colour.
    GiveSkyboxMaterial();
    settings->m_AmbientMode = kAmbientModeSkybox;
    settings->ApplySettings();
    SphericalHarmonicsL2 scaled;
    scaled.SetZero();
    // The intensity is treated as a gamma value, so the factor is the linear equivalent of 0.5,
    // not 0.5 itself.
    scaled.AddScaled(settings->m_AmbientProbe, GammaToLinearSpace(0.5f));
    ExpectProbe(settings->GetAmbientProbeInEffect(), scaled);
}

TEST_F(RenderSettingsTest, TheIndirectSpecularColourComesFromTheProbeWithASkybox)
{
    GiveSkyboxMaterial();
    settings->m_AmbientProbe.SetZero();
    // The probe holds nine coefficients per colour channel, so 0, 9 and 18 are the first, constant
    // ones of red, green and blue. Times the reflection intensity of 0.5 they give 0.1, 0.2 and
    // 0.3.
    settings->m_AmbientProbe.sh[0] = 0.2f;
    settings->m_AmbientProbe.sh[9] = 0.4f;
    settings->m_AmbientProbe.sh[18] = 0.6f;
    settings->m_ReflectionIntensity = 0.5f;
    SetColorSpace(1);
    settings->ApplySettings();
    ExpectColor(settings->GetIndirectSpecularColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f), "linear space");
    SetColorSpace(0);
    settings->ApplySettings();
    // In gamma space the finished product is converted, not the single factors, and alpha stays
    // 0.5.
    ExpectColor(settings->GetIndirectSpecularColor(),
                ColorRGBAf(LinearToGammaSpace(0.1f), LinearToGammaSpace(0.2f), LinearToGammaSpace(0.3f), 0.5f), "gamma space");
    settings->SetupAmbient();
    ExpectFourFloats(Vec(kShaderVecIndirectSpecColor), Vector4f(LinearToGammaSpace(0.1f), LinearToGammaSpace(0.2f), LinearToGammaSpace(0.3f), 0.5f),
                 "kestu_IndirectSpecColor");
}

TEST_F(RenderSettingsTest, AwakeAppliesOnlyForTheSettingsInEffect)
{
    settings->m_Fog = true;
    settings->m_FogMode = kFogModeLinear;
    settings->m_LinearFogStart = 1.0f;
    settings->m_LinearFogEnd = 2.0f;
    // The parameter is still 0 because neither creating the settings nor changing their fields has
    // sent any fog values to the new device.
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(Vec(kShaderVecFogEnd).x, 0.0f) << "not in slot 25";
    SetGameManager(kManagerSlotRenderSettings, settings);
    // Being in the slot is not enough: only awake mode 0 applies the settings, so both conditions
    // are tested one at a time.
    settings->AwakeAfterLoad(1);
    EXPECT_EQ(Vec(kShaderVecFogEnd).x, 0.0f) << "another awake mode";
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(Vec(kShaderVecFogEnd).x, 2.0f);
    EXPECT_EQ(GetRenderSettingsPtr(), settings);
}

// What lights objects no light probe lights in the render loops.
TEST_F(RenderSettingsTest, TheFramesLightingSnapshotTakesTheAmbientProbeInEffectOfTheSettingsInEffect)
{
    settings->m_AmbientMode = kAmbientModeFlat;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    // The probe is computed before the settings enter the slot. The zeros checked next therefore
    // come from the empty slot, not from a probe that has yet to be built.
    settings->ApplySettings();
    LightingSnapshot lighting;
    FillLightingSnapshot(lighting);
    for (float value : lighting.ambientSH)
        EXPECT_EQ(value, 0.0f) << "no settings in effect";

    SetGameManager(kManagerSlotRenderSettings, settings);
    FillLightingSnapshot(lighting);
    const SphericalHarmonicsL2& probe = settings->GetAmbientProbeInEffect();
    // Guards the comparison below, which would also pass if both sides were still zero.
    EXPECT_GT(probe.sh[0], 0.0f);
    for (int i = 0; i < kSphericalHarmonicsL2Floats; ++i)
        EXPECT_EQ(lighting.ambientSH[i], probe.sh[i]) << "sh[" << i << "]";
}

// The shader texture defaults ("white" ...) are made at the end of the
// engine's graphics start-up (invoking the whole list here would also make
// the default material, which outlives the test), bound to the device's
// built-in names.
TEST_F(RenderSettingsTest, TheBuiltinTexturesAreMadeAtTheEndOfTheGraphicsStartUp)
{
    ASSERT_TRUE(GlobalCallbacks::Get().afterEngineGraphicsInit.IsRegistered(&CreateBuiltinTextures));
    CreateBuiltinTextures();
    // An ASSERT, because the next line dereferences the texture. That line ties the device's entry
    // for the built-in white name to this very texture by its ID.
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(device.GetBuiltinParamValues().texEnvs[kShaderTexEnvWhite].textureID, GetWhiteTexture()->GetTextureID());
}

TEST(RenderSettingsFog, ExponentialSquaredAmount)
{
    // The amount is 1 - exp(-(density * distance)^2): 0.1 * 10 squares to 1 and 0.5 * 4 squares to
    // 4. Zero density gives no fog, even at distance 100.
    EXPECT_FLOAT_EQ(ComputeFogExp2Amount(0.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(ComputeFogExp2Amount(0.1f, 10.0f), 1.0f - std::exp(-1.0f));
    EXPECT_FLOAT_EQ(ComputeFogExp2Amount(0.5f, 4.0f), 1.0f - std::exp(-4.0f));
}
}  // namespace
