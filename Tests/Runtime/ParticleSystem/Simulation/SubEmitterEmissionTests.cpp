#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/Modules/SubEmitterListing.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Runtime/ParticleSystem/Simulation/SubEmitterEmission.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace sub_emitter_emission_tests
{
class SubEmitterEmission : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        parent = &MakeSystem("Parent");
        child = &MakeSystem("Child");
        parent->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        child->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        child->GetModules().shape.enabled = false;
        AddParticles(*parent, 1);
        ParticleBuffer& buffer = parent->GetParticles();
        buffer.color[0] = ColorRGBA32(255, 0, 0, 255);
        buffer.size[0][0] = 3.0f;
        buffer.rotation[2][0] = 2.0f;
        buffer.velocity[1][0] = 1.0f;
    }

    // The child's particles after a death event of the parent's particle 0
    // with the parent's emission generator at `seed`.
    size_t DieOnce(int32_t properties, uint32_t seed = 1)
    {
        SubEmitterEntry entry;
        entry.system = child;
        entry.properties = properties;
        ParticleUpdateData data(*parent);
        data.deathEntries = &entry;
        data.deathCount = 1;
        parent->GetState().emission.random = Rand(seed);
        const size_t before = child->GetParticles().Count();
        ParticleSystem::EmitDeathSubEmitters(data, parent->GetParticles(), 0);
        return child->GetParticles().Count() - before;
    }

    void SetFirstBurst(int32_t minCount, int32_t maxCount)
    {
        EmissionModule& emission = child->GetModules().emission;
        emission.m_BurstCount = 1;
        emission.m_Bursts[0].minCount = minCount;
        emission.m_Bursts[0].maxCount = maxCount;
    }

    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
};

TEST_F(SubEmitterEmission, ADeathEmitsACountFromTheFirstBurstOnly)
{
    struct Case
    {
        int32_t bursts; // 0: none
        int32_t minCount;
        int32_t maxCount;
        int64_t lowest;
        int64_t highest;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 2, 5, 2, 5}, {1, 5, 4, 5, 5}, {1, 8, 3, 5, 8}, {1, 3, 3, 3, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("bursts " + std::to_string(c.bursts) + " min " + std::to_string(c.minCount) + " max " + std::to_string(c.maxCount));
        child->GetParticles().Resize(0);
        SetFirstBurst(c.minCount, c.maxCount);
        child->GetModules().emission.m_BurstCount = c.bursts;
        std::set<int64_t> seen;
        for (uint32_t seed = 1; seed <= 60; ++seed)
        {
            const size_t before = child->GetParticles().Count();
            const int64_t made = static_cast<int64_t>(DieOnce(0, seed));
            seen.insert(made);
            ASSERT_EQ(child->GetParticles().Count(), before + static_cast<size_t>(made));
        }
        EXPECT_EQ(*seen.begin(), c.lowest);
        EXPECT_EQ(*seen.rbegin(), c.highest);
        EXPECT_EQ(static_cast<int64_t>(seen.size()), c.highest - c.lowest + 1) << "every count of the range occurs";
    }
}

TEST_F(SubEmitterEmission, InheritedValuesFollowTheEntrysBits)
{
    struct Case
    {
        int32_t properties;
        ColorRGBA32 color;
        float size;
        float rotation;
    };
    // The child's own start values: white, size 1, rotation 0.
    const Case cases[] = {
        {0, ColorRGBA32(255, 255, 255, 255), 1.0f, 0.0f},
        {kSubEmitterInheritColor, ColorRGBA32(255, 0, 0, 255), 1.0f, 0.0f},
        {kSubEmitterInheritSize, ColorRGBA32(255, 255, 255, 255), 3.0f, 0.0f},
        {kSubEmitterInheritRotation, ColorRGBA32(255, 255, 255, 255), 1.0f, 2.0f},
        {7, ColorRGBA32(255, 0, 0, 255), 3.0f, 2.0f},
    };
    SetFirstBurst(2, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("properties " + std::to_string(c.properties));
        ParticleBuffer& children = child->GetParticles();
        children.Resize(0);
        ASSERT_EQ(DieOnce(c.properties), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(children.color[i], c.color);
            EXPECT_FLOAT_EQ(children.size[0][i], c.size);
            EXPECT_FLOAT_EQ(children.rotation[2][i], c.rotation);
            // Born at the parent's position, moving along its velocity.
            EXPECT_NEAR(children.velocity[1][i], 5.0f, 1e-4f);
        }
        // The overrides apply to the request's particles only.
        EXPECT_EQ(child->GetModules().initial.overrideTint, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(child->GetModules().initial.overrideSize, Vector3f(1.0f, 1.0f, 1.0f));
    }
}

TEST_F(SubEmitterEmission, MoreParentTimeLeftThanTheChildsLifetimeEmitsNothing)
{
    SetFirstBurst(4, 4);
    child->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    const struct
    {
        float parentTime;
        size_t made;
    } cases[] = {{0.0f, 4}, {0.5f, 4}, {1.0f, 0}, {3.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parentTime);
        child->GetParticles().Resize(0);
        parent->GetState().accumulatedTime = c.parentTime;
        EXPECT_EQ(DieOnce(0), c.made);
    }
}

TEST_F(SubEmitterEmission, ABirthEntryEmitsWhileTheParentsAgeIsInItsWindow)
{
    EmissionModule& emission = child->GetModules().emission;
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 100.0f);
    SubEmitterEntry entry;
    entry.system = child;
    entry.startDelay = 0.5f;
    entry.duration = 1.0f;
    // A five-second life: the age percentage is 20 per second.
    const struct
    {
        float ageSeconds;
        bool emits;
    } cases[] = {{0.3f, false}, {0.45f, false}, {0.55f, true}, {1.0f, true}, {1.45f, true}, {1.55f, false}, {3.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ageSeconds);
        child->GetParticles().Resize(0);
        ParticleBuffer& buffer = parent->GetParticles();
        buffer.age[0] = c.ageSeconds * 20.0f;
        ParticleUpdateData data(*parent);
        data.birthEntries = &entry;
        data.birthCount = 1;
        ParticleSystem::EmitBirthSubEmitters(data, buffer, 0, 1, 0.1f, nullptr);
        EXPECT_EQ(child->GetParticles().Count() > 0, c.emits) << child->GetParticles().Count();
    }
}

TEST_F(SubEmitterEmission, TheFirstTwoBirthEntriesCarryTheirFractionPerParticle)
{
    // A rate of 5 over a step of 0.1 s: half a particle per step.
    child->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 5.0f);
    SubEmitterEntry entries[3];
    for (SubEmitterEntry& entry : entries)
    {
        entry.system = child;
        entry.duration = 100.0f;
    }
    ParticleBuffer& buffer = parent->GetParticles();
    buffer.EnsureSubEmitterAccumulators(2);
    buffer.age[0] = 20.5f; // 1.025 s
    ParticleUpdateData data(*parent);
    data.birthEntries = entries;
    data.birthCount = 3;
    ParticleSystem::EmitBirthSubEmitters(data, buffer, 0, 1, 0.1f, nullptr);
    // The stored carries moved on by half a particle; the third entry keeps none.
    EXPECT_NEAR(buffer.subEmitterAccumulator[0][0], 0.5f, 1e-5f);
    EXPECT_NEAR(buffer.subEmitterAccumulator[1][0], 0.5f, 1e-5f);
    // The third's carry is the phase of 1.025 s x 5 per second, 0.125: with
    // the step's half particle none of the three reaches one.
    EXPECT_EQ(child->GetParticles().Count(), 0u);
    buffer.age[0] = 22.5f; // 1.125 s: phase 0.625, and 0.625 + 0.5 makes one
    ParticleSystem::EmitBirthSubEmitters(data, buffer, 0, 1, 0.1f, nullptr);
    // The first two carry 0.5 + 0.5: one particle each, and one of the third.
    EXPECT_EQ(child->GetParticles().Count(), 3u);
}
TEST_F(SubEmitterEmission, AParticleDyingInAStepFiresTheDeathEntriesBeforeItGoes)
{
    SetFirstBurst(3, 3);
    ParticleBuffer& buffer = parent->GetParticles();
    AddParticles(*parent, 1);
    buffer.age[0] = 99.99f; // dies in the step
    buffer.age[1] = 10.0f;
    SubEmitterEntry entry;
    entry.system = child;
    ParticleUpdateData data(*parent);
    data.deathEntries = &entry;
    data.deathCount = 1;
    size_t counter = 0;
    ParticleSystem::SimulateStep(data, buffer, 0, &counter, 0.02f);
    EXPECT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(child->GetParticles().Count(), 3u);
}
} // namespace sub_emitter_emission_tests

namespace sub_emitter_emission_tests
{
class DeathOnTheFrame : public particle_test::ParticleSystemTest
{
};

TEST_F(DeathOnTheFrame, ParticlesDyingInTheStepThatSpawnsThemFireTheirDeathEntries)
{
    ParticleSystem& parent = MakePlayingSystem(0, "Parent");
    ParticleSystem& child = MakeSystem("Child");
    child.GetModules().shape.enabled = false;
    child.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    EmissionModule& childEmission = child.GetModules().emission;
    childEmission.m_BurstCount = 1;
    childEmission.m_Bursts[0].minCount = 1;
    childEmission.m_Bursts[0].maxCount = 1;
    ListSubEmitter(parent, child, kSubEmitterDeath);
    // One frame of 0.02 s is one step; it spawns ten particles by rate,
    // spread over the step. A life of a millisecond is shorter than every
    // spawn offset but the first one's, 0: nine die as they are made.
    parent.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 500.0f);
    parent.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 0.001f);
    ParticleSystemManager& manager = GetParticleSystemManager();
    manager.SetRunJobsInline(true);
    manager.StartFrameUpdate();
    manager.FinishFrameUpdate();
    EXPECT_EQ(parent.GetParticles().Count(), 1u);
    EXPECT_EQ(child.GetParticles().Count(), 9u);
    // The one left dies in the next frame's step.
    manager.StartFrameUpdate();
    manager.FinishFrameUpdate();
    EXPECT_GE(child.GetParticles().Count(), 10u);
}
} // namespace sub_emitter_emission_tests
