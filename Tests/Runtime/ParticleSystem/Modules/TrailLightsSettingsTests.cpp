/*
 * Covers the stored settings of the trail and lights modules and the animatable properties they
 * publish. One test fills a holder with partly out-of-range values, sends it through the transfer
 * readers and checks what comes back. The other compares the shared property table with fixed
 * names and positions, then writes through a binding. Together they show that reading brings
 * values into range while a binding write does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_trail_lights_settings_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::ModulesHolder;

// Filters the shared table and keeps its order, so a position in the result counts from the
// module's own first row and not from the start of the table.
std::vector<std::string> NamesOf(ParticleModuleBindingsId module)
{
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        if (rows[i].module == module)
            names.push_back(rows[i].name);
    return names;
}

TEST(TrailAndLightsSettings, StoredValuesRoundTripAndAreBroughtIntoRange)
{
    ModulesHolder stored;
    TrailModule& trail = stored.modules.trail;
    trail.enabled = true;
    trail.ratio = -1.0f;
    trail.lifetime.Reset(kMinMaxCurveConstant, 3.0f);
    trail.minVertexDistance = -2.0f;
    // Values already in range must come back unchanged, as this 2 and the intensity curve's 2.5
    // do; the others are moved to the nearest limit.
    trail.textureMode = 2;
    trail.worldSpace = true;
    trail.dieWithParticles = false;
    trail.generateLightingData = true;
    trail.widthOverTrail.Reset(kMinMaxCurveConstant, -4.0f);
    trail.colorOverTrail.maxColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    LightsModule& lights = stored.modules.lights;
    lights.enabled = true;
    lights.ratio = 3.0f;
    lights.randomDistribution = false;
    lights.intensity = false;
    lights.rangeCurve.Reset(kMinMaxCurveConstant, -1.0f);
    lights.intensityCurve.Reset(kMinMaxCurveConstant, 2.5f);
    lights.maxLights = -3;
    // The callback checks the holder that was read, and how goes into each message to tell which
    // reader failed.
    ForEveryReader<ModulesHolder>(stored, [](const ModulesHolder& read, const char* how) {
        const TrailModule& t = read.modules.trail;
        EXPECT_TRUE(t.enabled && t.worldSpace && t.generateLightingData) << how;
        EXPECT_FALSE(t.dieWithParticles) << how;
        EXPECT_EQ(t.textureMode, 2) << how;
        EXPECT_EQ(t.ratio, 0.0f) << how << ": -1 reads 0";
        EXPECT_EQ(t.minVertexDistance, 0.0f) << how << ": -2 reads 0";
        EXPECT_EQ(t.lifetime.GetScalar(), 1.0f) << how << ": 3 reads 1";
        EXPECT_EQ(t.widthOverTrail.GetScalar(), 0.0f) << how;
        EXPECT_EQ(t.colorOverTrail.maxColor.g, 0.5f) << how;
        const LightsModule& l = read.modules.lights;
        // Color and range are not set above, so this also checks that they are true by default and
        // stay so through the transfer.
        EXPECT_TRUE(l.enabled && l.color && l.range) << how;
        EXPECT_FALSE(l.randomDistribution || l.intensity) << how;
        EXPECT_EQ(l.ratio, 1.0f) << how;
        EXPECT_EQ(l.rangeCurve.GetScalar(), 0.0f) << how;
        EXPECT_EQ(l.intensityCurve.GetScalar(), 2.5f) << how;
        EXPECT_EQ(l.maxLights, 0) << how << ": -3 reads 0";
    });
}

TEST(TrailAndLightsSettings, TheModulesPublishTheirPropertiesAndTheTableIsWhole)
{
    const std::vector<std::string> trail = NamesOf(ParticleModuleBindingsId::Trail);
    // An assertion, because the lines below index up to 26 and a shorter list would be read past
    // its end.
    ASSERT_EQ(trail.size(), 27u);
    EXPECT_EQ(trail[4], "TrailModule.minVertexDistance");
    EXPECT_EQ(trail[9], "TrailModule.colorOverLifetime.minColor.r");
    EXPECT_EQ(trail[17], "TrailModule.widthOverTrail.scalar");
    EXPECT_EQ(trail[26], "TrailModule.colorOverTrail.maxColor.a");
    EXPECT_EQ(NamesOf(ParticleModuleBindingsId::Lights),
              (std::vector<std::string>{"LightsModule.enabled", "LightsModule.ratio", "LightsModule.randomDistribution", "LightsModule.useParticleColor",
                                        "LightsModule.sizeAffectsRange", "LightsModule.alphaAffectsIntensity", "LightsModule.rangeCurve.scalar",
                                        "LightsModule.rangeCurve.minScalar", "LightsModule.intensityCurve.scalar",
                                        "LightsModule.intensityCurve.minScalar"}));
    EXPECT_EQ(NamesOf(ParticleModuleBindingsId::ExternalForces),
              (std::vector<std::string>{"ExternalForcesModule.enabled", "ExternalForcesModule.multiplier"}));
    size_t count = 0;
    GetParticlePropertyRows(count);
    // The total spans the whole table, so adding or removing a property in another module changes
    // this number too.
    EXPECT_EQ(count, 304u) << "every module's properties";

    // Writes are stored as written; the light budget is not animatable.
    ParticleMainSettings main;
    ParticleModuleSet modules;
    ParticleBindingTarget target{main, modules};
    const ParticleModulePropertyBindings bindings(ParticleModuleBindingsId::Trail);
    // Index 1 is the ratio. The 3 stays 3 here, whereas a lights ratio of 3 comes back as 1 when
    // settings are read.
    bindings.SetFloatValue(target, 1, 3.0f);
    EXPECT_EQ(modules.trail.ratio, 3.0f);
    // A bool property is written through a float as well, and zero turns it off.
    bindings.SetFloatValue(target, 5, 0.0f);
    EXPECT_FALSE(modules.trail.dieWithParticles);
}
} // namespace particle_trail_lights_settings_tests
