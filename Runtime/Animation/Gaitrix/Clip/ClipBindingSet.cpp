/*
 * Creates a clip binding set with its entries and frees it again. Creation leaves valueConstant
 * null for the caller to fill in, and destruction frees it along with each entry's index arrays,
 * so they must come from the allocator passed in and not be shared with another owner.
 */
#include "Runtime/Animation/Gaitrix/Clip/ClipBindingSet.h"

#include <initializer_list>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
ClipBindingSet* CreateClipBindingSet(uint32_t entryCount, memory::Allocator& allocator)
{
    ClipBindingSet* set = allocator.Construct<ClipBindingSet>();
    if (set == nullptr)
        return nullptr;
    set->entryCount = entryCount;
    set->entries = allocator.ConstructArray<ClipBindingSetEntry>(entryCount);
    set->valueConstant = nullptr;
    set->gravityWeightIndex = -1;
    set->parameter = -1;
    set->hasRootMotion = 0;
    return set;
}

void DestroyClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Testing entries as well lets a set with a count but no entry array be destroyed.
    for (uint32_t i = 0; i < set->entryCount && set->entries != nullptr; ++i)
    {
        const ClipBindingSetEntry& entry = set->entries[i];
        for (const int16_t* indices : {entry.positionIndices, entry.quaternionIndices, entry.eulerIndices, entry.rotationOrders,
                                       entry.scaleIndices, entry.floatIndices, entry.intIndices})
            allocator.Free(indices);
    }
    // The entries go after the arrays reached through them.
    allocator.Free(set->entries);
    DestroyValueArrayConstant(set->valueConstant, allocator);
    allocator.Free(set);
}
} // namespace gaitrix
