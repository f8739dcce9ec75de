#pragma once
#include <cstdint>

namespace Plexform
{
class Pass;
}

// One pass the forward loop runs for one object; small and fixed-size so the
// sort moves little, referring to the object by index.
struct ForwardPassRecord
{
    Plexform::Pass* pass;
    uint32_t objectIndex;
    uint32_t flags;  // ForwardPassRecordFlags
};

enum ForwardPassRecordFlags : uint32_t
{
    kForwardPassIndexMask = 0xFFu,          // the pass's index in its sub-shader
    kForwardPassLightModeShift = 8,         // bits 8-15: the light mode
    kForwardPassLightModeMask = 0xFFu << 8,
    kForwardPassFirstOfObject = 1u << 24,
    kForwardPassObjectMultiPass = 1u << 25,
    kForwardPassGrabTakesPlace = 1u << 26,
    kForwardPassLightmappedOrProbes = 1u << 27,
};

inline int32_t ForwardPassLightMode(uint32_t flags) { return static_cast<int32_t>((flags & kForwardPassLightModeMask) >> kForwardPassLightModeShift); }
