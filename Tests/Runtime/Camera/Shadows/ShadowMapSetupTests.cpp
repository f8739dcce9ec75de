/*
 * Checks the decisions made before a shadow map is drawn: whether a light gets one, how large it
 * is, how many cascades it has, where they split and which format it uses. Sizes and splits are
 * tested by plain calls, cascade counts and formats through the fields written into a job header,
 * and the last test starts from culling results. Caps, quality and tier settings are global, so
 * each test sets those it depends on before the call. References to the light are counted across a
 * whole test and checked at its end.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/Shadows/ShadowCullData.h"
#include "Runtime/Camera/Shadows/ShadowInstall.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowMapSetup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Tests/Runtime/Camera/Shadows/ShadowTestSupport.h"

namespace
{
// The light data is a plain member that starts with one reference, the fixture's own. A header or
// active light that takes another has to return it before TearDown checks the count.
class ShadowMapSetup : public ShadowTest
{
protected:
    ShadowMapSetup() : lightData(kMemTempJobAlloc)
    {
        InstallShadowHooks();
        // Without this tier switch a directional light gets a single cascade whatever the quality
        // settings ask for.
        MakeGraphicsSettings().GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps = true;
        info.viewportWidth = 1920.0f;
        info.viewportHeight = 1080.0f;
        info.nearClip = 0.3f;
        info.shadowDistance = 150.0f;
        data.cascadeCount = 4;
    }
    // Runs after TearDown, so the hooks are still installed while the header is released.
    ~ShadowMapSetup() override { RemoveShadowHooks(); }

    // A header as RenderShadowMaps makes it, released by the test.
    ShadowMapJobHeader& MakeHeader()
    {
        // The member holds one header, so a test calls this at most once; a second call would lose
        // the first header unreleased.
        header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, lightData, &bounds);
        return *header;
    }
    void TearDown() override
    {
        if (header != nullptr)
        {
            // A new header carries two references. The second release destroys it, which returns
            // its reference to the light in time for the check below.
            header->Release();
            header->Release();
        }
        EXPECT_EQ(lightData.GetRefCount(), 1) << "the header gave its light reference back";
    }
    ActiveLight Light(int32_t type)
    {
        // Writes the type into the shared light data as well, so the result of an earlier call
        // with another type no longer agrees with its light.
        lightData.type = type;
        ActiveLight light;
        // Borrowed without a Retain. A test that hands the active light to an owner that releases
        // it must add the reference itself.
        light.light = &lightData;
        light.type = type;
        light.screenRects[0] = Rectf(0.0f, 0.0f, 0.5f, 0.25f);
        return light;
    }

    SharedLightData lightData;
    CameraShadowCullInfo info;
    ShadowCullData data;
    MinMaxAABB bounds;
    ShadowMapJobHeader* header = nullptr;
};

// One row of inputs and the expected edge length in texels. An explicit resolution of -1 means
// none is set, and each step of the shift halves a size derived from the viewport.
struct SizeCase
{
    const char* name;
    int32_t type;
    float viewport;      // square viewport unless 0 (then 1920 x 1080)
    Vector2f screenSize; // fractions of the viewport
    int32_t shift;
    int32_t explicitResolution;
    float videoMemory;
    int32_t expected;
};

// Sizes end up as powers of two. The spot light covers 1000 * 0.25 = 250 pixels, doubled to 500,
// and gets 512. An explicit 1000 becomes 1024 and ignores the shift of 2. With 256 MB of video
// memory the largest directional map drops from 4096 to 2048.
TEST_F(ShadowMapSetup, MapSizesFollowTheViewportTheLightAndTheLimits)
{
    const SizeCase cases[] = {
        {"directional, resolution 3", kLightDirectional, 0.0f, Vector2f(1, 1), 0, -1, 1024.0f, 4096},
        {"directional, resolution 2", kLightDirectional, 0.0f, Vector2f(1, 1), 1, -1, 1024.0f, 2048},
        {"directional, small memory", kLightDirectional, 0.0f, Vector2f(1, 1), 0, -1, 256.0f, 2048},
        {"directional, explicit 1000", kLightDirectional, 0.0f, Vector2f(1, 1), 1, 1000, 1024.0f, 1024},
        {"directional, explicit over the limit", kLightDirectional, 0.0f, Vector2f(1, 1), 1, 5000, 1024.0f, 2048},
        {"directional, tiny viewport", kLightDirectional, 4.0f, Vector2f(1, 1), 3, -1, 1024.0f, 32},
        {"point over half the width", kLightPoint, 1000.0f, Vector2f(0.5f, 0.1f), 0, -1, 1024.0f, 512},
        {"point, explicit 1000 shifted", kLightPoint, 1000.0f, Vector2f(0.5f, 0.1f), 2, 1000, 1024.0f, 1024},
        {"point, small memory", kLightPoint, 4000.0f, Vector2f(1.0f, 1.0f), 0, -1, 256.0f, 512},
        {"spot, twice its pixels", kLightSpot, 1000.0f, Vector2f(0.25f, 0.1f), 0, -1, 1024.0f, 512},
        {"spot, at least 16", kLightSpot, 1000.0f, Vector2f(0.001f, 0.001f), 0, -1, 1024.0f, 16},
        {"area", kLightArea, 1000.0f, Vector2f(1.0f, 1.0f), 0, 4000, 1024.0f, 128},
    };
    for (const SizeCase& c : cases)
    {
        // A copy, so a row's square viewport does not carry over to the next row, which may want
        // 1920 x 1080.
        CameraShadowCullInfo view = info;
        if (c.viewport > 0.0f)
            view.viewportWidth = view.viewportHeight = c.viewport;
        GetGraphicsCaps().videoMemoryMB = c.videoMemory;
        EXPECT_EQ(CalculateShadowMapSize(view, c.type, c.screenSize, c.shift, c.explicitResolution), c.expected) << c.name;
    }
}

// Entry k of both arrays is where cascade k begins and the one before it ends. A fraction f maps
// to near + (far - near) * f, so 0.2 gives 0.3 + 149.7 * 0.2 = 30.24.
TEST_F(ShadowMapSetup, FourCascadesSplitTheShadowRangeAndGrowPastTheLast)
{
    const float split4[3] = {0.067f, 0.2f, 0.467f};
    float distances[5];
    float fractions[5];
    CalculateShadowCascadeSplits(4, 0.3f, 150.0f, 0.33f, split4, distances, fractions);
    const float expectedFractions[5] = {0.0f, 0.067f, 0.2f, 0.467f, 1.0f};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_FLOAT_EQ(fractions[k], expectedFractions[k]) << k;
        EXPECT_NEAR(distances[k], 0.3f + 149.7f * expectedFractions[k], 1e-4f) << k;
    }

    // Two cascades split at the single fraction 0.33 and ignore the three-way split. Entries past
    // the last cascade grow by 1% each, 151.5 and then 153.015, so the distances keep rising
    // instead of repeating the end of the range.
    CalculateShadowCascadeSplits(2, 0.3f, 150.0f, 0.33f, split4, distances, fractions);
    EXPECT_NEAR(distances[1], 0.3f + 149.7f * 0.33f, 1e-4f);
    EXPECT_FLOAT_EQ(distances[2], 150.0f);
    EXPECT_FLOAT_EQ(distances[3], 150.0f * 1.01f);
    EXPECT_FLOAT_EQ(distances[4], 150.0f * 1.01f * 1.01f);
    EXPECT_FLOAT_EQ(fractions[4], 1.01f * 1.01f);

    CalculateShadowCascadeSplits(1, 0.3f, 150.0f, 0.33f, split4, distances, fractions);
    EXPECT_FLOAT_EQ(distances[0], 0.3f);
    EXPECT_FLOAT_EQ(distances[1], 150.0f);
    EXPECT_FLOAT_EQ(fractions[1], 1.0f);
    EXPECT_FLOAT_EQ(fractions[2], 1.01f);
}

TEST_F(ShadowMapSetup, CascadeCountComesFromQualityUnlessOrthographicOrOffInTheTier)
{
    struct Case
    {
        int32_t qualityCascades;
        bool orthographic;
        bool tierCascades;
        int32_t type;
        int32_t expected;
    };
    // The quality value is capped, so 9 gives 4. An orthographic camera, a tier without cascades
    // or a light that is not directional each bring the count down to 1.
    const Case cases[] = {{4, false, true, kLightDirectional, 4}, {2, false, true, kLightDirectional, 2}, {4, true, true, kLightDirectional, 1},
                          {4, false, false, kLightDirectional, 1}, {4, false, true, kLightSpot, 1},       {9, false, true, kLightDirectional, 4}};
    for (const Case& c : cases)
    {
        Quality().shadowCascades = c.qualityCascades;
        GetGraphicsSettings().GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps = c.tierCascades;
        // Set before the header is built, because the camera info is handed over in its
        // constructor.
        info.orthographic = c.orthographic;
        // A header on the stack gives its light reference back when the scope ends, without the
        // two releases a heap header needs.
        ShadowMapJobHeader local(kMemTempJobAlloc, info, lightData, &bounds);
        ConfigureShadowMapLight(local, Light(c.type), data);
        EXPECT_EQ(local.cascadeCount, c.expected) << c.qualityCascades << " " << c.orthographic << " " << c.tierCascades << " " << c.type;
        EXPECT_EQ(local.tierCascades, c.tierCascades);
    }
}

// Two cascades lie side by side, so the width of 4096 stays and the height is halved, leaving each
// cascade a square tile of 2048.
TEST_F(ShadowMapSetup, TwoCascadesMakeTheMapTwiceAsWideAsHigh)
{
    Quality().shadowCascades = 2;
    ShadowMapJobHeader& h = MakeHeader();
    const ActiveLight light = Light(kLightDirectional);
    ConfigureShadowMapLight(h, light, data);
    ASSERT_TRUE(ConfigureShadowMapFormats(h, light));
    EXPECT_EQ(h.width, 4096);
    EXPECT_EQ(h.height, 2048);
    EXPECT_FALSE(h.isCube);
    EXPECT_EQ(h.colorFormat, kShadowMapColorFormatShadowMap);
    EXPECT_EQ(h.depthFormat, kShadowMapDepth16);
    EXPECT_EQ(h.resolutionShift, 0);
    EXPECT_TRUE(h.hasShadows && h.hasSoftShadows);
    EXPECT_EQ(h.qualityShadows, 2);
}

// The order of preference is RFloat, RGFloat, RHalf. On limited GLES only ARGB32 counts: the last
// row supports all three float formats and still gets no map.
TEST_F(ShadowMapSetup, PointLightMapsTakeTheFirstFormatTheDeviceRenders)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        bool limited;
        bool argb, rFloat, rgFloat, rHalf;
        int32_t expected;  // -1: no map
    };
    const Case cases[] = {
        {false, true, true, true, true, kShadowMapColorFormatRFloat},   {false, true, false, true, true, kShadowMapColorFormatRGFloat},
        {false, true, false, false, true, kShadowMapColorFormatRHalf},  {false, true, false, false, false, -1},
        {true, true, true, true, true, kShadowMapColorFormatARGB32},    {true, false, true, true, true, -1},
    };
    for (const Case& c : cases)
    {
        caps.usesLimitedGLES = c.limited;
        caps.supportsRenderTextureFormat[kShadowMapColorFormatARGB32] = c.argb;
        caps.supportsRenderTextureFormat[kShadowMapColorFormatRFloat] = c.rFloat;
        caps.supportsRenderTextureFormat[kShadowMapColorFormatRGFloat] = c.rgFloat;
        caps.supportsRenderTextureFormat[kShadowMapColorFormatRHalf] = c.rHalf;
        ShadowMapJobHeader local(kMemTempJobAlloc, info, lightData, &bounds);
        const bool supported = ConfigureShadowMapFormats(local, Light(kLightPoint));
        EXPECT_EQ(supported, c.expected >= 0) << c.expected;
        // The format is compared only when one was found, since -1 in the table just marks the
        // rows without a map.
        if (supported)
            EXPECT_EQ(local.colorFormat, c.expected);
        EXPECT_TRUE(local.isCube);
    }
    // The last row left the float formats supported, so with the limited mode off a format would
    // be found. The failure below then comes from the missing render-to-texture support alone.
    caps.usesLimitedGLES = false;
    caps.hasRenderToTexture = false;
    ShadowMapJobHeader local(kMemTempJobAlloc, info, lightData, &bounds);
    EXPECT_FALSE(ConfigureShadowMapFormats(local, Light(kLightPoint))) << "no render to texture";
}

TEST_F(ShadowMapSetup, ALightWhoseCastersAreAllCulledGetsNoHeader)
{
    CullResults results;
    auto* record = KESTU_NEW(ShadowCullData, kMemTempJobAlloc)();
    record->cameraInfo = info;
    results.shadowCullData = record;
    // Points into the record, so the camera info is valid only as long as the record is.
    results.shadowCullInfo = &record->cameraInfo;
    // The light does ask for shadows, so the null results below come from the culling and not from
    // the light's settings.
    lightData.shadowType = 1;
    ActiveLight& light = results.activeLights.lights.emplace_back(Light(kLightDirectional));
    lightData.Retain();  // the active light's reference
    // Index 0 ties the light to the first entry of the record's light list, added next.
    light.shadowedLightIndex = 0;
    LightShadowCullRecord& lightRecord = record->lights.emplace_back();
    // The output is allocated but no node is ever put in it, which leaves the caster bounds
    // invalid.
    AllocateCullingOutput(lightRecord.visible, results.sceneCullParameters);
    SyncLightShadowCull(lightRecord);
    ASSERT_FALSE(lightRecord.casterBounds.IsValid());
    EXPECT_EQ(RenderShadowMapsForLight(results, light), nullptr);
    // Bounds but no caster node to draw: no header either.
    lightRecord.casterBounds = MinMaxAABB(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    EXPECT_EQ(RenderShadowMaps(results, light, lightRecord.casterBounds), nullptr);
    // A light that was not culled for shadows.
    ActiveLight unculled = light;
    unculled.shadowedLightIndex = -1;
    EXPECT_EQ(RenderShadowMapsForLight(results, unculled), nullptr);
    // One reference is the fixture's and one the active light's: the calls that returned null kept
    // none.
    EXPECT_EQ(lightData.GetRefCount(), 2);
    // Drops the active light's reference, so TearDown finds the count back at 1.
    results.activeLights.Clear();
}
} // namespace
