#include "Runtime/Camera/Scene/LODCrossFade.h"

#include <algorithm>
#include <bit>

float CalculateLODCrossFade(uint32_t rendererLevelMask, uint32_t currentLevelMask, float fade)
{
    const int levels = std::popcount(currentLevelMask);
    if (levels == 1)
        return std::min(-fade, 0.0f);
    if ((rendererLevelMask & currentLevelMask) == currentLevelMask || levels > 2)
        return 0.0f;
    // Exactly 0, 0.5 or 1 would read as "no fade" or as the other level's
    // value in the shader.
    fade = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    return ((rendererLevelMask >> 1) & currentLevelMask) != 0 ? 1.0f - fade : fade;
}
