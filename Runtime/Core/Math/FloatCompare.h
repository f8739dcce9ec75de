#pragma once
#include <cstdint>
#include <cstring>

// True when a and b lie within maxULPs representable floats of each other.
// Values of different sign are equal only when they are equal as floats
// (+0 and -0); values of equal sign compare by the distance of their bits.
inline bool CompareApproximatelyULPs(float a, float b, int32_t maxULPs)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t distance = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return (distance < 0 ? -distance : distance) <= maxULPs;
}
