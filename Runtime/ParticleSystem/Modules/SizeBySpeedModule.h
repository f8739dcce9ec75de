#pragma once
#include <cstddef>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Size by speed: the curves are sampled at the speed's place in `range`.
class SizeBySpeedModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeBySpeedModule)

public:
    SizeBySpeedModule() { Reset(); }
    // After every transfer: range.x at most range.y - 0.001.
    void CheckConsistency();
    // The size pass over particles 0 .. end, multiplying the current size
    // when the size module ran over the same range just before, else the
    // start size. Runs in the update's ranges on workers.
    void Update(ParticleBuffer& buffer, size_t first, size_t end, bool sizeModuleRan) const;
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
