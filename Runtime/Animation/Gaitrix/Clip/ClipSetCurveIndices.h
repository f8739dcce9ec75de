#pragma once
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

class AnimationClip;

namespace gaitrix
{
// Where one clip of a set finds each value of the set's value constant: per
// slot of a kind the index of the clip curve that feeds it (the first of its
// consecutive curves), or -1. The rotation slots are fed either by four
// quaternion curves or by three Euler curves with one of six rotation orders.
struct ClipCurveIndices
{
    AnimationClip* clip;              // null for a missing clip
    int32_t neededCurveCount;         // curves the evaluation samples
    uint32_t discreteValueCount;      // entries of discreteValues
    int16_t* positionIndices;         // per position slot
    int16_t* quaternionIndices;       // per rotation slot
    int16_t* eulerIndices;            // per rotation slot
    int16_t* rotationOrders;          // per rotation slot, 0 to 5
    int16_t* scaleIndices;            // per scale slot
    int16_t* floatIndices;            // per float slot
    int16_t* intIndices;              // per integer slot (object references)
    const int32_t* discreteValues;    // the clip's object references that integer curves index
};
static_assert(sizeof(ClipCurveIndices) == 80, "a clip's entry is 80 bytes");

// The clips one animator plays at once, each with its curve indices, and the
// one value constant they share.
struct ClipSetCurveIndices
{
    uint32_t entryCount;
    ClipCurveIndices* entries;
    ValueArrayConstant* valueConstant;
    int32_t gravityWeightIndex; // float slot of "GravityWeight", -1 when absent
    int32_t parameter;          // -1 at creation; the builder sets it
    uint8_t hasRootMotion;      // any clip has root or motion curves
};
static_assert(sizeof(ClipSetCurveIndices) == 40, "the set's curve indices record is 40 bytes");

// A set of cleared entries, no value constant, gravity-weight slot -1.
ClipSetCurveIndices* CreateClipSetCurveIndices(uint32_t entryCount, memory::Allocator& allocator);
// Frees every entry's index arrays, the entries, the value constant and the
// set; null does nothing.
void DestroyClipSetCurveIndices(ClipSetCurveIndices* set, memory::Allocator& allocator);
} // namespace gaitrix
