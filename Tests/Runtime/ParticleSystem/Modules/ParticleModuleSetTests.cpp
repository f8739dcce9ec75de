/*
 * Pins the state of a newly built ParticleModuleSet: which modules are on, the random generators,
 * the curves and the plain settings. NewModuleSet allocates a set for each test, and the test then
 * owns it. Most tests free it themselves with KESTU_DELETE; the last one hands it to a
 * ParticleBuffer, which destroys it together with its last reference.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_module_set_tests
{
// The caller owns the result. Free it with KESTU_DELETE under the same memory label, or pass it to
// ParticleBuffer::Create, but never both.
ParticleModuleSet* NewModuleSet()
{
    return KESTU_NEW(ParticleModuleSet, kMemParticles)();
}

TEST(ParticleModuleSet, OnlyInitialShapeAndEmissionStartEnabled)
{
    ParticleModuleSet* modules = NewModuleSet();
    std::vector<bool> enabled;
    // The order of the visit matters: the check below expects the three enabled modules at
    // positions 0 to 2 and the other 19 off.
    modules->ForEachModule([&](ParticleSystemModule& module) { enabled.push_back(module.enabled); });
    ASSERT_EQ(enabled.size(), 22u);
    for (size_t i = 0; i < enabled.size(); ++i)
        EXPECT_EQ(enabled[i], i < 3) << i;
    // The set must start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(modules) % 16, 0u);
    KESTU_DELETE(modules, kMemParticles);
}

TEST(ParticleModuleSet, EveryGeneratorStartsAsTheOneSeededWithZero)
{
    ParticleModuleSet* modules = NewModuleSet();
    const RandomState4 zero = SameLaneRandomState4(0);
    // Each word is the one before times 1812433253 plus 1, modulo 2^32: 0 gives 1, 1 gives
    // 1812433254, and that gives 1900727103.
    const uint32_t expected[4] = {0u, 1u, 1812433254u, 1900727103u};
    for (int word = 0; word < 4; ++word)
        for (int lane = 0; lane < kRandomLaneCount; ++lane)
            EXPECT_EQ(zero.words[word][lane], expected[word]);
    // Comparing the raw bytes covers every word and lane at once. It relies on the reference
    // state, whose lanes were checked against the table just above.
    for (const RandomState4* state : {&modules->initial.random, &modules->shape.random, &modules->force.random,
                                      &modules->collision.random})
        EXPECT_EQ(std::memcmp(state, &zero, sizeof(zero)), 0);
    // This generator has a single lane, so its four fields stand against the four words directly.
    const Rand& lights = modules->lights.random;
    EXPECT_EQ(lights.x, expected[0]);
    EXPECT_EQ(lights.y, expected[1]);
    EXPECT_EQ(lights.z, expected[2]);
    EXPECT_EQ(lights.w, expected[3]);
    KESTU_DELETE(modules, kMemParticles);
}

TEST(ParticleModuleSet, CurvesOfANewSystem)
{
    ParticleModuleSet* modules = NewModuleSet();
    struct CurveCase
    {
        const char* name;
        // A reference into the module set, so the table must not be used after the set is deleted.
        const MinMaxCurve& curve;
        uint16_t state;
        float at0, atHalf, at1;
    };
    // The three numbers are the expected values at the start, middle and end of the curve.
    // 0.7853982 is pi/4, so rotation is in radians, and the frame curve ends at 0.9999, just short
    // of 1, which puts its middle at 0.49995.
    const CurveCase cases[] = {
        {"startLifetime", modules->initial.startLifetime, kMinMaxCurveConstant, 5, 5, 5},
        {"startSpeed", modules->initial.startSpeed, kMinMaxCurveConstant, 5, 5, 5},
        {"startSize", modules->initial.startSize, kMinMaxCurveConstant, 1, 1, 1},
        {"gravityModifier", modules->initial.gravityModifier, kMinMaxCurveConstant, 0, 0, 0},
        {"rateOverTime", modules->emission.rateOverTime, kMinMaxCurveConstant, 10, 10, 10},
        {"shape radius speed", modules->shape.radius.speed, kMinMaxCurveConstant, 1, 1, 1},
        // Size over lifetime grows linearly from 0 to the start size.
        {"size", modules->size.curve, kMinMaxCurveCurve, 0, 0.5f, 1},
        {"sizeBySpeed", modules->sizeBySpeed.z, kMinMaxCurveCurve, 0, 0.5f, 1},
        {"rotation", modules->rotation.curve, kMinMaxCurveConstant, 0.7853982f, 0.7853982f, 0.7853982f},
        {"frameOverTime", modules->uv.frameOverTime, kMinMaxCurveCurve, 0, 0.49995f, 0.9999f},
        {"noise remap", modules->noise.remap, kMinMaxCurveCurve, -1, 0, 1},
        {"noise remapZ", modules->noise.remapZ, kMinMaxCurveCurve, -1, 0, 1},
        {"clamp magnitude", modules->clampVelocity.magnitude, kMinMaxCurveConstant, 1, 1, 1},
        {"bounce", modules->collision.m_Bounce, kMinMaxCurveConstant, 1, 1, 1},
        {"trail width", modules->trail.widthOverTrail, kMinMaxCurveConstant, 1, 1, 1},
        {"custom vector", modules->customData.vector[1][3], kMinMaxCurveConstant, 0, 0, 0},
    };
    for (const CurveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve.GetState(), c.state);
        // A new curve has no spread: its lower scalar equals its upper one.
        EXPECT_EQ(c.curve.GetMinScalar(), c.curve.GetScalar());
        EXPECT_NEAR(c.curve.Evaluate(0.0f, 0.5f), c.at0, 1e-5f);
        EXPECT_NEAR(c.curve.Evaluate(0.5f, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(c.curve.Evaluate(1.0f, 0.5f), c.at1, 1e-5f);
    }
    KESTU_DELETE(modules, kMemParticles);
}

TEST(ParticleModuleSet, SettingsOfANewSystem)
{
    ParticleModuleSet* modules = NewModuleSet();
    EXPECT_EQ(modules->initial.maxNumParticles, 1000);
    EXPECT_FALSE(modules->initial.size3D || modules->initial.rotation3D);
    EXPECT_EQ(modules->initial.startColor.GetMode(), kMinMaxGradientColor);
    EXPECT_EQ(modules->color.gradient.GetMode(), kMinMaxGradientGradient);
    // The gradient has to exist from the start, not only the mode that calls for it.
    EXPECT_NE(modules->color.gradient.FindMaxGradient(), nullptr);
    EXPECT_EQ(modules->shape.type, 4);
    EXPECT_EQ(modules->shape.arc.value, 360.0f);
    EXPECT_EQ(modules->shape.angle, 25.0f);
    EXPECT_TRUE(modules->shape.m_UseMeshColors);
    EXPECT_EQ(modules->shape.m_Scale.y, 1.0f);
    EXPECT_EQ(modules->emission.m_BurstCount, 0);
    // Covers the whole array although the burst count is 0, since unused slots must hold usable
    // defaults too.
    for (const ParticleSystemEmissionBurst& burst : modules->emission.m_Bursts)
    {
        EXPECT_EQ(burst.minCount, 30);
        EXPECT_EQ(burst.maxCount, 30);
        EXPECT_EQ(burst.cycleCount, 1);
        EXPECT_EQ(burst.repeatInterval, 0.01f);
    }
    // An assertion that stops the test, because the next line reads element 0. The list starts
    // with one empty entry rather than none.
    ASSERT_EQ(modules->uv.sprites.size(), 1u);
    EXPECT_EQ(modules->uv.sprites[0], kInstanceIDNone);
    // As a signed integer -1 has all bits set, so every channel is in the mask, as every layer is
    // in the collision mask below.
    EXPECT_EQ(modules->uv.uvChannelMask, -1);
    EXPECT_EQ(modules->noise.quality, 2);
    EXPECT_EQ(modules->collision.collidesWith, ~0u);
    EXPECT_EQ(modules->collision.maxCollisionShapes, 256);
    EXPECT_EQ(modules->collision.cache, nullptr);
    EXPECT_EQ(modules->trigger.inside, 1);
    EXPECT_TRUE(modules->sub.subEmitters.empty());
    EXPECT_EQ(modules->lights.maxLights, 20);
    EXPECT_EQ(modules->customData.vectorComponentCount[1], 4);
    EXPECT_EQ(modules->externalForces.multiplier, 1.0f);
    EXPECT_EQ(modules->sizeBySpeed.range.y, 1.0f);
    KESTU_DELETE(modules, kMemParticles);
}

TEST(ParticleModuleSet, LivesWithTheStoreUntilTheLastReference)
{
    // ASan and LSan see a module set freed early or never.
    ParticleModuleSet* modules = NewModuleSet();
    // The list element gives the set memory of its own, so a set freed without running its
    // destructor would show up as a leak.
    modules->sub.subEmitters.emplace_back();
    modules->color.gradient.GetMinGradient();
    // The buffer takes over the set here, which is why this test has no KESTU_DELETE.
    ParticleBuffer* buffer = ParticleBuffer::Create(kMemParticles, modules);
    EXPECT_EQ(buffer->GetModules(), modules);
    buffer->AddReference(); // a geometry job of the frame
    // Two references exist at this point, one from Create and one added above. Release returns
    // false because one is left, so the buffer and the set stay alive.
    EXPECT_FALSE(ParticleBuffer::Release(buffer)); // the system is destroyed
    EXPECT_EQ(modules->sub.subEmitters.size(), 1u); // the job still reads its settings
    // The last reference returns true and destroys both. Neither pointer may be used afterwards.
    EXPECT_TRUE(ParticleBuffer::Release(buffer));
}
}
