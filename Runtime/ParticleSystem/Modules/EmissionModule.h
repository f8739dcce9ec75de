#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// One burst: `minCount` to `maxCount` particles at `time`, repeated.
struct ParticleSystemEmissionBurst
{
    DECLARE_SERIALIZE(ParticleSystemEmissionBurst)

public:
    float time = 0.0f;
    int32_t minCount = 30;
    int32_t maxCount = 30;
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;
};

struct ParticleEmissionState;

// How many particles are born: a rate over time and distance, and bursts.
// The counts advance an emission state of the caller's (the system's own,
// a prewarm's or a sub-emitter request's); they run on the update's thread.
class EmissionModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(EmissionModule)

public:
    static constexpr int kMaxBursts = 8;

    // After every transfer: rates not below 0, the bursts in use inside the
    // cycle with sensible counts and intervals, and at most eight in use.
    void CheckConsistency(float lengthInSec);
    // Rate plus burst particles for a step whose cycle time went from
    // `before` to `after` (a smaller `after` wrapped past the cycle's end);
    // the rate particles alone through `rateCount`.
    uint32_t CountOverTime(ParticleEmissionState& state, uint32_t& rateCount, float before, float after, float lengthInSec) const;
    // Particles for the distance the emitter moved in one step, at cycle time `time`.
    uint32_t CountOverDistance(ParticleEmissionState& state, const Vector3f& emitterVelocity, float time, float step, float lengthInSec) const;
    // Burst particles firing in [start, end); with repeats, a burst before the
    // window fires when one of its repeats falls inside it (once at most).
    uint32_t CountBursts(ParticleEmissionState& state, bool repeats, float start, float end) const;
    // The bursts in use, whatever an animated write left in m_BurstCount.
    int32_t BurstsInUse() const;

    EmissionModule() { Reset(); }
    void Reset()
    {
        enabled = true;
        rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
        rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
        m_BurstCount = 0;
        for (ParticleSystemEmissionBurst& burst : m_Bursts)
            burst = ParticleSystemEmissionBurst();
    }

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount = 0;
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};
