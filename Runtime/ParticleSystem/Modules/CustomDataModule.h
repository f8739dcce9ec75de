#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Two channels of per-particle data for shaders: off, a vector of curves or a colour.
class CustomDataModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(CustomDataModule)

public:
    static constexpr int kChannelCount = 2;
    static constexpr int kVectorComponentCount = 4;

    static constexpr int32_t kModeOff = 0;
    static constexpr int32_t kModeVector = 1;
    static constexpr int32_t kModeColor = 2;

    CustomDataModule() { Reset(); }
    // After every transfer: the component counts inside 1 .. 4.
    void CheckConsistency();
    // Writes both streams' values for particles first .. end: in vector mode
    // the first `vectorComponentCount` components from their curves, in
    // colour mode the four channels of the gradient as floats. A count a
    // binding wrote outside 1 .. 4 is clamped here. The last step of the
    // first per-particle pass; runs in the update's ranges on workers.
    void UpdateParticles(ParticleBuffer& buffer, size_t first, size_t end) const;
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
