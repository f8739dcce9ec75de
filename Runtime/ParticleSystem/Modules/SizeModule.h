#pragma once
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Size over lifetime, as a factor of the start size per axis.
class SizeModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeModule)

public:
    SizeModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&curve, &y, &z})
            axis->Reset(kMinMaxCurveCurve, 1.0f);
        separateAxes = false;
    }

    MinMaxCurve curve; // x, or every axis without separate axes
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes = false;
};
