/*
 * Checks how many particles the emission module asks for in a step: from a rate over time, from
 * bursts at set times in the cycle, and from the distance the emitter moves. The caller keeps an
 * emission state between steps, which holds the fraction carried over, the spacing and the random
 * generator, so steps must be counted in order with the same state. The total includes bursts,
 * while the rate part is also returned separately. Other tests cover out-of-range values, both
 * when counted as written and after the consistency check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"

// Named: the batched build puts several suites in one translation unit.
namespace emission_module_tests
{
constexpr float kCycle = 5.0f;

// With no rate, any count above zero must come from a burst. FiringSteps relies on this.
void MakeBurstsOnly(EmissionModule& module) { module.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f); }

// The cycle times at whose step a burst fired, stepping the cycle from 0.
std::vector<float> FiringSteps(const EmissionModule& module, float step, int steps)
{
    // One state serves all the steps, as it would for a running system.
    ParticleEmissionState state;
    std::vector<float> fired;
    float time = 0.0f;
    for (int i = 0; i < steps; ++i)
    {
        uint32_t rate = 0;
        // The window's start is recorded, not the burst's own time, so a burst at 1.5 that fires
        // in the step from 1.25 to 1.5 is listed as 1.25.
        if (module.CountOverTime(state, rate, time, time + step, kCycle) > 0)
            fired.push_back(time);
        time += step;
    }
    return fired;
}

TEST(EmissionModule, TenPerSecondAtSixtyStepsASecondEmitsFirstInTheSixthStep)
{
    EmissionModule module;
    ParticleEmissionState state;
    int firstStep = 0;
    float time = 0.0f;
    for (int step = 1; step <= 12 && firstStep == 0; ++step)
    {
        uint32_t rate = 0;
        const uint32_t total = module.CountOverTime(state, rate, time, time + 1.0f / 60.0f, kCycle);
        EXPECT_EQ(total, rate) << "no bursts";
        if (total > 0)
            firstStep = step;
        time += 1.0f / 60.0f;
    }
    // One particle each 0.1 s is due after six steps of 1/60 s. One step either way is allowed
    // because the summed floats are not exact.
    EXPECT_GE(firstStep, 5);
    EXPECT_LE(firstStep, 7);
    // Spacing is measured in steps: 0.1 s between particles divided by 1/60 s a step is 6.
    EXPECT_NEAR(state.spacing, 6.0f, 1e-3f);
}

TEST(EmissionModule, RepeatedBurstsFireForTheirCycleCountOncePerStep)
{
    struct Case
    {
        uint32_t cycles;
        float step;
        std::vector<float> fired;
    };
    // The burst starts at 1 and repeats each 0.5. Its first firing belongs to the step that begins
    // at 1, but the repeat at 1.5 ends the window from 1.25 and fires there. Zero cycles repeat to
    // the end of the cycle. The steps 0.25 and 1 are exact in binary, so the lists can be compared
    // for equality.
    const Case cases[] = {
        // A repeat on the end of a step's window fires in that step.
        {3, 0.25f, {1.0f, 1.25f, 1.75f}},
        {0, 0.25f, {1.0f, 1.25f, 1.75f, 2.25f, 2.75f, 3.25f, 3.75f, 4.25f, 4.75f}},
        {0, 1.0f, {1.0f, 2.0f, 3.0f, 4.0f}}, // a step spanning two repeats fires once
        {1, 0.25f, {1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cycles);
        EmissionModule module;
        MakeBurstsOnly(module);
        module.m_BurstCount = 1;
        module.m_Bursts[0].time = 1.0f;
        module.m_Bursts[0].cycleCount = static_cast<int32_t>(c.cycles);
        module.m_Bursts[0].repeatInterval = 0.5f;
        // 5 / 0.25 = 20 steps, or 5 / 1 = 5, cover exactly one cycle.
        EXPECT_EQ(FiringSteps(module, c.step, static_cast<int>(kCycle / c.step)), c.fired);
    }
}

TEST(EmissionModule, AWrapCountsBothEndsOfTheCycleAndFiresEachEndsBurstOnce)
{
    EmissionModule module;
    module.m_BurstCount = 2;
    module.m_Bursts[0].time = 0.0f;
    module.m_Bursts[0].minCount = module.m_Bursts[0].maxCount = 3;
    // This burst lies on the very end of the cycle and the other on its start. A step from 4.75
    // round to 0.25 passes both, and each may count only once.
    module.m_Bursts[1].time = kCycle;
    module.m_Bursts[1].minCount = module.m_Bursts[1].maxCount = 4;
    ParticleEmissionState state;
    uint32_t rate = 0;
    // 0.25 x 10 at the start of the cycle and 0.25 x 10 before its end.
    EXPECT_EQ(module.CountOverTime(state, rate, 4.75f, 0.25f, kCycle), 5u + 3u + 4u);
    EXPECT_EQ(rate, 5u);
    // Five particles in the step are 1 / 5 of a step apart.
    EXPECT_FLOAT_EQ(state.spacing, 0.2f);
}

TEST(EmissionModule, BurstCountsBetweenMinimumAndMaximumComparedSigned)
{
    struct Case
    {
        int32_t minCount, maxCount;
        uint32_t lowest, highest;
        bool draws;
    };
    // The span is maximum + 1 - minimum, with its sign kept. 3 and 5 give three values, 3 to 5. 9
    // and 3 give -5, so five values count down from 9 to 5. 5 and 4 give 0, where the minimum is
    // returned without a draw. Equal counts have a span of 1 and still draw.
    const Case cases[] = {
        {3, 5, 3, 5, true}, {30, 30, 30, 30, true}, {5, 3, 5, 5, true}, {5, 4, 5, 5, false}, {9, 3, 5, 9, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minCount * 100 + c.maxCount);
        EmissionModule module;
        MakeBurstsOnly(module);
        module.m_BurstCount = 1;
        module.m_Bursts[0].minCount = c.minCount;
        module.m_Bursts[0].maxCount = c.maxCount;
        ParticleEmissionState state;
        state.random.SetSeed(42);
        for (int i = 0; i < 50; ++i)
        {
            // A copy of the generator taken before the call shows whether it drew. This matters
            // because an extra or missing draw shifts all later random values from the same state.
            const Rand before = state.random;
            const uint32_t count = module.CountBursts(state, false, 0.0f, 1.0f);
            EXPECT_GE(count, c.lowest);
            EXPECT_LE(count, c.highest);
            EXPECT_EQ(state.random.w != before.w, c.draws);
        }
    }
}

TEST(EmissionModule, DistanceEmitsByTheEmittersSpeed)
{
    EmissionModule module;
    module.rateOverDistance.Reset(kMinMaxCurveConstant, 1.0f);
    ParticleEmissionState state;
    EXPECT_EQ(module.CountOverDistance(state, Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0.5f, kCycle), 0u);
    for (int update = 0; update < 4; ++update)
        EXPECT_EQ(module.CountOverDistance(state, Vector3f(0.0f, 2.0f, 0.0f), 1.0f, 0.5f, kCycle), 1u);
    module.rateOverDistance.SetScalar(0.0f);
    const Rand before = state.random;
    EXPECT_EQ(module.CountOverDistance(state, Vector3f(0.0f, 2.0f, 0.0f), 1.0f, 0.5f, kCycle), 0u);
    EXPECT_EQ(state.random.w, before.w) << "a zero rate takes no draw";
}

TEST(EmissionModule, HugeRatesSaturateAndBurstSlotsStayInsideTheArray)
{
    EmissionModule module;
    module.rateOverTime.Reset(kMinMaxCurveConstant, 1e12f);
    ParticleEmissionState state;
    uint32_t rate = 0;
    // 1e12 does not fit in 32 bits, so the count stops at the largest value instead of overflowing
    // in the conversion.
    EXPECT_EQ(module.CountOverTime(state, rate, 0.0f, 1.0f, kCycle), 0xFFFFFFFFu);
    EXPECT_EQ(rate, 0xFFFFFFFFu);
    // No fraction may be carried out of a saturated step, or it would leak into the next one.
    EXPECT_EQ(state.carry, 0.0f);

    module.m_BurstCount = 100; // an animated write, stored as written
    EXPECT_EQ(module.BurstsInUse(), EmissionModule::kMaxBursts);
    // All eight slots hold their initial burst of 30 particles at time 0. Reading 100 slots would
    // run past the array, so the count is limited on use, and a negative count means none.
    EXPECT_EQ(module.CountBursts(state, false, 0.0f, 1.0f), 8u * 30u);
    module.m_BurstCount = -3;
    EXPECT_EQ(module.CountBursts(state, false, 0.0f, 1.0f), 0u);
    module.m_BurstCount = 100;
    module.CheckConsistency(kCycle);
    // The consistency check stores the limited count, whereas counting leaves the written value
    // alone.
    EXPECT_EQ(module.m_BurstCount, 8);
}

TEST(EmissionModule, ConsistencyKeepsRatesAndBurstsInRange)
{
    EmissionModule module;
    module.rateOverTime.SetScalar(-1.0f);
    module.rateOverDistance.SetScalar(-2.0f);
    module.m_BurstCount = 2;
    // The fields are time, minimum, maximum, cycle count and repeat interval. Negative values are
    // raised to 0, and the interval to 0.01 so that repeats cannot fall on top of each other.
    module.m_Bursts[0] = {-1.0f, -5, -7, -2, 0.001f};
    // Time 9 is past the cycle of 5 and is pulled back to its end. The maximum of 4 is raised to
    // the minimum of 10, so the pair stays ordered.
    module.m_Bursts[1] = {9.0f, 10, 4, 2, 0.5f};
    module.m_Bursts[2] = {-1.0f, -5, -7, -2, 0.001f}; // not in use: kept
    module.CheckConsistency(kCycle);
    EXPECT_EQ(module.rateOverTime.GetScalar(), 0.0f);
    EXPECT_EQ(module.rateOverDistance.GetScalar(), 0.0f);
    EXPECT_EQ(module.m_Bursts[0].time, 0.0f);
    EXPECT_EQ(module.m_Bursts[0].minCount, 0);
    EXPECT_EQ(module.m_Bursts[0].maxCount, 0);
    EXPECT_EQ(module.m_Bursts[0].cycleCount, 0);
    EXPECT_EQ(module.m_Bursts[0].repeatInterval, 0.01f);
    EXPECT_EQ(module.m_Bursts[1].time, kCycle);
    EXPECT_EQ(module.m_Bursts[1].maxCount, 10);
    EXPECT_EQ(module.m_Bursts[2].minCount, -5);
}
} // namespace emission_module_tests
