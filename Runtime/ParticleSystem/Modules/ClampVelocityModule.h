#pragma once
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Limits the speed over lifetime, per axis or by magnitude, with damping.
class ClampVelocityModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ClampVelocityModule)

public:
    ClampVelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
            limit->Reset(kMinMaxCurveConstant, 1.0f);
        separateAxis = false;
        inWorldSpace = false;
        dampen = 1.0f;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 0.0f;
};
