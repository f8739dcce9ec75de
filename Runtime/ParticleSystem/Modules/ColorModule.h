#pragma once
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Colour over lifetime, multiplied into the start colour.
class ColorModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorModule)

public:
    ColorModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMinMaxGradientGradient);
    }

    MinMaxGradient gradient;
};
