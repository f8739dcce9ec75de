#pragma once
#include <cstdint>

// Indices of the built-in keywords the render-loop jobs switch in their pass
// context (their place in the built-in keyword list, registered first).
constexpr int32_t kKeywordLODFadePercentage = 23;   // "LOD_FADE_PERCENTAGE"
constexpr int32_t kKeywordLODFadeCrossfade = 24;    // "LOD_FADE_CROSSFADE"
constexpr int32_t kKeywordInstancingOn = 25;        // "INSTANCING_ON"
constexpr int32_t kKeywordProceduralInstancingOn = 26; // "PROCEDURAL_INSTANCING_ON"
