/*
 * Creates the curve indices of a clip set and frees them again. A new set has no value constant
 * and holds -1 in its two index-like fields; what is attached later belongs to the set, and
 * destruction hands it to the given allocator, which must be the one it came from.
 */
#include "Runtime/Animation/Gaitrix/Clip/ClipSetCurveIndices.h"

#include <initializer_list>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

namespace gaitrix
{
ClipSetCurveIndices* CreateClipSetCurveIndices(uint32_t entryCount, memory::Allocator& allocator)
{
    ClipSetCurveIndices* set = allocator.Construct<ClipSetCurveIndices>();
    if (set == nullptr)
        return nullptr;
    set->entryCount = entryCount;
    set->entries = allocator.ConstructArray<ClipCurveIndices>(entryCount);
    set->valueConstant = nullptr;
    set->gravityWeightIndex = -1;
    set->parameter = -1;
    set->hasRootMotion = 0;
    return set;
}

void DestroyClipSetCurveIndices(ClipSetCurveIndices* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // A null entry array ends the loop at once, whatever the count says.
    for (uint32_t i = 0; i < set->entryCount && set->entries != nullptr; ++i)
    {
        const ClipCurveIndices& entry = set->entries[i];
        for (const int16_t* indices : {entry.positionIndices, entry.quaternionIndices, entry.eulerIndices, entry.rotationOrders,
                                       entry.scaleIndices, entry.floatIndices, entry.intIndices})
            allocator.Free(indices);
    }
    allocator.Free(set->entries);
    DestroyValueArrayConstant(set->valueConstant, allocator);
    // The set goes last because its members are read up to this point.
    allocator.Free(set);
}
} // namespace gaitrix
