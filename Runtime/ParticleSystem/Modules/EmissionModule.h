#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// One burst: `minCount` to `maxCount` particles at `time`, repeated.
struct ParticleSystemEmissionBurst
{
    float time = 0.0f;
    int32_t minCount = 30;
    int32_t maxCount = 30;
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;
};

// How many particles are born: a rate over time and distance, and bursts.
class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 8;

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
