#pragma once
#include <cstdint>

// The two bits a node's LOD fade adds to its shader words: none while not
// fading, 1 fading in, 3 fading out.
inline uint32_t LODFadeBits(float fade)
{
    if (fade == 0.0f)
        return 0;
    return fade > 0.0f ? 1u : 3u;
}
