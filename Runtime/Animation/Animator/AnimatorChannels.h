#pragma once
// The transform channels of clip curve groups as the animator's bindings
// lay them out: which value array a channel's values live in and how many
// curves a group has.
#include <cstdint>

#include "Runtime/Animation/Bindings/GenericBinding.h"

namespace animator_channels
{
enum ValueSlot
{
    kSlotPosition,
    kSlotRotation, // rotations and Euler rotations both evaluate to quaternions
    kSlotScale,
    kSlotCount
};

inline ValueSlot SlotOf(uint32_t kind)
{
    switch (kind)
    {
        case kBindTransformPosition: return kSlotPosition;
        case kBindTransformScale: return kSlotScale;
        default: return kSlotRotation;
    }
}

// A transform group of any other attribute has no value slot (the clip set
// gives it none): it binds nothing, and its constants take one value, as
// the clip set laid them out.
inline bool IsTransformChannel(uint32_t kind) { return kind >= kBindTransformPosition && kind <= kBindTransformEuler; }

inline uint32_t CurveCountOf(uint32_t kind)
{
    if (!IsTransformChannel(kind))
        return 1u;
    return kind == kBindTransformRotation ? 4u : 3u;
}

constexpr float kRadiansToDegrees = 57.29577951308232f;
} // namespace animator_channels
