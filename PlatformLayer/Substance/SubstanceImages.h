#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PlatformLayer/Substance/SubstanceGraph.h"

// Rendering of outputs: float RGBA images of the graph's outputs and their
// encoding into the kit formats, level by level.

struct SubstanceRenderSettings
{
    int32_t width = 16;
    int32_t height = 16;
    int32_t seed = 0;
};

// Levels of the full chain for the size.
int32_t SubstanceFullMipCount(int32_t width, int32_t height);
// Bytes of one level and of the first mipCount levels in the format.
size_t SubstanceLevelSize(int32_t format, int32_t width, int32_t height);
size_t SubstanceChainSize(int32_t format, int32_t width, int32_t height, int32_t mipCount);
// Writes the first mipCount levels of the output (shuffled copies take
// their channels from their sources) into out, which holds
// SubstanceChainSize bytes.
void SubstanceRenderOutput(const SubstanceGraph& graph, const SubstanceGraphOutput& output, const SubstanceRenderSettings& settings, int32_t mipCount,
                           uint8_t* out);
