/*
 * Checks the yes-or-no questions asked before any shadow work: whether shadows are on, whether the
 * device can render them, whether soft ones are allowed and which light types cast them. The
 * answers come from global state (build settings, quality level, graphics capabilities), which
 * ShadowTest sets to a fully enabled device. Each test then turns single switches off and watches
 * the answer change.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/Lighting/LightingLimits.h"
#include "Runtime/Camera/Shadows/ShadowSwitches.h"
#include "Tests/Runtime/Camera/Shadows/ShadowTestSupport.h"

namespace
{
class ShadowSwitches : public ShadowTest
{
};

struct EnabledCase
{
    const char* name;
    bool buildHasShadows;
    int32_t qualityShadows;
    float distance;
    bool requirePositiveDistance;
    bool expected;
};

TEST_F(ShadowSwitches, BuildAndQualitySwitchesDecideWhateverTheDistance)
{
    const EnabledCase cases[] = {
        {"all on", true, 2, 150.0f, true, true},
        {"hard only", true, 1, 150.0f, true, true},
        {"quality off", true, 0, 150.0f, true, false},
        {"quality off, no distance needed", true, 0, 150.0f, false, false},
        {"build off", false, 2, 150.0f, true, false},
        {"build off, no distance needed", false, 2, 150.0f, false, false},
        {"zero distance where one is needed", true, 2, 0.0f, true, false},
        {"zero distance where none is needed", true, 2, 0.0f, false, true},
    };
    for (const EnabledCase& c : cases)
    {
        // All three inputs are written for every row, so no row depends on what the one before it
        // left behind.
        Build().hasShadows = c.buildHasShadows;
        Quality().shadows = c.qualityShadows;
        Quality().shadowDistance = c.distance;
        EXPECT_EQ(AreShadowsEnabled(c.requirePositiveDistance), c.expected) << c.name;
    }
}

TEST_F(ShadowSwitches, TheDeviceNeedsShadowsRenderTexturesAndSomeNonPowerOfTwoTargets)
{
    EXPECT_TRUE(DeviceSupportsShadows());
    GraphicsCaps& caps = GetGraphicsCaps();
    // caps refers to the global capabilities, so a copy is kept. Each round starts from that copy
    // and takes away one capability, which shows that each is needed by itself.
    const GraphicsCaps saved = caps;
    for (int missing = 0; missing < 3; ++missing)
    {
        caps = saved;
        if (missing == 0)
            caps.hasShadows = false;
        else if (missing == 1)
            caps.hasRenderToTexture = false;
        else
            caps.npotRenderTextures = 0;
        EXPECT_FALSE(DeviceSupportsShadows()) << missing;
        EXPECT_FALSE(AreShadowsEnabled(false)) << missing;
    }
    // The last round leaves the capabilities without non-power-of-two targets, so they are put
    // back.
    caps = saved;
}

struct SoftCase
{
    bool hasShadows, hasSoftShadows, deviceUnsupported;
    int32_t qualityShadows;
    float distance;
    bool expected;
};

TEST_F(ShadowSwitches, SoftShadowsNeedBothBuildFlagsAllShadowsAndADistance)
{
    // The first row is allowed, and each other row changes one value of it, so a refusal has a
    // single cause.
    const SoftCase cases[] = {
        {true, true, false, 2, 50.0f, true},   {false, true, false, 2, 50.0f, false}, {true, false, false, 2, 50.0f, false},
        {true, true, true, 2, 50.0f, false},   {true, true, false, 1, 50.0f, false},  {true, true, false, 2, 0.0f, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const SoftCase& c = cases[i];
        // The device flag is read from the global capabilities, while the other four inputs are
        // passed as arguments.
        GetGraphicsCaps().hasSoftShadowsUnsupported = c.deviceUnsupported;
        EXPECT_EQ(AreSoftShadowsAllowed(c.hasShadows, c.hasSoftShadows, c.qualityShadows, c.distance), c.expected) << i;
    }
}

TEST_F(ShadowSwitches, LocalLightsCastShadowsOnlyWithTheBuildSetting)
{
    // Directional lights pass even with the setting off; spot, point and area lights depend on it.
    Build().hasLocalLightShadows = false;
    EXPECT_TRUE(LightTypeCastsShadows(kLightDirectional));
    for (int32_t type : {kLightSpot, kLightPoint, kLightArea})
        EXPECT_FALSE(LightTypeCastsShadows(type)) << type;
    Build().hasLocalLightShadows = true;
    EXPECT_TRUE(LightTypeCastsShadows(kLightPoint));
}
} // namespace
