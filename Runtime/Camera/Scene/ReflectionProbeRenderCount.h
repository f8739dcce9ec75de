#pragma once
#include <cstdint>

// How many reflection-probe renders are running. While any is, the sky's
// lighting takes no sun: probes capture the environment without it. Main thread.
inline int32_t& ReflectionProbeRenderCount()
{
    static int32_t count = 0;
    return count;
}
