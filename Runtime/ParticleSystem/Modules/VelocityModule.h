#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleMainSettings;
struct ParticleRuntimeState;

// Velocity over lifetime, added to each particle's animated velocity.
class VelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(VelocityModule)

public:
    VelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&x, &y, &z})
            axis->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
    }
    // Adds the three curves at each particle's age, carried into the
    // simulation space, to the animated velocity of particles first .. end
    // (MotionModules.cpp). Runs in the update's ranges on workers.
    void Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& buffer, size_t first, size_t end) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
