/*
 * Checks which optional per-particle data groups UpdateParticleGroups switches on in a
 * ParticleBuffer for a given module set and renderer needs. The first test is a table: each row
 * starts from fresh objects, changes a few settings through a lambda, runs the update and compares
 * twelve flags. The second test runs the update twice on one buffer, because the result also
 * depends on what earlier updates left there. Some groups stay on once switched on, while others
 * follow the modules back off.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Buffers/ParticleGroups.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_groups_tests
{
// A snapshot of the buffer's flags. The order of the fields matters: Read and the expected rows
// fill them by position, and since all are bool, a flag inserted in the middle shifts the rest
// without a compile error.
struct Groups
{
    bool rotationAxis, rotation3D, angularVelocity, size3D, currentSize, emitterVelocity, noiseSum, noiseImpulse,
        trails, lights, customData0, customData1;
};

// Must list the flags in the field order of Groups. The two entries of customDataOn come last, as
// customData0 and customData1.
Groups Read(const ParticleBuffer& b)
{
    return {b.rotationAxisOn, b.rotation3D,   b.angularVelocityOn, b.size3D,  b.currentSizeOn,   b.emitterVelocityOn,
            b.noiseSumOn,     b.noiseImpulseOn, b.trailsOn,        b.lightsOn, b.customDataOn[0], b.customDataOn[1]};
}

struct GroupCase
{
    const char* name;
    // Runs on newly constructed objects before the update, so a row writes only what differs from
    // the defaults.
    std::function<void(ParticleModuleSet&, ParticleRendererNeeds&)> setUp;
    Groups expected;
};

TEST(ParticleGroups, EnabledModulesSwitchOnWhatTheyNeed)
{
    // Empty braces value-initialise the struct, so every flag is false.
    const Groups none = {};
    const GroupCase cases[] = {
        {"a new system needs nothing", [](ParticleModuleSet&, ParticleRendererNeeds&) {}, none},
        {"mesh particles", [](ParticleModuleSet&, ParticleRendererNeeds& r) { r.rendersMeshes = true; },
         {true, false, false, false, false, false, false, false, false, false, false, false}},
        {"3D start rotation", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.initial.rotation3D = true; },
         {false, true, false, false, false, false, false, false, false, false, false, false}},
        {"aligned shape", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.shape.alignToDirection = true; },
         {false, true, false, false, false, false, false, false, false, false, false, false}},
        {"rotation on one axis", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.rotation.enabled = true; },
         {false, false, true, false, false, false, false, false, false, false, false, false}},
        {"rotation by speed, separate axes",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             // Both switches are needed for the 3D flag: this row expects rotation3D with
             // angularVelocity, while the next one sets separateAxes on a disabled module and
             // expects nothing.
             m.rotationBySpeed.enabled = true;
             m.rotationBySpeed.separateAxes = true;
         },
         {false, true, true, false, false, false, false, false, false, false, false, false}},
        {"separate axes of a disabled module", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.rotation.separateAxes = true; },
         none},
        {"size over lifetime (a curve)", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.size.enabled = true; },
         {false, false, false, false, true, false, false, false, false, false, false, false}},
        {"constant size (still drawn from the current size)",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             m.size.enabled = true;
             m.size.curve.Reset(kMinMaxCurveConstant, 2.0f);
         },
         {false, false, false, false, true, false, false, false, false, false, false, false}},
        {"constant x but a curved y in 3D",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             // Only this one curve is made constant; anything else in the module keeps its
             // constructed value. Both size3D and currentSize are expected.
             m.sizeBySpeed.enabled = true;
             m.sizeBySpeed.separateAxes = true;
             m.sizeBySpeed.curve.Reset(kMinMaxCurveConstant, 2.0f);
         },
         {false, false, false, true, true, false, false, false, false, false, false, false}},
        {"3D start size", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.initial.size3D = true; },
         {false, false, false, true, false, false, false, false, false, false, false, false}},
        {"inherited velocity over a curve",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             // The curve mode decides here, not the enabled switch alone: the next row enables the
             // module, leaves its curve as constructed and expects no emitterVelocity.
             m.inheritVelocity.enabled = true;
             m.inheritVelocity.m_Curve.Reset(kMinMaxCurveTwoCurves, 1.0f);
         },
         {false, false, false, false, false, true, false, false, false, false, false, false}},
        {"inherited velocity, constant", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.inheritVelocity.enabled = true; },
         none},
        {"noise streams for the renderer",
         [](ParticleModuleSet& m, ParticleRendererNeeds& r) {
             // The renderer's request counts only while the noise module is enabled. The row below
             // asks for the sum without the module and gets none.
             m.noise.enabled = true;
             r.needsNoiseSum = true;
             r.needsNoiseImpulse = true;
         },
         {false, false, false, false, false, false, true, true, false, false, false, false}},
        {"noise streams without the noise module", [](ParticleModuleSet&, ParticleRendererNeeds& r) { r.needsNoiseSum = true; },
         none},
        {"noise that sizes",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             // The renderer asks for nothing here, yet noiseImpulse comes on together with
             // currentSize, because the size amount needs them. noiseSum stays off.
             m.noise.enabled = true;
             m.noise.sizeAmount.Reset(kMinMaxCurveConstant, 0.5f);
         },
         {false, false, false, false, true, false, false, true, false, false, false, false}},
        {"trails", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.trail.enabled = true; },
         {false, false, false, false, false, false, false, false, true, false, false, false}},
        {"lights", [](ParticleModuleSet& m, ParticleRendererNeeds&) { m.lights.enabled = true; },
         {false, false, false, false, false, false, false, false, false, true, false, false}},
        {"second custom data channel",
         [](ParticleModuleSet& m, ParticleRendererNeeds&) {
             // Only channel 1 gets a mode, so customData1 is expected and customData0 is not: the
             // channels switch separately.
             m.customData.enabled = true;
             m.customData.mode[1] = 2;
         },
         {false, false, false, false, false, false, false, false, false, false, false, true}},
    };
    for (const GroupCase& c : cases)
    {
        // Adds the row's name to any failure below, since the expectations themselves don't tell
        // which row they belong to.
        SCOPED_TRACE(c.name);
        // Deleted at the end of the loop body with the same memory label. The checks in between
        // are EXPECT, which carry on after a failure; an ASSERT would return from the test and
        // skip the delete.
        ParticleModuleSet* modules = KESTU_NEW(ParticleModuleSet, kMemParticles)();
        ParticleRendererNeeds renderer;
        c.setUp(*modules, renderer);
        // A new buffer for each row, because groups that stay on would otherwise carry over into
        // the next row.
        ParticleBuffer buffer;
        buffer.Resize(3);
        UpdateParticleGroups(*modules, renderer, buffer);
        const Groups got = Read(buffer);
        EXPECT_EQ(got.rotationAxis, c.expected.rotationAxis);
        EXPECT_EQ(got.rotation3D, c.expected.rotation3D);
        EXPECT_EQ(got.angularVelocity, c.expected.angularVelocity);
        EXPECT_EQ(got.size3D, c.expected.size3D);
        EXPECT_EQ(got.currentSize, c.expected.currentSize);
        EXPECT_EQ(got.emitterVelocity, c.expected.emitterVelocity);
        EXPECT_EQ(got.noiseSum, c.expected.noiseSum);
        EXPECT_EQ(got.noiseImpulse, c.expected.noiseImpulse);
        EXPECT_EQ(got.trails, c.expected.trails);
        EXPECT_EQ(got.lights, c.expected.lights);
        EXPECT_EQ(got.customData0, c.expected.customData0);
        EXPECT_EQ(got.customData1, c.expected.customData1);
        KESTU_DELETE(modules, kMemParticles);
    }
}

TEST(ParticleGroups, GroupsStayOnButThreeDimensionalAndTrailFlagsFollowTheModules)
{
    ParticleModuleSet* modules = KESTU_NEW(ParticleModuleSet, kMemParticles)();
    ParticleBuffer buffer;
    buffer.Resize(5);
    modules->rotation.enabled = true;
    modules->rotation.separateAxes = true;
    modules->size.enabled = true;
    modules->size.separateAxes = true;
    modules->trail.enabled = true;
    // The empty braces mean default renderer needs, so whatever comes on is due to the modules.
    UpdateParticleGroups(*modules, {}, buffer);
    EXPECT_TRUE(buffer.rotation3D && buffer.angularVelocityOn && buffer.size3D && buffer.currentSizeOn && buffer.trailsOn);
    EXPECT_EQ(buffer.angularVelocity[0].size(), 5u); // switched on after 3D rotation: all three axes

    // separateAxes stays true on both modules. Clearing enabled alone has to bring rotation3D and
    // size3D down.
    modules->rotation.enabled = false;
    modules->size.enabled = false;
    modules->trail.enabled = false;
    UpdateParticleGroups(*modules, {}, buffer);
    EXPECT_FALSE(buffer.rotation3D || buffer.size3D || buffer.trailsOn);
    EXPECT_TRUE(buffer.angularVelocityOn && buffer.currentSizeOn);
    EXPECT_EQ(buffer.rotation[0].size(), 5u); // the arrays stay
    KESTU_DELETE(modules, kMemParticles);
}
}
