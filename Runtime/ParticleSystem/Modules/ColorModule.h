#pragma once
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleRecord;

// Colour over lifetime, multiplied into the start colour.
class ColorModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorModule)

public:
    ColorModule() { Reset(); }
    // Tints colors[0 .. count) (the renderer's copy of the start colours) by
    // the gradient at each particle's normalized age. Runs in the
    // renderer's geometry job; reads only the settings and the store.
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors) const;
    // One particle's colour (its light's, its trail's), at the age its record
    // gives; a start lifetime of 0 samples time 0.
    void UpdateSingle(const ParticleRecord& particle, ColorRGBA32& color) const;
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMinMaxGradientGradient);
    }

    MinMaxGradient gradient;
};
