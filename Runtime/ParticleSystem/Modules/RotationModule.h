#pragma once
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Angular velocity over lifetime, in radians per second.
class RotationModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(RotationModule)

public:
    RotationModule() { Reset(); }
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
