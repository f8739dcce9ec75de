#pragma once
#include <cstdint>

// A renderer's fade between the two visible levels of its level-of-detail
// group: r the levels the renderer belongs to, m the group's visible levels,
// x the group's fade. One visible level gives min(-x, 0); a renderer in
// every visible level, or more than two visible levels, 0; otherwise x kept
// off 0, 0.5 and 1, taken as 1 - x for the higher of the two levels.
float CalculateLODCrossFade(uint32_t rendererLevelMask, uint32_t currentLevelMask, float fade);
