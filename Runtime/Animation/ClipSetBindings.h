#pragma once
// The common list of everything a set of clips animates, with per clip the
// tables from the list's indices to the clip's curves, for animators and
// controllers that play and blend the clips together.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipBindingSet.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

class AnimationClip;

struct ClipSetTransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

// Immutable once built; every block comes from the builder's allocator.
struct ClipSetBindings
{
    uint64_t floatBindingCount;
    GenericBinding* floatBindings;
    uint64_t objectBindingCount;
    GenericBinding* objectBindings;
    // The transform bindings any clip animates come first.
    uint64_t animatedTransformCount;
    uint64_t transformBindingCount;
    ClipSetTransformBinding* transformBindings;
    // The values of the constant transform bindings, in transform order.
    uint64_t defaultValueCount;
    float* defaultValues;
    gaitrix::ClipBindingSet* clipSet;
};
static_assert(sizeof(ClipSetBindings) == 80, "the clip-set record is 80 bytes");

// Null entries and clips without a muscle clip take no part in the union.
ClipSetBindings* BuildClipSetBindings(AnimationClip* const* clips, size_t clipCount, gaitrix::memory::Allocator& allocator);
// Instance IDs that name no clip give null entries.
ClipSetBindings* BuildClipSetBindingsFromReferences(const InstanceID* clipInstanceIDs, size_t clipCount, gaitrix::memory::Allocator& allocator);
// Null does nothing.
void DestroyClipSetBindings(ClipSetBindings* bindings, gaitrix::memory::Allocator& allocator);
