#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_procedural_tests
{
using particle_test::ParticleSystemTest;

class ParticleProceduralEmission : public ParticleSystemTest
{
protected:
    // A playing local system of constants, procedural, with nothing emitted yet.
    ParticleSystem& MakeEmitter(float ratePerSecond)
    {
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().lengthInSec = 100.0f;
        system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, ratePerSecond);
        // Every particle starts at the emitter, along +z.
        system.GetModules().shape.enabled = false;
        system.Play();
        system.GetState().resetEmitterVelocity = false;
        EXPECT_TRUE(system.IsProcedural());
        return system;
    }

    static void Update(ParticleSystem& system, uint32_t flags, float dt)
    {
        ParticleUpdateData data(system);
        ParticleSystem::Update(data, flags, 0, dt);
    }

    static std::vector<float> SortedAxis(const ParticleBuffer& buffer, int axis)
    {
        std::vector<float> values(buffer.position[axis].data(), buffer.position[axis].data() + buffer.Count());
        std::sort(values.begin(), values.end());
        return values;
    }
};

// Each step's emission becomes a record aged by every later step; nothing
// moves until the update's end creates the particles.
TEST_F(ParticleProceduralEmission, RecordsAreAgedByEveryLaterStep)
{
    ParticleSystem& system = MakeEmitter(40.0f / 0.025f * 0.25f); // 10 per step of 0.025
    ParticleUpdateData data(system);
    system.GetState().accumulatedTime = 0.1f;
    ParticleSystem::AdvanceTime(data, system.GetParticles(), kParticleUpdateProcedural, 0.025f);
    const dynamic_array<ParticlePendingEmission>& records = system.GetState().pendingEmissions;
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(system.GetParticles().Count(), 0u) << "recording spawns nothing";
    for (size_t r = 0; r < records.size(); ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_NEAR(records[r].age, 0.025f * static_cast<float>(3 - r), 1e-6f);
        EXPECT_NEAR(records[r].cycleTime, 0.025f * static_cast<float>(r + 1), 1e-6f);
        EXPECT_EQ(records[r].count, 10);
        EXPECT_EQ(records[r].rateCount, 10u);
        EXPECT_NEAR(records[r].interval, 0.0025f, 1e-7f) << "the spacing of one particle in the step";
    }
}

TEST_F(ParticleProceduralEmission, RecordsStopAtTheParticleBudget)
{
    ParticleSystem& system = MakeEmitter(1000.0f);
    system.GetModules().initial.maxNumParticles = 25;
    ParticleUpdateData data(system);
    system.GetState().accumulatedTime = 0.1f;
    ParticleSystem::AdvanceTime(data, system.GetParticles(), kParticleUpdateProcedural, 0.025f);
    int32_t recorded = 0;
    for (const ParticlePendingEmission& record : system.GetState().pendingEmissions)
        recorded += record.count;
    EXPECT_EQ(recorded, 25);
    EXPECT_EQ(system.GetState().pendingEmissions.size(), 1u) << "the later steps record nothing";
}

// The closed form places a particle at speed × age along the emitter's z and
// gravity × age² / 2 below, and its velocity at speed + gravity × age.
TEST_F(ParticleProceduralEmission, ParticlesAreMovedInClosedFormOverTheirAges)
{
    ASSERT_NE(GetIPhysics(), nullptr);
    const Vector3f gravity = GetIPhysics()->GetGravity() * 0.5f;
    ParticleSystem& system = MakeEmitter(20.0f);
    system.GetModules().initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.5f);
    ASSERT_TRUE(system.IsProcedural());
    Update(system, kParticleUpdateProcedural, 1.0f);
    const ParticleBuffer& buffer = system.GetParticles();
    EXPECT_NEAR(static_cast<float>(buffer.Count()), 20.0f, 1.0f);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        SCOPED_TRACE(i);
        const float age = buffer.age[i] / 100.0f * 5.0f;
        EXPECT_GE(age, 0.0f);
        EXPECT_LE(age, 1.0f);
        EXPECT_NEAR(buffer.position[2][i], 5.0f * age, 1e-4f);
        EXPECT_NEAR(buffer.position[1][i], gravity.y * age * age * 0.5f, 1e-4f);
        EXPECT_NEAR(buffer.velocity[2][i], 5.0f, 1e-5f);
        EXPECT_NEAR(buffer.velocity[1][i], gravity.y * age, 1e-4f);
    }
}

// A constant spin over the lifetime turns each particle through spin × its
// age since emission, in closed form like its motion.
TEST_F(ParticleProceduralEmission, RotationOverLifetimeTurnsEachParticleThroughItsAge)
{
    ParticleSystem& system = MakeEmitter(20.0f);
    RotationModule& rotation = system.GetModules().rotation;
    rotation.enabled = true;
    rotation.curve.Reset(kMinMaxCurveConstant, 2.0f);
    ASSERT_TRUE(system.IsProcedural());
    Update(system, kParticleUpdateProcedural, 1.0f);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_GT(buffer.Count(), 0u);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        SCOPED_TRACE(i);
        const float age = buffer.age[i] / 100.0f * 5.0f;
        EXPECT_NEAR(buffer.rotation[2][i], 2.0f * age, 1e-4f);
    }
}

// Without gravity the closed form and the stepper (exact for a constant
// velocity) agree on where the particles are after the same steps.
TEST_F(ParticleProceduralEmission, WithoutGravityTheClosedFormMatchesTheStepper)
{
    ParticleSystem& stepped = MakeEmitter(30.0f);
    ParticleSystem& recorded = MakeEmitter(30.0f);
    Update(stepped, 0, 1.0f);
    Update(recorded, kParticleUpdateProcedural, 1.0f);
    ASSERT_EQ(recorded.GetParticles().Count(), stepped.GetParticles().Count());
    const std::vector<float> a = SortedAxis(stepped.GetParticles(), 2);
    const std::vector<float> b = SortedAxis(recorded.GetParticles(), 2);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 2e-3f) << i;
    EXPECT_NEAR(recorded.GetState().cycleTime, stepped.GetState().cycleTime, 1e-4f);
}

// With velocity over lifetime and a force the recorded particles are moved
// by their integrals where the stepper's many steps put them.
TEST_F(ParticleProceduralEmission, VelocityAndForceMoveRecordedParticlesAsTheStepperDoes)
{
    ParticleSystem* systems[2] = {&MakeEmitter(30.0f), &MakeEmitter(30.0f)};
    for (ParticleSystem* system : systems)
    {
        ParticleModuleSet& m = system->GetModules();
        m.velocity.enabled = true;
        m.velocity.x.Reset(kMinMaxCurveConstant, 2.0f);
        m.force.enabled = true;
        m.force.y.Reset(kMinMaxCurveConstant, 3.0f);
        ASSERT_TRUE(system->IsProcedural());
    }
    Update(*systems[0], 0, 1.0f);
    Update(*systems[1], kParticleUpdateProcedural, 1.0f);
    ASSERT_EQ(systems[1]->GetParticles().Count(), systems[0]->GetParticles().Count());
    for (int axis : {0, 1, 2})
    {
        const std::vector<float> a = SortedAxis(systems[0]->GetParticles(), axis);
        const std::vector<float> b = SortedAxis(systems[1]->GetParticles(), axis);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 0.05f) << "axis " << axis << " particle " << i;
    }
    // A curve beside axes of other modes rules the closed form out.
    systems[0]->GetModules().velocity.y.Reset(kMinMaxCurveCurve, 1.0f);
    EXPECT_FALSE(systems[0]->IsProcedural());
}

// Records whose particles all died yield nothing; the dead ones at the end
// leave the list, and every particle left is alive.
TEST_F(ParticleProceduralEmission, DeadRecordsYieldNothing)
{
    ParticleSystem& system = MakeEmitter(100.0f);
    system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 0.05f);
    system.GetModules().initial.maxNumParticles = 10000;
    Update(system, kParticleUpdateProcedural, 2.0f);
    const ParticleBuffer& buffer = system.GetParticles();
    EXPECT_GE(buffer.Count(), 4u);
    EXPECT_LE(buffer.Count(), 6u) << "about lifetime x rate";
    for (size_t i = 0; i < buffer.Count(); ++i)
        EXPECT_LE(buffer.age[i], 100.0f) << i;
    EXPECT_FALSE(system.GetState().pendingEmissions.empty()) << "only Clear empties the list";
    system.Clear();
    EXPECT_TRUE(system.GetState().pendingEmissions.empty());
}

// A system whose start speed needs each particle's random value gets it from
// the particle's seed, as the stepper does.
TEST_F(ParticleProceduralEmission, TheStartSpeedComesFromEachParticlesSeed)
{
    ParticleSystem& system = MakeEmitter(50.0f);
    system.GetModules().initial.startSpeed.Reset(kMinMaxCurveTwoConstants, 5.0f);
    system.GetModules().initial.startSpeed.SetMinScalar(1.0f);
    Update(system, kParticleUpdateProcedural, 0.5f);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_GT(buffer.Count(), 10u);
    float lowest = 100.0f, highest = 0.0f;
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        lowest = std::min(lowest, buffer.velocity[2][i]);
        highest = std::max(highest, buffer.velocity[2][i]);
        EXPECT_GE(buffer.velocity[2][i], 1.0f);
        EXPECT_LE(buffer.velocity[2][i], 5.0f);
    }
    EXPECT_GT(highest - lowest, 1.0f) << "the speeds differ by seed";
}
} // namespace particle_procedural_tests
