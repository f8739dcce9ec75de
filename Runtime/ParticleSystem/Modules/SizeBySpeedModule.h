#pragma once
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Size by speed: the curves are sampled at the speed's place in `range`.
class SizeBySpeedModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeBySpeedModule)

public:
    SizeBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* axis : {&curve, &y, &z})
            axis->Reset(kMinMaxCurveCurve, 1.0f);
        range = Vector2f(0.0f, 1.0f);
        separateAxes = false;
    }

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range;
    bool separateAxes = false;
};
