/*
 * Runs the particle update directly on systems built in memory and compares the buffers and state
 * with values worked out by hand. A test sets modules and state, then steps through either
 * ParticleSystem::Update, which cuts the delta into steps itself, or AdvanceTime, which is given
 * the step. The later tests build two identical systems and compare their buffers bit for bit
 * after splitting the work differently. The split threshold and the range runner live outside the
 * systems, so a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_update_tests
{
using particle_test::ParticleSystemTest;

class ParticleSystemUpdate : public ParticleSystemTest
{
protected:
    // A playing system with a long cycle and nothing emitted yet.
    ParticleSystem& MakeEmitter(float ratePerSecond)
    {
        ParticleSystem& system = MakeSystem();
        // Far longer than the updates here run, so a cycle does not end unless a test shortens it.
        system.GetMainSettings().lengthInSec = 100.0f;
        system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, ratePerSecond);
        system.Play();
        return system;
    }

    static void UpdateOnce(ParticleSystem& system, float dt)
    {
        // Built anew for each call, so a module switched on between two calls is seen by the
        // second.
        ParticleUpdateData data(system);
        ParticleSystem::Update(data, 0, 0, dt);
    }
};

TEST_F(ParticleSystemUpdate, StepsNeverExceedTheMaximumAndDivideTheDeltaEvenly)
{
    // 0.1 s needs four steps: three would be 0.0333 s each, over the maximum. 0.06 s fits in two
    // of 0.03 s, and 0.02 s stays whole.
    EXPECT_FLOAT_EQ(ParticleSystem::StepSize(0.1f, false, false), 0.025f);
    EXPECT_FLOAT_EQ(ParticleSystem::StepSize(0.02f, false, false), 0.02f);
    EXPECT_FLOAT_EQ(ParticleSystem::StepSize(0.06f, false, false), 0.03f);
    EXPECT_FLOAT_EQ(ParticleSystem::StepSize(0.5f, true, false), 0.02f) << "the fixed step without a playing time manager";
    ParticleSystem& system = MakeEmitter(0.0f);
    UpdateOnce(system, 0.1f);
    // The four steps together use up the whole 0.1 s; what is left over has to be shorter than one
    // step.
    EXPECT_NEAR(system.GetState().cycleTime, 0.1f, 1e-6f);
    EXPECT_LT(system.GetState().accumulatedTime, 0.025f);
}

TEST_F(ParticleSystemUpdate, RateParticlesAreSpreadOverTheStepByTheCarry)
{
    // 10.5 particles in one step of 0.025 s, with 0.7 carried from before.
    ParticleSystem& system = MakeEmitter(10.5f / 0.025f);
    // Born at the emitter, along +z.
    system.GetModules().shape.enabled = false;
    // 0.7 + 10.5 = 11.2, so 11 particles are made and 0.2 is carried on.
    system.GetState().emission.carry = 0.7f;
    UpdateOnce(system, 0.025f);
    const ParticleBuffer& buffer = system.GetParticles();
    ASSERT_EQ(buffer.Count(), 11u);
    EXPECT_NEAR(system.GetState().emission.carry, 0.2f, 1e-4f);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        // The share of the step left after particle i's birth. Index 0 is the newest with 0.2 /
        // 10.5 = 0.019, index 10 the oldest with 10.2 / 10.5 = 0.971.
        const float fraction = (0.2f + static_cast<float>(i)) / 10.5f;
        SCOPED_TRACE(i);
        // Age is a percentage of the five-second life, not seconds: for i = 10 it is 0.025 x 0.971
        // x 100 / 5 = 0.486.
        EXPECT_NEAR(buffer.age[i], 0.025f * fraction * 100.0f / 5.0f, 1e-4f);
        // Born along +z at the start speed, moved for the rest of the step.
        EXPECT_NEAR(buffer.position[2][i], 5.0f * 0.025f * fraction, 1e-5f);
        EXPECT_EQ(buffer.position[0][i], 0.0f);
        EXPECT_EQ(buffer.velocity[2][i], 5.0f);
    }
}

TEST_F(ParticleSystemUpdate, RateEmissionBeginsInTheStepAfterTheStartDelayRunsOut)
{
    ParticleSystem& system = MakeEmitter(10.0f);
    ParticleUpdateData data(system);
    system.GetState().startDelayLeft = 1.0f;
    system.GetState().resetEmitterVelocity = false;
    int firstStep = 0;
    for (int step = 1; step <= 6 && firstStep == 0; ++step)
    {
        // AdvanceTime works off accumulatedTime, so it is topped up by exactly one step before
        // each call.
        system.GetState().accumulatedTime += 0.3f;
        ParticleSystem::AdvanceTime(data, system.GetParticles(), 0, 0.3f);
        if (system.GetParticles().Count() > 0)
            firstStep = step;
    }
    // The delay of 1 s falls to 0.7, 0.4 and 0.1 and runs out within step 4. That step emits
    // nothing, not even for its last 0.2 s, so step 5 is the first to emit: 10 x 0.3 = 3
    // particles.
    EXPECT_EQ(firstStep, 5);
    EXPECT_EQ(system.GetParticles().Count(), 3u);
    // The cycle clock stood still during the delay, including the step in which it ran out; it
    // holds step 5 alone.
    EXPECT_NEAR(system.GetState().cycleTime, 0.3f, 1e-6f);
}

TEST_F(ParticleSystemUpdate, ASimulationSpeedOfZeroSimulatesNothing)
{
    ParticleSystem& system = MakeEmitter(100.0f);
    AddParticles(system, 4);
    system.GetMainSettings().simulationSpeed = 0.0f;
    // Arbitrary values that do not fit the particles, so bounds that were recomputed would show up
    // as a difference.
    const float bounds[6] = {-1.0f, -1.0f, -1.0f, 2.0f, 2.0f, 2.0f};
    std::copy(bounds, bounds + 6, system.GetState().localBounds);
    UpdateOnce(system, 0.1f);
    EXPECT_EQ(system.GetParticles().Count(), 4u);
    EXPECT_EQ(system.GetParticles().age[0], 0.0f);
    EXPECT_EQ(system.GetState().cycleTime, 0.0f);
    EXPECT_TRUE(std::equal(bounds, bounds + 6, system.GetState().localBounds));
}

TEST_F(ParticleSystemUpdate, ACycleThatDoesNotLoopStopsEmittingAndKeepsItsParticles)
{
    ParticleSystem& system = MakeEmitter(100.0f);
    system.GetMainSettings().lengthInSec = 0.5f;
    system.GetMainSettings().looping = false;
    for (int frame = 0; frame < 30; ++frame)
        UpdateOnce(system, 0.02f);
    // 30 frames of 0.02 s make 0.6 s, which runs past the 0.5 s cycle. The system still counts as
    // playing, because its particles live on after emission has ended.
    EXPECT_TRUE(system.GetState().emissionStopped);
    EXPECT_TRUE(system.IsPlaying());
    // The step that reaches the end stops the emission before it counts.
    EXPECT_NEAR(static_cast<float>(system.GetParticles().Count()), 48.0f, 1.0f);
    // Exact on purpose: the cycle time is held at the length and does not run on to 0.6.
    EXPECT_EQ(system.GetState().cycleTime, 0.5f);
}

TEST_F(ParticleSystemUpdate, ParticlesThatOutliveTheirLifetimeAreRemovedWhenBorn)
{
    ParticleSystem& system = MakeEmitter(1000.0f);
    system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 0.0001f);
    // Well above the 20 particles the step asks for, so the budget cannot be what keeps the count
    // low.
    system.GetModules().initial.maxNumParticles = 10000;
    UpdateOnce(system, 0.02f);
    // Only the newest, whose share of the step is shorter than their life, stay.
    for (size_t i = 0; i < system.GetParticles().Count(); ++i)
        EXPECT_LE(system.GetParticles().age[i], 100.0f);
    // 20 births spread over 0.02 s lie 0.001 s apart, ten times the lifetime, so nearly all are
    // dead by the end of the step.
    EXPECT_LT(system.GetParticles().Count(), 5u);
}

TEST_F(ParticleSystemUpdate, SpawningStopsAtTheParticleBudget)
{
    ParticleSystem& system = MakeEmitter(10000.0f);
    system.GetModules().initial.maxNumParticles = 12;
    // The rate asks for 10000 x 0.02 = 200 particles, and the budget leaves room for 12.
    UpdateOnce(system, 0.02f);
    EXPECT_EQ(system.GetParticles().Count(), 12u);
    system.GetModules().initial.maxNumParticles = 2147483647;
    // The largest int32 is brought down to the cap here, when the settings are checked, not when
    // particles are spawned.
    system.GetModules().initial.CheckConsistency();
    EXPECT_EQ(system.GetModules().initial.maxNumParticles, InitialModule::kMaxParticlesCap);
}

TEST_F(ParticleSystemUpdate, HugeSpansAreCutBeforeTheyAreStepped)
{
    for (bool looping : {true, false})
    {
        ParticleSystem& system = MakeEmitter(1.0f);
        system.GetMainSettings().lengthInSec = 2.0f;
        system.GetMainSettings().looping = looping;
        ParticleUpdateData data(system);
        // Stepping through this would take over 3e10 steps. Subtracting would not even make
        // progress: floats near 1e9 lie 64 apart, so taking off 0.03 changes nothing. The span
        // therefore has to be cut first, for looping and single cycles alike.
        system.GetState().accumulatedTime = 1e9f;
        ParticleSystem::AdvanceTime(data, system.GetParticles(), 0, 0.03f);
        EXPECT_LT(system.GetState().accumulatedTime, 0.03f) << looping;
    }
}
// A module that added to the animated velocity and was then disabled leaves
// nothing behind: the next step clears it before the particles move.
TEST_F(ParticleSystemUpdate, AnimatedVelocityOfADisabledModuleIsClearedBeforeTheNextMove)
{
    ParticleSystem& system = MakeEmitter(0.0f);
    AddParticles(system, 6);
    ParticleBuffer& buffer = system.GetParticles();
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        // A ten-second life, so the particles survive both updates.
        buffer.inverseLifetime[i] = 0.1f;
        buffer.position[2][i] = 0.0f;
        buffer.velocity[2][i] = 1.0f;
        buffer.animatedVelocity[2][i] = 50.0f;
    }
    // The test writes the array directly, so it also has to raise the flag that says there is
    // something to clear.
    buffer.animatedVelocityInUse = true;
    UpdateOnce(system, 0.02f);
    for (size_t i = 0; i < buffer.Count(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffer.animatedVelocity[2][i], 0.0f);
        // 1 x 0.02 from the velocity alone; with the leftover 50 it would be 51 x 0.02 = 1.02.
        EXPECT_FLOAT_EQ(buffer.position[2][i], 0.02f);
    }
    EXPECT_FALSE(buffer.animatedVelocityInUse);
    // With a module that adds to it enabled, the step keeps what it added.
    system.GetModules().velocity.enabled = true;
    UpdateOnce(system, 0.02f);
    EXPECT_TRUE(buffer.animatedVelocityInUse);
}

// Above the threshold the passes run in ranges on the workers; the result is
// the unsplit update's, bit for bit.
// Both with the motion modules switched on or off; the force's per-update
// values step its generator group by group, so its pass keeps the order.
class SplitUpdate : public ParticleSystemUpdate, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SplitUpdate, IsBitIdenticalToTheWholeOne)
{
    // Index 0 runs split and index 1 whole. Both are filled from the same seeds, so a difference
    // can only come from the splitting.
    ParticleSystem* systems[2];
    for (ParticleSystem*& system : systems)
    {
        system = &MakeEmitter(0.0f);
        if (GetParam())
        {
            ParticleModuleSet& m = system->GetModules();
            m.velocity.enabled = true;
            m.velocity.y.Reset(kMinMaxCurveTwoConstants, 2.0f);
            m.force.enabled = true;
            m.force.randomizePerFrame = true;
            m.force.x.Reset(kMinMaxCurveTwoConstants, 3.0f);
            // With the upper scalar of 3 this gives forces on both sides of zero.
            m.force.x.SetMinScalar(-3.0f);
            m.force.SeedRandom(11);
            m.clampVelocity.enabled = true;
            m.clampVelocity.magnitude.Reset(kMinMaxCurveConstant, 6.0f);
            m.clampVelocity.dampen = 0.3f;
        }
        // Has to stay above kParticleSplitThreshold, or the first run would not split either and
        // the comparison would prove nothing.
        AddParticles(*system, 20003);
        ParticleBuffer& buffer = system->GetParticles();
        // Made inside the loop, so both systems draw the same sequence.
        Rand random(5);
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            buffer.randomSeed[i] = random.Get();
            buffer.velocity[0][i] = static_cast<float>(random.Get() % 1000) * 0.01f;
            // Lives run from 1 / 0.5 = 2 s down to 1 / 6.5 = 0.15 s. In the 0.25 s simulated,
            // those with i % 7 of 4 or more die, which brings the removal of particles into the
            // comparison.
            buffer.inverseLifetime[i] = 0.5f + static_cast<float>(i % 7);
        }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        // No count exceeds SIZE_MAX, so the second pass never splits.
        SetParticleSplitThreshold(pass == 0 ? kParticleSplitThreshold : SIZE_MAX);
        for (int frame = 0; frame < 5; ++frame)
            UpdateOnce(*systems[pass], 0.05f);
    }
    SetParticleSplitThreshold(kParticleSplitThreshold);
    const ParticleBuffer& split = systems[0]->GetParticles();
    const ParticleBuffer& whole = systems[1]->GetParticles();
    // Has to abort on a mismatch, since the memcmp calls below read split.Count() floats from both
    // buffers.
    ASSERT_EQ(split.Count(), whole.Count());
    ASSERT_LT(split.Count(), 20003u) << "some died";
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_EQ(std::memcmp(split.position[a].data(), whole.position[a].data(), split.Count() * sizeof(float)), 0) << a;
        EXPECT_EQ(std::memcmp(split.velocity[a].data(), whole.velocity[a].data(), split.Count() * sizeof(float)), 0) << a;
    }
    EXPECT_EQ(std::memcmp(split.age.data(), whole.age.data(), split.Count() * sizeof(float)), 0);
}
INSTANTIATE_TEST_SUITE_P(MotionModules, SplitUpdate, ::testing::Bool());

// A range runner in place of the job queue: the ranges here, last first.
struct RunnerLog
{
    unsigned calls = 0;
    // The range count of the latest call, not a sum over calls.
    unsigned ranges = 0;
};
// Global because the runner is a plain function pointer and its userData belongs to the caller.
RunnerLog s_RunnerLog;

void RunRangesBackwards(void (*run)(void* userData, unsigned index), void* userData, unsigned rangeCount)
{
    ++s_RunnerLog.calls;
    s_RunnerLog.ranges = rangeCount;
    // Tests before it decrements, so the unsigned index ends cleanly at 0: a count of 3 runs 2, 1,
    // 0, and a count of 0 runs nothing.
    for (unsigned index = rangeCount; index-- > 0;)
        run(userData, index);
}

TEST_F(ParticleSystemUpdate, ARangeRunnerGetsEverySplitPassAndItsOrderChangesNothing)
{
    ParticleSystem* systems[2];
    for (ParticleSystem*& system : systems)
    {
        system = &MakeEmitter(0.0f);
        AddParticles(*system, 20003);
        ParticleBuffer& buffer = system->GetParticles();
        for (size_t i = 0; i < buffer.Count(); ++i)
        {
            buffer.velocity[1][i] = static_cast<float>(i % 101) * 0.03f;
            // The shortest life is 0.15 s and the three frames last 0.06 s, so nothing dies and
            // the count stays the same for every step.
            buffer.inverseLifetime[i] = 0.5f + static_cast<float>(i % 7);
        }
    }
    s_RunnerLog = RunnerLog();
    SetParticleRangeRunner(&RunRangesBackwards);
    for (int frame = 0; frame < 3; ++frame)
        UpdateOnce(*systems[0], 0.02f);
    // Null brings back the default runner; without this the second system would run backwards too.
    SetParticleRangeRunner(nullptr);
    EXPECT_EQ(s_RunnerLog.calls, 3u) << "one split pass a step";
    // May be worked out after the run because no particle died, so the steps saw this same count.
    EXPECT_EQ(s_RunnerLog.ranges, CountParticleSplitRanges(systems[0]->GetParticles().Count(), GetJobWorkerCount()));
    for (int frame = 0; frame < 3; ++frame)
        UpdateOnce(*systems[1], 0.02f);
    EXPECT_EQ(s_RunnerLog.calls, 3u) << "the default runner is back";
    const ParticleBuffer& backwards = systems[0]->GetParticles();
    const ParticleBuffer& queued = systems[1]->GetParticles();
    ASSERT_EQ(backwards.Count(), queued.Count());
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(std::memcmp(backwards.position[a].data(), queued.position[a].data(), backwards.Count() * sizeof(float)), 0) << a;
    EXPECT_EQ(std::memcmp(backwards.age.data(), queued.age.data(), backwards.Count() * sizeof(float)), 0);
}

TEST(SplitRanges, OneRangePerThreadOfAtLeastTheMinimumUpToTheCap)
{
    struct Case
    {
        size_t count;
        int workers;
        size_t ranges;
    };
    // The count is workers plus one, limited by the particles and by the cap. 8193 particles over
    // nine ranges would leave about 910 each, so they get 8193 / 2048 = 4.
    const Case cases[] = {
        {100000, 4, 5},   // the workers and the updating thread
        {100000, 8, 9},
        {100000, 14, 15},
        {8193, 8, 4},     // no range below the minimum
        {2047, 8, 1},     // fewer than the minimum still make one
        {10000000, 127, kParticleMaxSplitRanges},
        {100000, 0, 1},   // no workers: the updating thread alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountParticleSplitRanges(c.count, c.workers), c.ranges) << c.count << " particles, " << c.workers << " workers";
}
} // namespace particle_update_tests
