#pragma once
#include <cstdint>

// Lightmaps modes of the lightmap settings' m_LightmapsMode, which the
// per-object lightmap setup reads from the shared snapshot.
enum LightmapsMode : int32_t
{
    kLightmapsModeNonDirectional = 0,
    kLightmapsModeCombinedDirectional = 1,
};
