/*
 * Turns emission rates and bursts into whole particle counts for one step. CheckConsistency brings
 * loaded settings into range; the count methods leave the module unchanged and advance only the
 * caller's state, whose generator, carry and spacing pass from call to call. Since a call may draw
 * from that generator, changing the order or number of calls changes later results.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleRuntimeState.h"

namespace
{
constexpr float kMinimumRate = 0.0001f;
constexpr float kMinimumRepeatInterval = 0.01f;
// Past the cycle's end, so a burst at exactly the cycle length fires.
constexpr float kCycleEndSlack = 0.0001f;

// A fractional count into whole particles and the carry; the interval
// spreads the rate particles over the step.
uint32_t TakeWholeParticles(ParticleEmissionState& state, float amount)
{
    // An amount of 2.6 with a carry of 0.5 yields 3 particles, carries 0.1 on and sets the spacing
    // to 1 / 2.6. Time and distance rates share this carry, and the later call's spacing replaces
    // the earlier one.
    const float n = amount + state.carry;
    const uint32_t count = ParticleFloatToUnsigned(n);
    // A saturated count carries nothing: the fraction has no meaning there.
    state.carry = count == 0xFFFFFFFFu ? 0.0f : n - static_cast<float>(count);
    state.spacing = amount >= kMinimumRate ? 1.0f / amount : 1.0f;
    return count;
}

uint32_t AddSaturating(uint32_t a, uint32_t b) { return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b; }

float NextUnit(ParticleEmissionState& state) { return RandomBitsToUnit(state.random.Get()); }

// The particles of one firing: minCount to maxCount, compared as signed values.
uint32_t DrawBurstCount(ParticleEmissionState& state, const ParticleSystemEmissionBurst& burst)
{
    const int64_t lo = burst.minCount;
    const int64_t hi = burst.maxCount;
    int64_t count = lo;
    // Both ends count: 10 to 14 gives a divisor of 5 and so 10 + 0 .. 4. The 64-bit values keep hi
    // - lo + 1 from overflowing.
    if (lo <= hi)
        count = lo + static_cast<int64_t>(state.random.Get() % static_cast<uint64_t>(hi - lo + 1));
    else if (hi + 1 != lo)
        count = lo - static_cast<int64_t>(state.random.Get() % static_cast<uint64_t>(lo - hi - 1));
    return count > 0 ? static_cast<uint32_t>(std::min<int64_t>(count, 0xFFFFFFFFll)) : 0u;
}
} // namespace

int32_t EmissionModule::BurstsInUse() const { return std::clamp(m_BurstCount, 0, kMaxBursts); }

void EmissionModule::CheckConsistency(float lengthInSec)
{
    for (MinMaxCurve* rate : {&rateOverTime, &rateOverDistance})
    {
        if (rate->GetScalar() < 0.0f)
            rate->SetScalar(0.0f);
        rate->RebuildReady();
    }
    m_BurstCount = BurstsInUse();
    for (int i = 0; i < m_BurstCount; ++i)
    {
        ParticleSystemEmissionBurst& burst = m_Bursts[i];
        burst.time = std::clamp(burst.time, 0.0f, lengthInSec);
        burst.minCount = std::max(burst.minCount, 0);
        // minCount is already clamped here, so the pair ends up ordered: -5 and -10 become 0 and
        // 0.
        burst.maxCount = std::max(burst.maxCount, burst.minCount);
        burst.cycleCount = std::max(burst.cycleCount, 0);
        burst.repeatInterval = std::max(burst.repeatInterval, kMinimumRepeatInterval);
    }
}

uint32_t EmissionModule::CountBursts(ParticleEmissionState& state, bool repeats, float start, float end) const
{
    uint32_t total = 0;
    for (int i = 0; i < BurstsInUse(); ++i)
    {
        const ParticleSystemEmissionBurst& burst = m_Bursts[i];
        bool fires = start <= burst.time && burst.time < end;
        if (!fires && repeats && burst.time < start && burst.cycleCount != 1)
        {
            // Position in repeat intervals since the first firing. With time 0, interval 0.5 and a
            // window of 0.9 to 1.1 it goes from 1.8 to 2.2, so repeat 2 fires. A cycleCount of 2
            // would be spent from 1.0 on; a cycleCount of 0 sets no limit.
            const float k0 = (start - burst.time) / burst.repeatInterval;
            const bool spent = burst.cycleCount != 0 && k0 >= static_cast<float>(burst.cycleCount - 1);
            fires = !spent && std::trunc((end - burst.time) / burst.repeatInterval) > std::trunc(k0);
        }
        if (fires)
            total = AddSaturating(total, DrawBurstCount(state, burst));
    }
    return total;
}

uint32_t EmissionModule::CountOverTime(ParticleEmissionState& state, uint32_t& rateCount, float before, float after, float lengthInSec) const
{
    // Drawn even when the rate is zero, and shared by both segments of a wrapped step.
    const float r = NextUnit(state);
    const float a = std::max(before, 0.0f);
    const float b = std::max(after, 0.0f);
    const bool wrapped = b < a;
    float g = 0.0f;
    if (rateOverTime.GetScalar() > 0.0f)
    {
        // Sampled once per segment, at its end.
        float m = b;
        if (wrapped)
        {
            // The part after the wrap. In a cycle of 5, going from 4.9 to 0.1 at a constant 10
            // gives 0.1 * 10 here and 0.1 * 10 below, 2 particles in all.
            g = b * std::max(0.0f, rateOverTime.Evaluate(b / lengthInSec, r));
            m = lengthInSec;
        }
        g += (m - a) * std::max(0.0f, rateOverTime.Evaluate(m / lengthInSec, r));
    }
    const uint32_t bursts = wrapped ? AddSaturating(CountBursts(state, true, 0.0f, b), CountBursts(state, false, a, lengthInSec + kCycleEndSlack))
                                    : CountBursts(state, true, a, b);
    rateCount = TakeWholeParticles(state, g);
    return AddSaturating(rateCount, bursts);
}

uint32_t EmissionModule::CountOverDistance(ParticleEmissionState& state, const Vector3f& emitterVelocity, float time, float step,
                                           float lengthInSec) const
{
    // Leaves before the draw, so a zero rate touches neither the generator nor the carry.
    if (rateOverDistance.GetScalar() == 0.0f)
        return 0;
    const float r = NextUnit(state);
    const float v = std::max(0.0f, rateOverDistance.Evaluate(time / lengthInSec, r)) * step * Magnitude(emitterVelocity);
    return TakeWholeParticles(state, v);
}
