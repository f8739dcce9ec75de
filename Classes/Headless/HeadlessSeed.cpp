#include "Classes/Headless/HeadlessSeed.h"

#include "Runtime/ParticleSystem/Manager/ParticleSystemManager.h"

void ApplyHeadlessSeed(const HeadlessOptions& options)
{
    SetParticleFixedSeed(options.seed >= 0, options.seed >= 0 ? static_cast<uint32_t>(options.seed) : 0u);
}
