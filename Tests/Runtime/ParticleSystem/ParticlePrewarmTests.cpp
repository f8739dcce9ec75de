/*
 * Checks how much time a system simulates up front and what it holds afterwards. ComputePrewarm is
 * called directly for the time to simulate, the cycle time to start from and the emission carry;
 * Simulate with a restart is then judged by its play state and particle count. Most numbers follow
 * from MakeCycle: particles older than 2 s are dead, so emission before the last 2 s of a span
 * leaves nothing to see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_prewarm_tests
{
// Bits of Simulate's first argument; the tests here pass both together.
constexpr uint32_t kFixedStep = 1u << 0;
constexpr uint32_t kRestart = 1u << 1;

class ParticlePrewarm : public particle_test::ParticleSystemTest
{
protected:
    // A 5 s cycle emitting 10 a second of a 2 s life.
    ParticleSystem& MakeCycle(bool looping, bool prewarm, const char* name = "Cycle")
    {
        // At 10 a second and a life of 2 s, a running loop holds about 20 particles, the count the
        // Simulate tests expect.
        ParticleSystem& system = MakeSystem(name);
        ParticleMainSettings& settings = system.GetMainSettings();
        settings.lengthInSec = 5.0f;
        settings.looping = looping;
        settings.prewarm = prewarm;
        settings.startDelay.Reset(kMinMaxCurveConstant, 0.0f);
        system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
        return system;
    }
};

TEST_F(ParticlePrewarm, OnlyTheLongestLifeOfTheSpanIsSimulated)
{
    struct Case
    {
        const char* what;
        bool looping, prewarm;
        float speed, t;
        bool possible;
        float first, cycleTime;
    };
    // For the prewarmed loop, 5 - 2 = 3 is the start, and at speed 2 those 2 s pass in 1 s. A
    // one-shot asked for 6 s starts at 6 - 2 = 4. At 10 s its last particles, born at 5, have been
    // dead since 7, so the answer is false.
    const Case cases[] = {
        {"a prewarmed loop starts its last 2 s at cycle time 3", true, true, 1.0f, 0.0f, true, 2.0f, 3.0f},
        {"at double speed half the time is asked", true, true, 2.0f, 0.0f, true, 1.0f, 3.0f},
        {"a loop without prewarm simulates nothing first", true, false, 1.0f, 0.0f, true, 0.0f, 0.0f},
        {"6 s of a 5 s one-shot: 2 s from cycle time 4", false, false, 1.0f, 6.0f, true, 2.0f, 4.0f},
        {"1 s of a one-shot is simulated whole", false, false, 1.0f, 1.0f, true, 1.0f, 0.0f},
        {"10 s of a 5 s one-shot leave nothing alive", false, false, 1.0f, 10.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeCycle(c.looping, c.prewarm, c.what);
        system.GetMainSettings().simulationSpeed = c.speed;
        // No case expects -1, so a call that leaves the result unwritten fails.
        float first = -1.0f;
        ASSERT_EQ(system.ComputePrewarm(first, c.t), c.possible) << c.what;
        // When nothing can be alive, the time and cycle columns of the case are placeholders and
        // go unchecked.
        if (!c.possible)
            continue;
        EXPECT_NEAR(first, c.first, 1e-5f) << c.what;
        EXPECT_NEAR(system.GetState().cycleTime, c.cycleTime, 1e-5f) << c.what;
        const float carry = system.GetState().emission.carry;
        EXPECT_TRUE(carry > 0.0f && carry <= 1.0001f) << c.what << ": " << carry;
    }
}

// The skipped span only counts emission: 10.25 a second over cycle times 3
// to 5 leaves half a particle, whose complement the system starts with.
TEST_F(ParticlePrewarm, TheCarryIsCountedOverTheSkippedSpan)
{
    ParticleSystem& system = MakeCycle(true, true);
    system.GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.25f);
    float first = 0.0f;
    ASSERT_TRUE(system.ComputePrewarm(first, 0.0f));
    EXPECT_NEAR(system.GetState().cycleTime, 3.0f, 1e-5f);
    // 10.25 x 2 = 20.5, so the fraction 0.5 gives a carry of 0.5001.
    EXPECT_NEAR(system.GetState().emission.carry, 1.0f - 0.5f + 0.0001f, 1e-3f);
    // Without emission nothing is counted: the carry is the whole complement.
    system.GetModules().emission.enabled = false;
    ASSERT_TRUE(system.ComputePrewarm(first, 0.0f));
    EXPECT_NEAR(system.GetState().emission.carry, 1.0001f, 1e-6f);
}

TEST_F(ParticlePrewarm, SimulateFromARestartHoldsTheParticlesOfTheSpansEnd)
{
    // A one-shot simulated for 6 s emitted from 4 to 5 s; those still live.
    ParticleSystem& oneShot = MakeCycle(false, false, "one-shot");
    oneShot.Simulate(kRestart | kFixedStep, 6.0f);
    EXPECT_EQ(oneShot.GetState().playState, kParticlePaused);
    // One second of emission at 10 a second gives 10; the tolerance allows for particles right at
    // either end of the span.
    EXPECT_NEAR(static_cast<float>(oneShot.GetParticles().Count()), 10.0f, 1.5f);

    ParticleSystem& gone = MakeCycle(false, false, "gone");
    gone.Simulate(kRestart | kFixedStep, 10.0f);
    // The one-shot ends stopped here, not paused as after 6 s, because its last particle died at 7
    // s.
    EXPECT_EQ(gone.GetState().playState, kParticleStopped) << "nothing could be alive";
    EXPECT_EQ(gone.GetParticles().Count(), 0u);

    // A loop without prewarm steps the whole 100 s: the last 2 s of particles.
    ParticleSystem& loop = MakeCycle(true, false, "loop");
    loop.Simulate(kRestart | kFixedStep, 100.0f);
    EXPECT_EQ(loop.GetState().playState, kParticlePaused);
    EXPECT_NEAR(static_cast<float>(loop.GetParticles().Count()), 20.0f, 2.0f);

    // A prewarmed loop starts full.
    ParticleSystem& warm = MakeCycle(true, true, "warm");
    warm.Simulate(kRestart | kFixedStep, 0.0f);
    EXPECT_NEAR(static_cast<float>(warm.GetParticles().Count()), 20.0f, 2.0f);
    const float cycle = warm.GetState().cycleTime;
    // The cycle time may be just short of 5 or just past the wrap to 0. Taking the nearer end
    // accepts both: 4.98 and 0.02 each give 0.02.
    EXPECT_LT(std::min(cycle, 5.0f - cycle), 0.05f) << "at the cycle's end: " << cycle;
}

TEST_F(ParticlePrewarm, ASpanBeyondTheStepsPrecisionIsRefused)
{
    ParticleSystem& system = MakeCycle(true, true);
    // Near 1e7 neighbouring floats are 1 apart, so adding a step shorter than half a second would
    // leave such a time unchanged.
    system.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1e7f);
    // Created after the system, so it holds what Simulate logs and nothing from the setup.
    CapturedLog log;
    system.Simulate(kRestart | kFixedStep, 0.0f);
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.");
    EXPECT_EQ(log.Entries()[0].instanceID, system.GetInstanceID());
    EXPECT_EQ(system.GetState().playState, kParticleStopped);
    EXPECT_EQ(system.GetParticles().Count(), 0u);
}

TEST_F(ParticlePrewarm, TheSubEmitterChainAddsTheLongestLivesAlongItAndStopsAtACycle)
{
    ParticleSystem& a = MakeSystem("a");
    ParticleSystem& b = MakeSystem("b");
    ParticleSystem& c = MakeSystem("c");
    b.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    c.GetModules().initial.startLifetime.Reset(kMinMaxCurveTwoConstants, 4.0f);
    ListSubEmitter(a, b);
    ListSubEmitter(b, c);
    // The argument is added once at the end of the chain, not per link: 3 + 4 + 1 = 8 from a, and
    // 4 + 1 = 5 from b. With no sub-emitters the result is 0 and the argument is not added.
    EXPECT_FLOAT_EQ(a.LongestSubEmitterChain(1.0f), 8.0f);
    EXPECT_FLOAT_EQ(b.LongestSubEmitterChain(1.0f), 5.0f);
    EXPECT_EQ(c.LongestSubEmitterChain(1.0f), 0.0f) << "no sub-emitters";
    // Edges back into the chain are left out: a self-listing and a cycle.
    ListSubEmitter(c, a);
    // Following either edge would lead back to a without end, so the result must stay 8.
    ListSubEmitter(a, a);
    EXPECT_FLOAT_EQ(a.LongestSubEmitterChain(1.0f), 8.0f);
    // The chain decides the simulated time when it outlives the system's own particles.
    a.GetMainSettings().looping = true;
    a.GetMainSettings().prewarm = true;
    a.GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    float first = 0.0f;
    ASSERT_TRUE(a.ComputePrewarm(first, 0.0f));
    // The same sum with the system's own 2 s in place of the 1 passed above.
    EXPECT_NEAR(first, 9.0f, 1e-5f) << "2 + 3 + 4";
}
} // namespace particle_prewarm_tests
