#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// Texture sheet animation: a grid of tiles or a list of sprites over lifetime.
class UVModule : public ParticleSystemModule
{
    DECLARE_SERIALIZE(UVModule)

public:
    UVModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        mode = 0;
        frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
        startFrame.Reset(kMinMaxCurveConstant, 0.0f);
        tilesX = 1;
        tilesY = 1;
        animationType = 0;
        rowIndex = 0;
        cycles = 1.0f;
        uvChannelMask = -1;
        flipU = 0.0f;
        flipV = 0.0f;
        randomRow = true;
        const InstanceID none = kInstanceIDNone;
        sprites.assign(&none, &none + 1);
    }

    int32_t mode = 0;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 0;
    int32_t tilesY = 0;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 0.0f;
    int32_t uvChannelMask = 0;
    float flipU = 0.0f;
    float flipV = 0.0f;
    bool randomRow = false;
    dynamic_array<InstanceID> sprites{kMemParticles};
    // The sprite table prepared for the renderer.
    dynamic_array<float> spriteTable{kMemParticles};
};
