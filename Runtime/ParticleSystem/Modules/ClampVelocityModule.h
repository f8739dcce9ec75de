#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleMainSettings;
struct ParticleRuntimeState;

// Limits the speed over lifetime, per axis or by magnitude, with damping.
class ClampVelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ClampVelocityModule)

public:
    // The four limits start at constant 1; a reset leaves them as they are.
    ClampVelocityModule()
    {
        for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
            limit->Reset(kMinMaxCurveConstant, 1.0f);
        Reset();
    }
    void Reset()
    {
        enabled = false;
        separateAxis = false;
        inWorldSpace = false;
        dampen = 1.0f;
    }
    // After every transfer: dampen into 0..1, negative limits raised to 0.
    void CheckConsistency();
    // Brings velocity + animated velocity of particles first .. end towards
    // the limits by the damped share of the excess for each particle's step
    // (`dts`, or `dt` for all), writing the result back into the velocity.
    // Runs in the update's ranges on workers.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end, float dt,
                const float* dts) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 0.0f;
};
