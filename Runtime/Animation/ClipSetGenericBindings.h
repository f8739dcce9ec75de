#pragma once
// The generic bindings of everything a set of clips animates (one list for
// the whole set, with the default values of what no clip varies), and the
// set's curve indices (gaitrix::ClipSetCurveIndices: per clip, which of its
// curves feeds each value), for animators and controllers that play and
// blend the clips together.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"
#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"

class AnimationClip;

struct ClipSetTransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

// Immutable once built; every block comes from the builder's allocator.
struct ClipSetGenericBindings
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
    gaitrix::ClipSetCurveIndices* clipSet;
};
static_assert(sizeof(ClipSetGenericBindings) == 80, "the clip set's generic bindings record is 80 bytes");

// Null entries and clips without a muscle clip take no part in the union.
ClipSetGenericBindings* BuildClipSetGenericBindings(AnimationClip* const* clips, size_t clipCount, gaitrix::memory::Allocator& allocator);
// Instance IDs that name no clip give null entries.
ClipSetGenericBindings* BuildClipSetGenericBindingsFromReferences(const InstanceID* clipInstanceIDs, size_t clipCount, gaitrix::memory::Allocator& allocator);
// Null does nothing.
void DestroyClipSetGenericBindings(ClipSetGenericBindings* bindings, gaitrix::memory::Allocator& allocator);
