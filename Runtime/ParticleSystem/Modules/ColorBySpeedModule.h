#pragma once
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Colour by speed, sampled at the speed's place in `range`.
class ColorBySpeedModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorBySpeedModule)

public:
    ColorBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMinMaxGradientGradient);
        range = Vector2f(0.0f, 1.0f);
    }

    MinMaxGradient gradient;
    Vector2f range;
};
