#pragma once
#include <cstddef>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Size over lifetime, as a factor of the start size per axis.
class SizeModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(SizeModule)

public:
    SizeModule() { Reset(); }
    // The size pass: the current size of particles 0 .. end (first is not
    // used, so a call repeats every earlier particle) from the start size.
    // Runs in the update's ranges on workers; reads only the settings.
    void Update(ParticleBuffer& buffer, size_t first, size_t end) const;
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
