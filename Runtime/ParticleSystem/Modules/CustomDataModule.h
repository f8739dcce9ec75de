#pragma once
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Two channels of per-particle data for shaders: off, a vector of curves or a colour.
class CustomDataModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(CustomDataModule)

public:
    static constexpr int kChannelCount = 2;
    static constexpr int kVectorComponentCount = 4;

    CustomDataModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        for (int channel = 0; channel < kChannelCount; ++channel)
        {
            mode[channel] = 0;
            vectorComponentCount[channel] = kVectorComponentCount;
            color[channel].Reset(kMinMaxGradientColor);
            for (MinMaxCurve& component : vector[channel])
                component.Reset(kMinMaxCurveConstant, 0.0f);
        }
    }

    int32_t mode[kChannelCount] = {0, 0};
    int32_t vectorComponentCount[kChannelCount] = {0, 0};
    MinMaxGradient color[kChannelCount];
    MinMaxCurve vector[kChannelCount][kVectorComponentCount];
};
