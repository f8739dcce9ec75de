#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Angular velocity over lifetime, in radians per second.
class RotationModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(RotationModule)

public:
    RotationModule() { Reset(); }
    // Adds this module's angular velocity to particles first .. end; the flip
    // probability is the initial module's randomizeRotationDirection. Runs in
    // the update's ranges on workers; nothing without angular velocities.
    void Update(ParticleBuffer& buffer, float flipProbability, size_t first, size_t end) const;
    // Procedural mode: adds to every particle's rotation the angle this
    // module has turned it through since its emission, in closed form.
    void UpdateProcedural(ParticleBuffer& buffer, float flipProbability) const;
    void Reset()
    {
        enabled = false;
        x.Reset(kMinMaxCurveConstant, 0.0f);
        y.Reset(kMinMaxCurveConstant, 0.0f);
        curve.Reset(kMinMaxCurveConstant, 0.7853982f);
        separateAxes = false;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve; // z
    bool separateAxes = false;
};
