/*
 * Steps the GI runtime frame by frame over a small scene and reads the kit's recorded commands to
 * see what each Update sends. The fixture registers its own render settings, switches realtime GI
 * on, loads an empty mapping and discards the log so far. Tests then change lights, ambient
 * colours or settings, call Frame, and compare the returned lines with signatures computed by the
 * runtime or by hand. Lights and environment are sent again when their signature changes, so most
 * checks come down to which signature differs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Tests/Runtime/Camera/Lighting/LightTestSupport.h"

namespace gi_frame_update_tests
{
std::string Hex(const Hash128& hash) { return Enlighten::IdToHex(ToKitId(hash)); }

float Curve(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return x == 1.0f ? 1.0f : std::pow(x, 2.2f);
}

// A recording kit with realtime GI on, over an empty scene, and render
// settings of the test's choosing.
class GIFrameUpdate : public LightTest
{
protected:
    GIFrameUpdate()
    {
        settings = NewTestObject<RenderSettings>();
        settings->m_AmbientMode = kAmbientModeFlat;
        settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f);
        // The runtime is given no pointer to these settings; the test registers them in the
        // manager slot before the first load and frame.
        SetGameManager(kManagerSlotRenderSettings, settings);
        GIRuntimeSettings giSettings;
        giSettings.enableRealtimeLightmaps = true;
        runtime.SetSettings(giSettings);
        runtime.LoadGIData("", EnlightenSceneMapping());
        // Taking the log empties it, so the set-up commands do not show up in the first Frame of a
        // test.
        Kit();
    }
    // This body runs before the members are destroyed, so the runtime outlives the settings
    // object. The slot is therefore cleared first and the object destroyed second.
    ~GIFrameUpdate() override
    {
        SetGameManager(kManagerSlotRenderSettings, nullptr);
        Object::DestroyObjectImmediately(settings);
    }
    std::vector<std::string> Kit() { return runtime.GetUpdateManager()->TakeLog(); }
    // Returns the commands of this one Update, provided that nothing was recorded since the log
    // was last taken.
    std::vector<std::string> Frame()
    {
        runtime.Update();
        return Kit();
    }
    // rfind with position 0 can match at the start of the line only, which makes it a prefix test.
    // The order of the log is kept.
    static std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::copy_if(log.begin(), log.end(), std::back_inserter(lines), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return lines;
    }
    // A light that feeds realtime GI: its flags 0 read as 0x10001.
    Light& MakeGILight(int32_t type, const Vector3f& position = Vector3f(0, 0, 0), const Vector3f& forward = Vector3f(0, 0, 1))
    {
        Light& light = MakeLight(type, position, forward);
        light.SetLightmappingFlags(0);
        return light;
    }
    // A failed size check does not end the test, so an empty set yields a zero hash here instead
    // of an access to a missing entry.
    Hash128 OnlyLightSignature()
    {
        EXPECT_EQ(runtime.LightSet().Size(), 1u);
        return runtime.LightSet().Empty() ? Hash128() : runtime.LightSet().Entries()[0].signature;
    }

    RenderSettings* settings = nullptr;
    EnlightenRuntimeManager runtime{4, true};
};

TEST_F(GIFrameUpdate, AnUnchangedSceneSendsNothingAfterTheFirstFrame)
{
    Light& light = MakeGILight(kLightPoint, Vector3f(1, 2, 3));
    std::vector<std::string> first = Frame();
    EXPECT_EQ(Starting(first, "AddLight Point ").size(), 1u);
    EXPECT_EQ(Starting(first, "SetEnvironment ").size(), 1u);
    EXPECT_EQ(Starting(first, "EnvironmentChanged").size(), 1u);
    EXPECT_EQ(Starting(first, "SetEnvironment ")[0], "SetEnvironment " + Enlighten::IdToHex(GetEnvironmentKitId()) + " 8");
    EXPECT_EQ(GetEnvironmentKitId().bytes[8], 8);
    EXPECT_EQ(first.back(), "Update");
    EXPECT_EQ(runtime.LightSet().Entries()[0].instanceID, light.GetInstanceID());

    // Only the kit step.
    EXPECT_EQ(Frame(), std::vector<std::string>{"Update"});
    // Both frames count as steps, also the second one, which had nothing new to send.
    EXPECT_EQ(runtime.GetUpdateStepCount(), 2);
}

TEST_F(GIFrameUpdate, ChangingALightsIntensityRemovesItAndAddsItUnderANewSignature)
{
    Light& light = MakeGILight(kLightSpot);
    Frame();
    // The kit knows a light by its signature. Changed content means a new signature, so an edit
    // reaches the kit as the removal of the old light and the addition of another, and the old
    // hash has to be saved before the change.
    const Hash128 before = OnlyLightSignature();
    light.SetIntensity(2.0f);
    std::vector<std::string> log = Frame();
    const Hash128 after = OnlyLightSignature();
    EXPECT_NE(before, after);
    EXPECT_EQ(Starting(log, "RemoveLight "), std::vector<std::string>{"RemoveLight " + Hex(before)});
    EXPECT_EQ(Starting(log, "AddLight "), std::vector<std::string>{"AddLight Spot " + Hex(after)});
    // Removal comes first.
    EXPECT_LT(std::find(log.begin(), log.end(), "RemoveLight " + Hex(before)), std::find(log.begin(), log.end(), "AddLight Spot " + Hex(after)));
}

TEST_F(GIFrameUpdate, LightsThatAreNotSent)
{
    // Each light breaks one condition: no intensity, no indirect multiplier, an area type, and
    // flags that lack the GI bit.
    Light& dark = MakeGILight(kLightPoint, Vector3f(0, 0, 0));
    dark.SetIntensity(0.0f);
    Light& noBounce = MakeGILight(kLightDirectional, Vector3f(0, 5, 0));
    noBounce.SetIndirectMultiplier(0.0f);
    MakeGILight(kLightArea, Vector3f(0, 0, 5));
    Light& notForGI = MakeGILight(kLightPoint, Vector3f(5, 0, 0));
    notForGI.SetLightmappingFlags(kLightmappingFlagRealtime); // realtime, but not for GI
    std::vector<std::string> log = Frame();
    // The light without bounce is in the set but not in the kit; intensity 0,
    // the area light and the light without the GI bit are in neither.
    ASSERT_EQ(runtime.LightSet().Size(), 1u);
    EXPECT_EQ(runtime.LightSet().Entries()[0].instanceID, noBounce.GetInstanceID());
    EXPECT_TRUE(Starting(log, "AddLight ").empty());
    // Disabled: out of the set at the next frame.
    noBounce.SetEnabled(false);
    // The set is brought up to date by Update, not by SetEnabled, so a frame has to pass before it
    // is looked at.
    Frame();
    EXPECT_TRUE(runtime.LightSet().Empty());
}

TEST_F(GIFrameUpdate, ADirectionalLightsSignatureIgnoresItsPositionAPointLightsDoesNot)
{
    // Same direction, different positions: a directional light has no place that matters to the
    // lighting, so the two must hash alike.
    Light& a = MakeGILight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0, -1, 0));
    Light& b = MakeGILight(kLightDirectional, Vector3f(10, 20, 30), Vector3f(0, -1, 0));
    EXPECT_EQ(EnlightenRuntimeManager::ComputeLightSignature(a.GetLightData()), EnlightenRuntimeManager::ComputeLightSignature(b.GetLightData()));
    a.SetType(kLightPoint);
    b.SetType(kLightPoint);
    // Run after the type changes and before the light data is read again, so that the comparison
    // is between two point lights.
    UpdateChangedLights();
    EXPECT_NE(EnlightenRuntimeManager::ComputeLightSignature(a.GetLightData()), EnlightenRuntimeManager::ComputeLightSignature(b.GetLightData()));
    // The two equal directional lights are one kit light.
    b.SetType(kLightDirectional);
    a.SetType(kLightDirectional);
    UpdateChangedLights();
    std::vector<std::string> log = Frame();
    // Two scene lights with one signature collapse into a single kit command, because the
    // signature is the kit's identity for a light.
    EXPECT_EQ(Starting(log, "AddLight Directional ").size(), 1u);
}

TEST_F(GIFrameUpdate, TheEnvironmentSignatureFollowsTheAmbient)
{
    Frame();
    const Hash128 flat = runtime.ComputeEnvironmentSignature();
    EXPECT_NE(flat, Hash128());
    // Trilight with all three colours equal to the flat one is still a new environment.
    settings->m_AmbientMode = kAmbientModeTrilight;
    // With all three colours equal the rendered faces would look the same as in flat mode, so a
    // differing hash shows that the mode itself is part of the signature.
    settings->m_AmbientEquatorColor = settings->m_AmbientGroundColor = settings->m_AmbientSkyColor;
    const Hash128 trilight = runtime.ComputeEnvironmentSignature();
    EXPECT_NE(flat, trilight);
    std::vector<std::string> log = Frame();
    EXPECT_EQ(Starting(log, "SetEnvironment ").size(), 1u);
    EXPECT_EQ(Starting(log, "EnvironmentChanged").size(), 1u);

    // The flat signature from its own formula: the sky colour through the
    // curve, the mode, the constant.
    settings->m_AmbientMode = kAmbientModeFlat;
    // Each SpookyHash call takes h1 and h2 as its seeds and overwrites them with its result, so
    // the three calls form a chain and their order matters. The seeds start at zero.
    uint64_t h1 = 0, h2 = 0;
    const ColorRGBAf& sky = settings->m_AmbientSkyColor;
    // Alpha goes in as it is, without the curve. The four floats are the 16 bytes hashed first.
    const float linear[4] = {Curve(sky.r), Curve(sky.g), Curve(sky.b), sky.a};
    const int32_t mode = kAmbientModeFlat, salt = 0x0C02D526;
    SpookyHash::Hash128(linear, 16, &h1, &h2);
    SpookyHash::Hash128(&mode, 4, &h1, &h2);
    SpookyHash::Hash128(&salt, 4, &h1, &h2);
    Hash128 expected;
    // The first half of the hash fills bytes 0 to 7 and the second half bytes 8 to 15.
    std::memcpy(expected.bytes, &h1, 8);
    std::memcpy(expected.bytes + 8, &h2, 8);
    EXPECT_EQ(runtime.ComputeEnvironmentSignature(), expected);

    // Not realtime: (0, 0), sent as the identifier without data.
    GIRuntimeSettings off = runtime.GetSettings();
    // Leaving the realtime environment mode turns the signature to zero. That differs from the
    // trilight one sent last, so the next frame still issues a SetEnvironment line.
    off.environmentLightingMode = 1;
    runtime.SetSettings(off);
    EXPECT_EQ(runtime.ComputeEnvironmentSignature(), Hash128());
    log = Frame();
    EXPECT_EQ(Starting(log, "SetEnvironment "), std::vector<std::string>{"SetEnvironment " + Enlighten::IdToHex(GetEnvironmentKitId()) + " none"});
}

TEST_F(GIFrameUpdate, TrilightFacesAreQuantisedAmbientColours)
{
    settings->m_AmbientMode = kAmbientModeTrilight;
    // The channel values are picked for the rounding: 0.2 is exactly 51 of 255, 0.5 falls between
    // two steps and becomes 128, and 2.0 lies outside the range.
    settings->m_AmbientSkyColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.0f, 0.0f, 2.0f, 1.0f);
    std::vector<float> buffer(6 * 64 * 4);
    ASSERT_TRUE(runtime.RenderEnvironment(8, buffer.data()));
    // Faces follow one another, 64 texels each with four floats. Texel 63 of face 2, channel 0, is
    // at (2 x 64 + 63) x 4 = 764.
    auto texel = [&](int face, int index, int channel) { return buffer[(face * 64 + index) * 4 + channel]; };
    // +Y sky, -Y ground (2 clamps to 1), the others the equator; 0.5 is 128 of 255.
    EXPECT_FLOAT_EQ(texel(2, 63, 0), 1.0f);
    EXPECT_FLOAT_EQ(texel(2, 0, 1), Curve(128.0f / 255.0f));
    EXPECT_FLOAT_EQ(texel(3, 5, 2), 1.0f);
    for (int face : {0, 1, 4, 5})
        EXPECT_FLOAT_EQ(texel(face, 9, 0), Curve(51.0f / 255.0f)) << face;
    EXPECT_FLOAT_EQ(texel(4, 9, 3), 1.0f);
    // Without a buffer the call reports failure, although the ambient mode is one it can render.
    EXPECT_FALSE(runtime.RenderEnvironment(8, nullptr));
}

TEST_F(GIFrameUpdate, ABusyKitSkipsTheWholeUpdate)
{
    MakeGILight(kLightPoint);
    // A queued hash that the kit cannot resolve. If the queue were handled, the push would fail
    // and log its message, so the missing message proves that the update stopped before it.
    runtime.AlbedoIssueQueue().push_back(Hash128());
    runtime.GetUpdateManager()->SetRecordedBusy(true);
    // Not even the "Update" line is recorded, and the step counter below stays at 0. The new light
    // is left for a later frame.
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(runtime.GetUpdateStepCount(), 0);
    EXPECT_TRUE(runtime.LightSet().Empty());
    EXPECT_EQ(log.CountContaining("Failed to issue albedo update."), 0u);
}

TEST_F(GIFrameUpdate, AFailedAlbedoPushIsReportedAndCounted)
{
    runtime.AlbedoIssueQueue().push_back(Hash128());
    Frame();
    EXPECT_EQ(log.CountContaining("Failed to issue albedo update."), 1u);
    EXPECT_EQ(runtime.GetAlbedoUpdateCounter(), 1);
    // The entry leaves the queue although its push failed, so it is not tried again: the second
    // frame below leaves the counter at 1.
    EXPECT_TRUE(runtime.AlbedoIssueQueue().empty());
    Frame();
    EXPECT_EQ(runtime.GetAlbedoUpdateCounter(), 1);
}

TEST_F(GIFrameUpdate, RealtimeGIOffDoesNothing)
{
    GIRuntimeSettings off = runtime.GetSettings();
    off.enableRealtimeLightmaps = false;
    runtime.SetSettings(off);
    MakeGILight(kLightPoint);
    // With realtime GI off the kit gets no step at all, in contrast to an idle frame, which still
    // records "Update".
    EXPECT_TRUE(Frame().empty());
}

TEST(GISkyboxFaces, ASixPassSkyboxDrawsCubeFacesWithTheirPasses)
{
    // The table equals (face + 2) modulo 6: face 0 takes pass 2, face 3 takes pass 5, and face 4
    // wraps round to pass 0. A face outside 0 to 5 gives -1.
    const int32_t expected[] = {2, 3, 4, 5, 0, 1};
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(GetSkyboxPassForCubeFace(face), expected[face]);
    EXPECT_EQ(GetSkyboxPassForCubeFace(6), -1);
}
} // namespace gi_frame_update_tests
