/*
 * Checks the values a light derives from its settings and how its data record is shared, first
 * through free functions for attenuation and lightmapping mode, then on Light components made by
 * the LightTest fixture. GetLightData hands out the record as it stands, so a test that moves a
 * transform or switches the graphics flags has to trigger the refresh itself. A holder taken with
 * AcquireLightData adds a reference, and the next setter then moves the light to a copy. The light
 * manager, the halo hooks and the manager slots are global, so tests count relative to them or put
 * back what they replace.
 */
#include <cmath>

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Lighting/HaloRegistryHooks.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Tests/Runtime/Camera/Lighting/LightTestSupport.h"

namespace
{
using LightData = LightTest;

// The argument is a squared distance relative to the range, so a fade starting at 80 percent of
// the range starts at 0.8 x 0.8 = 0.64. From there to 1 the plain curve 1 / (1 + 25x) is
// multiplied by a factor that falls from 1 to 0. At x = 0.82 the factor is 0.18 / -0.36 + 1 = 0.5,
// giving about 0.5 / 21.5 = 0.023.
TEST(LightAttenuation, FadesToZeroBetweenEightyPercentOfTheRangeAndTheRange)
{
    struct Case
    {
        float x;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f},
        {0.64f, 1.0f / (1.0f + 25.0f * 0.64f)},  // below 0.64000005: no fade yet
        {0.64000005f, 1.0f / (1.0f + 25.0f * 0.64000005f)},
        {0.82f, 1.0f / (1.0f + 25.0f * 0.82f) * ((0.82f - 0.64000005f) / -0.35999995f + 1.0f)},
        {1.0f, 0.0f},
        {1.0001f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(LightAttenuation(c.x), c.expected) << c.x;
    // The loop above allows a little rounding; at the range itself the result must be exactly 0,
    // so that no light is left over at the edge.
    EXPECT_EQ(LightAttenuation(1.0f), 0.0f);
}

TEST(LightAttenuation, TheVectorFormHasNoFade)
{
    // Each lane divides its distance by its own range: 4 / 4, 9 / 9 and 100 / 100 are all 1 and
    // give 1 / (1 + 25) = 1 / 26. The scalar form returns 0 for the same ratio, so the two cannot
    // be swapped for each other near the range.
    const float distances[4] = {0.0f, 4.0f, 9.0f, 100.0f};
    const float ranges[4] = {1.0f, 4.0f, 9.0f, 100.0f};
    float out[4];
    LightAttenuationVector(distances, ranges, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    for (int lane = 1; lane < 4; ++lane)
        EXPECT_FLOAT_EQ(out[lane], 1.0f / 26.0f) << "at the range itself the vector form is not faded";
}

TEST(LightFalloffTable, IsTheFalloffAtSixteenDecreasingDistances)
{
    float defaults[kLightFalloffTableSize];
    for (float& value : defaults)
        value = 1.0f;
    float table[kLightFalloffTableSize];
    FillLightFalloffTable(table, defaults);
    // These are fractions of the range and not yet squared, which is why the loop squares them for
    // LightAttenuation. The first two sit at the range and give 0. The third, 0.681, is already
    // inside the 0.8 where the fade begins, so the remaining entries follow the unfaded curve up
    // to 1 at distance 0.
    const float distances[kLightFalloffTableSize] = {1.0f,       1.0f,       0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f,
                                                     0.32732683f, 0.2857143f, 0.25f,       0.21821789f, 0.18898223f, 0.1611646f,
                                                     0.13363062f, 0.10482848f, 0.07142857f, 0.0f};
    for (int i = 0; i < kLightFalloffTableSize; ++i)
        EXPECT_FLOAT_EQ(table[i], LightAttenuation(distances[i] * distances[i])) << i;
    // Less-or-equal rather than less, because entries 0 and 1 are both 0.
    for (int i = 1; i < kLightFalloffTableSize; ++i)
        EXPECT_LE(table[i - 1], table[i]);
}

TEST(LightmappingMode, FollowsTheFirstBitSetAndTreatsAreaLightsAsBaked)
{
    struct Case
    {
        int32_t type;
        int32_t flags;
        int32_t mode;
    };
    // The lowest known bit decides: 6 is 2 + 4 and gives baked, 5 is 1 + 4 and gives realtime.
    // With no known bit, as for 0 and 8, the mode falls back to realtime. An area light comes out
    // baked even when its flag says realtime.
    const Case cases[] = {{kLightPoint, 0, kLightmappingRealtime},    {kLightPoint, 1, kLightmappingRealtime}, {kLightPoint, 2, kLightmappingBaked},
                          {kLightPoint, 4, kLightmappingMixed},       {kLightPoint, 6, kLightmappingBaked},    {kLightPoint, 8, kLightmappingRealtime},
                          {kLightArea, 1, kLightmappingBaked},         {kLightSpot, 5, kLightmappingRealtime}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLightmappingMode(c.type, c.flags), c.mode) << c.type << " " << c.flags;
}

TEST_F(LightData, LinearColourInBothIntensityModes)
{
    Light& light = MakeLight(kLightPoint);
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    // At zero intensity all four channels are 0, alpha included, although the colour was set with
    // alpha 1.
    for (bool linear : {false, true})
    {
        SetFlags(linear, false);
        light.SetIntensity(0.0f);
        const ColorRGBAf& color = light.GetLightData().linearColor;
        EXPECT_EQ(color.r, 0.0f);
        EXPECT_EQ(color.g, 0.0f);
        EXPECT_EQ(color.b, 0.0f);
        EXPECT_EQ(color.a, 0.0f);
    }
    SetFlags(false, false);
    light.SetIntensity(2.0f);
    const float gammaMode = light.GetLightData().linearColor.r;
    SetFlags(true, false);
    // SetFlags only changes what the flag source returns and does not reach the light, so the
    // colour has to be recomputed by hand. Without this call linearMode would repeat the gamma
    // result.
    light.Precalc();
    const float linearMode = light.GetLightData().linearColor.r;
    EXPECT_FLOAT_EQ(gammaMode, 1.0f) << "0.5 x 2 is 1 before the conversion";
    // Here the colour is converted first and scaled afterwards: 0.5 becomes about 0.214, and times
    // 2 that is about 0.43, against 1 in the other mode.
    EXPECT_FLOAT_EQ(linearMode, GammaToLinearSpace(0.5f) * 2.0f);
    EXPECT_NE(gammaMode, linearMode);
}

TEST_F(LightData, ColourTemperatureTintsOnlyWhenBothFlagsAllowIt)
{
    Light& light = MakeLight(kLightPoint);
    light.SetColorTemperature(1500.0f);
    light.SetUseColorTemperature(true);
    SetFlags(true, false);
    light.Precalc();
    // Taken by value: the second Precalc may write to the same record, and a reference would then
    // show the tinted colour in both variables.
    const ColorRGBAf plain = light.GetLightData().linearColor;
    SetFlags(true, true);
    light.Precalc();
    const ColorRGBAf tinted = light.GetLightData().linearColor;
    EXPECT_FLOAT_EQ(plain.r, plain.b);
    EXPECT_GT(tinted.r, tinted.b) << "a warm light";
}

TEST_F(LightData, DerivedSpotValuesAndTheGILight)
{
    Light& light = MakeLight(kLightSpot, Vector3f(1.0f, 2.0f, 3.0f), Vector3f(0.0f, 0.0f, 1.0f));
    light.SetSpotAngle(90.0f);
    light.SetRange(5.0f);
    const SharedLightData& data = light.GetLightData();
    // Both values use half the spot angle. For 90 degrees that is 45, whose cotangent is 1 and
    // whose inverse cosine is the square root of 2.
    EXPECT_NEAR(data.spotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(data.spotInverseCosine, std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(data.giLight.position.x, 1.0f);
    EXPECT_FLOAT_EQ(data.giLight.position.w, 1.0f);
    EXPECT_NEAR(data.giLight.direction.z, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(data.giLight.falloff, 1.0f);
    EXPECT_FLOAT_EQ(data.giLight.spotAngle, 90.0f);
    light.SetType(kLightDirectional);
    // For a directional light the position slot holds the direction with w = 0: z is 1, the
    // forward axis, and not the 3 of the light's position. The record is fetched again after each
    // setter, since a setter may replace it.
    EXPECT_NEAR(light.GetLightData().giLight.position.z, 1.0f, 1e-6f);
    EXPECT_EQ(light.GetLightData().giLight.position.w, 0.0f);
    EXPECT_EQ(light.GetLightData().giLight.falloff, 0.0f);
    EXPECT_EQ(light.GetLightData().giLight.spotAngle, -1.0f);
    light.SetType(kLightArea);
    light.SetIntensity(0.0f);
    // With no intensity the root below would be taken of 0 / 0.005 - 1 = -1, so this case needs
    // its own branch.
    EXPECT_EQ(light.GetLightData().areaRange, 0.0f) << "an unlit area light has no range rather than NaN";
    // Chosen for a round number: 1.005 / 0.005 - 1 is 200, whose root is about 14.14, so the
    // expected range is about 28.28.
    light.SetIntensity(1.005f);
    light.SetAreaSize(Vector2f(2.0f, 4.0f));
    EXPECT_NEAR(light.GetLightData().areaRange, std::sqrt(1.005f / 0.005f - 1.0f) * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(light.GetLightData().giLight.range, light.GetLightData().areaRange);
}

TEST_F(LightData, AnUnsupportedTypeIsReportedAndStillStored)
{
    Light& light = MakeLight(kLightPoint);
    light.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    light.SetRange(7.0f);
    // The type is checked but not rejected. The range and colour set before must still reach the
    // GI light, so reporting may not cut the derivation short.
    light.SetType(9);
    EXPECT_EQ(log.CountContaining("Unsupported light type"), 1u);
    EXPECT_EQ(light.GetType(), 9);
    EXPECT_EQ(light.GetLightData().giLight.type, 9);
    EXPECT_FLOAT_EQ(light.GetLightData().giLight.range, 7.0f);
    EXPECT_FLOAT_EQ(light.GetLightData().giLight.color.r, 1.0f);
}

TEST_F(LightData, ChangingAHeldRecordLeavesTheHoldersCopyUntouched)
{
    Light& light = MakeLight(kLightPoint);
    light.SetIntensity(2.0f);
    SharedLightData* held = light.AcquireLightData();
    // One reference belongs to the light and one to the holder; a count above 1 is what makes the
    // next setter copy.
    EXPECT_EQ(held->GetRefCount(), 2);
    light.SetIntensity(5.0f);
    EXPECT_FLOAT_EQ(held->intensity, 2.0f);
    EXPECT_EQ(held->GetRefCount(), 1) << "the light moved to its own copy";
    EXPECT_NE(&light.GetLightData(), held);
    EXPECT_FLOAT_EQ(light.GetIntensity(), 5.0f);
    held->Release();
    // A sole owner writes in place.
    const SharedLightData* own = &light.GetLightData();
    light.SetRange(3.0f);
    EXPECT_EQ(&light.GetLightData(), own);
}

TEST_F(LightData, ACopyOfTheRecordSharesItsFalloffTable)
{
    Light& light = MakeLight(kLightPoint);
    float values[kLightFalloffTableSize] = {};
    LightFalloffTable* table = KESTU_NEW(LightFalloffTable, kMemRenderer)(kMemRenderer, values);
    // The light must be the only owner before its record is written through the const_cast, or
    // other holders of the record would get the table as well.
    light.UnshareLightData();
    const_cast<SharedLightData&>(light.GetLightData()).falloffTable.Set(table);
    // The record took a reference of its own in Set, so the table outlives the creator's release
    // with a count of 1.
    table->Release();
    EXPECT_EQ(table->GetRefCount(), 1);
    SharedLightData* held = light.AcquireLightData();
    light.SetIntensity(3.0f);
    // The copied record refers to the same table instead of duplicating it, which adds one
    // reference; releasing the held record gives that reference back.
    EXPECT_EQ(table->GetRefCount(), 2);
    EXPECT_EQ(held->falloffTable.GetTableData(), light.GetLightData().falloffTable.GetTableData());
    held->Release();
    EXPECT_EQ(table->GetRefCount(), 1);
}

TEST_F(LightData, EnabledLightsOnActiveGameObjectsAreManaged)
{
    LightManager& manager = *GetLightManagerPtr();
    // The manager is global, so the test compares against the count it found rather than against
    // 0.
    const int32_t before = manager.GetLightCount();
    Light& light = MakeLight(kLightPoint);
    EXPECT_TRUE(light.IsInManager());
    EXPECT_EQ(manager.GetLightCount(), before + 1);
    light.SetEnabled(false);
    EXPECT_FALSE(light.IsInManager());
    light.SetEnabled(true);
    light.GetGameObject().SetActive(false);
    // Being enabled is not enough: the light was switched on again just before, and the inactive
    // game object alone keeps it out.
    EXPECT_FALSE(light.IsInManager());
    EXPECT_EQ(manager.GetLightCount(), before);
}

TEST_F(LightData, ReadingAMovedLightRunsTheWholeChangedLightPass)
{
    Light& first = MakeLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    Light& second = MakeLight(kLightPoint, Vector3f(5.0f, 0.0f, 0.0f));
    TransformOf(first).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    TransformOf(second).SetPosition(Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_TRUE(first.IsStale());
    EXPECT_TRUE(second.IsStale());
    EXPECT_EQ(first.GetLightData().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f)) << "derived values are refreshed lazily";
    // Only the second light is asked, yet the first is refreshed as well, because the call runs
    // the pass over the changed lights and not an update of one light.
    second.EnsureUpToDate();
    EXPECT_FALSE(first.IsStale());
    EXPECT_EQ(first.GetLightData().GetPosition(), Vector3f(1.0f, 2.0f, 3.0f)) << "the pass took the other light too";
    EXPECT_EQ(second.GetLightData().GetPosition(), Vector3f(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(second.GetLightData().giLight.position.x, 7.0f);
}

TEST_F(LightData, TheWorldToLightMatrixLeavesOutTheScale)
{
    Light& light = MakeLight(kLightSpot, Vector3f(0.0f, 0.0f, 4.0f));
    TransformOf(light).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    light.EnsureUpToDate();
    const SharedLightData& data = light.GetLightData();
    EXPECT_FLOAT_EQ(data.lightToWorld.GetAxisX().x, 2.0f);
    // The point lies 2 units in front of the light at z = 4, and the local z stays 2. If the scale
    // of 2 were undone as well, it would be 1. lightToWorld does carry the scale, so the two
    // matrices are not inverses of each other here.
    const Vector3f local = data.worldToLight.MultiplyPoint3(Vector3f(0.0f, 0.0f, 6.0f));
    EXPECT_NEAR(local.z, 2.0f, 1e-5f);
}

TEST_F(LightData, TheBrightestDirectionalLight)
{
    EXPECT_EQ(FindBrightestDirectionalLight(false), nullptr);
    MakeLight(kLightPoint).SetIntensity(8.0f);
    EXPECT_EQ(FindBrightestDirectionalLight(false), nullptr) << "no directional light";

    Light& unimportant = MakeLight(kLightDirectional);
    unimportant.SetRenderMode(kLightRenderModeNotImportant);
    EXPECT_EQ(FindBrightestDirectionalLight(false), nullptr) << "render mode 2 is never picked";
    EXPECT_EQ(FindBrightestDirectionalLight(true), nullptr);

    Light& first = MakeLight(kLightDirectional);
    Light& second = MakeLight(kLightDirectional);
    // The unimportant light was made earlier and is still in the scene, so this also shows that it
    // is skipped rather than merely outshone.
    EXPECT_EQ(FindBrightestDirectionalLight(false), &first) << "equal brightness: the first in manager order";
    second.SetShadowType(1);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &second) << "shadows weigh 16 times";
    // Has to beat the second light's intensity times 16; with an intensity of 1 that is 20 against
    // 16.
    first.SetIntensity(20.0f);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &first);
    first.SetLightmappingFlags(kLightmappingFlagBaked);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &first);
    EXPECT_EQ(FindBrightestDirectionalLight(true), &second) << "a baked light is not active";
}

TEST_F(LightData, AHaloEntryFollowsTheHaloFlagAndTheEnabledState)
{
    HaloRegistryHooks saved = GetHaloRegistryHooks();
    // Static locals can be used by lambdas that capture nothing. They outlive a run of the test,
    // hence the reset of the counters below.
    static int s_Adds = 0;
    static int s_Removes = 0;
    static float s_Size = 0.0f;
    s_Adds = s_Removes = 0;
    HaloRegistryHooks& halos = GetHaloRegistryHooks();
    halos.add = [] { return static_cast<uint32_t>(++s_Adds); };
    halos.update = [](uint32_t, Transform&, ColorRGBA32, uint32_t, Light&, float size) { s_Size = size; };
    halos.remove = [](uint32_t) { ++s_Removes; };

    Light& light = MakeLight(kLightPoint);
    light.SetRange(8.0f);
    EXPECT_EQ(light.GetHaloHandle(), 0u);
    light.SetDrawHalo(true);
    EXPECT_EQ(light.GetHaloHandle(), 1u);
    EXPECT_FLOAT_EQ(s_Size, 4.0f) << "the range times the default halo strength";
    {
        RenderSettings* settings = NewTestObject<RenderSettings>();
        settings->m_HaloStrength = 0.25f;
        SetGameManager(kManagerSlotRenderSettings, settings);
        // Sets the same range again on purpose: the setter pushes the halo anew, and only then is
        // the new strength read, 8 x 0.25 = 2.
        light.SetRange(8.0f);
        EXPECT_FLOAT_EQ(s_Size, 2.0f) << "the range times the render settings' halo strength";
        // The slot is cleared before the object is destroyed, so that it never points to a dead
        // object.
        SetGameManager(kManagerSlotRenderSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
    }
    light.SetEnabled(false);
    EXPECT_EQ(light.GetHaloHandle(), 0u);
    EXPECT_EQ(s_Removes, 1);
    // Handle 0 means no halo, so an add that returns 0 stands for a registry without room.
    halos.add = [] { return 0u; };
    light.SetEnabled(true);
    EXPECT_EQ(light.GetHaloHandle(), 0u) << "a full registry leaves the light without a halo";
    GetHaloRegistryHooks() = saved;
}
} // namespace

namespace
{
// A light that unshares its record keeps the command buffers its users
// attached; the record others still hold gets copies of them.
TEST_F(LightData, UnsharingKeepsTheCommandBuffersWithTheLight)
{
    Light& light = MakeLight(kLightPoint);
    RenderingCommandBuffer* buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
    light.GetLightData().commandBuffers.Add(1, buffer, -1);
    SharedLightData* held = light.AcquireLightData();
    light.SetIntensity(3.0f);
    // Fatal checks here and below, because the following lines index entry 0 of the list.
    ASSERT_NE(&light.GetLightData(), held);
    ASSERT_EQ(light.GetLightData().commandBuffers.GetEvent(1).size(), 1u);
    EXPECT_EQ(light.GetLightData().commandBuffers.GetEvent(1)[0].buffer, buffer);
    ASSERT_EQ(held->commandBuffers.GetEvent(1).size(), 1u);
    // Unlike the falloff table, which both records share, a command buffer is duplicated for the
    // record left behind.
    EXPECT_NE(held->commandBuffers.GetEvent(1)[0].buffer, buffer);
    EXPECT_EQ(held->commandBuffers.GetEventCount(), kLightEventCount);
    held->Release();
    buffer->Release();
}
} // namespace
