#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"

// One probe position per record (x, y, z and the kit's fourth value).
struct ProbePosition
{
    float value[4];
};
static_assert(sizeof(ProbePosition) == 16);

namespace Geo { class IGeoStream; }
class KestuGeoStream;

struct ProbeSetPositions
{
    dynamic_array<ProbePosition> positions{kMemGI};

    // uint32 count, then count records; the count is checked against the
    // bytes left in the file before the array grows.
    bool Read(KestuGeoStream& stream);
};
