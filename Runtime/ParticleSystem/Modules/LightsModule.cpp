#include "Runtime/ParticleSystem/Modules/LightsModule.h"

#include <algorithm>

void LightsModule::CheckConsistency()
{
    // Also NaN reads 0: it compares false both ways.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    for (MinMaxCurve* curve : {&rangeCurve, &intensityCurve})
    {
        if (curve->GetScalar() < 0.0f)
            curve->SetScalar(0.0f);
        curve->RebuildReady();
    }
    maxLights = std::max(maxLights, 0);
}
