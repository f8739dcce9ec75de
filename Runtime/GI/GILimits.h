#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/LightmapsMode.h"

// Baked lightmaps one settings object may hold: renderer indices 0xFFFE and
// 0xFFFF are reserved, so 0xFFFD entries (indices 0 to 0xFFFC) at most.
constexpr int32_t kMaxLightmapCount = 0xFFFD;

// Stored versions.
constexpr int32_t kLightmapSettingsVersion = 11;
constexpr int32_t kLightmapDataVersion = 2;
constexpr int32_t kGISettingsVersion = 2;
