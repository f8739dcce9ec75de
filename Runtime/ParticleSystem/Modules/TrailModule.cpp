#include "Runtime/ParticleSystem/Modules/TrailModule.h"

#include <algorithm>

void TrailModule::CheckConsistency()
{
    // Also NaN reads 0: it compares false both ways.
    ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    const float life = lifetime.GetScalar();
    lifetime.SetScalar(life > 0.0f ? std::min(life, 1.0f) : 0.0f);
    lifetime.RebuildReady();
    if (minVertexDistance < 0.0f)
        minVertexDistance = 0.0f;
    if (widthOverTrail.GetScalar() < 0.0f)
        widthOverTrail.SetScalar(0.0f);
    widthOverTrail.RebuildReady();
}
