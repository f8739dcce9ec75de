#pragma once
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ParticleRecord;

// Colour by speed, sampled at the speed's place in `range`.
class ColorBySpeedModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(ColorBySpeedModule)

public:
    ColorBySpeedModule() { Reset(); }
    // After every transfer: range.x at most range.y - 0.001.
    void CheckConsistency();
    // Tints colors[0 .. count) by the gradient at each particle's speed
    // mapped through `range`. Runs in the renderer's geometry job.
    void Update(const ParticleBuffer& buffer, ColorRGBA32* colors) const;
    // One particle's colour, after ColorModule::UpdateSingle.
    void UpdateSingle(const ParticleRecord& particle, ColorRGBA32& color) const;
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMinMaxGradientGradient);
        range = Vector2f(0.0f, 1.0f);
    }

    MinMaxGradient gradient;
    Vector2f range;
};
