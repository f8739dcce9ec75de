/*
 * Steps two equally built particle systems, one with its update split into ranges across workers
 * and one in a single range, and requires the same bits in their rotations, spins, sizes and
 * custom data. The fixture makes both from fixed seeds, so the split threshold is the one
 * difference between them. That threshold is shared state, set before each pass and restored
 * before the first assertion.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

namespace appearance_update_tests
{
class AppearanceUpdate : public particle_test::ParticleSystemTest
{
protected:
    // A system of many moving particles with every appearance module of the
    // update on, the curves varying per particle.
    ParticleSystem& MakeBusySystem()
    {
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().lengthInSec = 100.0f;
        ParticleModuleSet& m = system.GetModules();
        // A zero rate adds no particles over time, so the arrays compared later keep the
        // population made below.
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        m.initial.randomizeRotationDirection = 0.5f;
        m.rotation.enabled = true;
        m.rotation.separateAxes = true;
        m.rotation.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
        m.rotation.curve.Reset(kMinMaxCurveCurve, 3.0f);
        m.rotationBySpeed.enabled = true;
        m.rotationBySpeed.range = Vector2f(0.0f, 10.0f);
        m.size.enabled = true;
        m.sizeBySpeed.enabled = true;
        m.sizeBySpeed.range = Vector2f(0.0f, 10.0f);
        m.customData.enabled = true;
        m.customData.mode[0] = CustomDataModule::kModeVector;
        m.customData.vector[0][3].Reset(kMinMaxCurveTwoConstants, 4.0f);
        m.customData.mode[1] = CustomDataModule::kModeColor;
        m.customData.color[1].Reset(kMinMaxGradientTwoColors);
        m.customData.color[1].minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        system.Play();
        // 20003 leaves three over when divided by 4 or by 32, so the last group of particles is
        // only partly filled.
        AddParticles(system, 20003);
        ParticleBuffer& buffer = system.GetParticles();
        // The fixed seed gives both systems the same sequence. Speeds along x run from 0 to 9.99,
        // inside the 0 to 10 range of the by-speed modules.
        Rand random(11);
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            buffer.randomSeed[i] = random.Get();
            buffer.velocity[0][i] = static_cast<float>(random.Get() % 1000) * 0.01f;
        }
        return system;
    }

    static void UpdateOnce(ParticleSystem& system, float dt)
    {
        ParticleUpdateData data(system);
        ParticleSystem::Update(data, 0, 0, dt);
    }

    // Compares bits, not values, so 0.0 and -0.0 differ. The sizes are tested first because memcmp
    // would read past an array shorter than count.
    static bool SameFloats(const ParticleFloats& a, const ParticleFloats& b, size_t count)
    {
        return a.size() >= count && b.size() >= count && std::memcmp(a.data(), b.data(), count * sizeof(float)) == 0;
    }
};

TEST_F(AppearanceUpdate, RangesOnTheWorkersGiveTheSameSpinsSizesAndDataAsOneRange)
{
    ParticleSystem* systems[2] = {&MakeBusySystem(), &MakeBusySystem()};
    for (int pass = 0; pass < 2; ++pass)
    {
        // No particle count exceeds SIZE_MAX, so the second pass stays in one range.
        SetParticleSplitThreshold(pass == 0 ? kParticleSplitThreshold : SIZE_MAX);
        for (int frame = 0; frame < 4; ++frame)
            UpdateOnce(*systems[pass], 0.05f);
    }
    // Restored before the assertions: a failing ASSERT returns at once and would leave the changed
    // threshold to later tests.
    SetParticleSplitThreshold(kParticleSplitThreshold);
    const ParticleBuffer& split = systems[0]->GetParticles();
    const ParticleBuffer& whole = systems[1]->GetParticles();
    ASSERT_EQ(split.Count(), whole.Count());
    const size_t count = split.Count();
    // Arrays that both systems left untouched could compare equal, so the flags must first show
    // that the modules' outputs are in use.
    ASSERT_TRUE(split.rotation3D && split.angularVelocityOn && split.currentSizeOn && split.customDataOn[0] && split.customDataOn[1]);
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_TRUE(SameFloats(split.rotation[a], whole.rotation[a], count)) << "rotation " << a;
        EXPECT_TRUE(SameFloats(split.angularVelocity[a], whole.angularVelocity[a], count)) << "spin " << a;
    }
    EXPECT_TRUE(SameFloats(split.currentSize[0], whole.currentSize[0], count));
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(SameFloats(split.customData[s][c], whole.customData[s][c], count)) << s << ", " << c;
    // The spins are rebuilt every step: x from the two constants, never more than 2.
    for (size_t i = 0; i < count; i += 997)
        EXPECT_LE(std::fabs(split.angularVelocity[0][i]), 2.0f) << i;
}
} // namespace appearance_update_tests
