/*
 * Builds and frees the working memory of blend-tree evaluation, one input, leaf list and scratch
 * per motion set. Capacities are fixed at creation, and each destroy function mirrors its create
 * function. Destruction needs the allocator that made the object.
 */
#include "Runtime/Animation/Gaitrix/Blend/BlendTreeScratch.h"

#include <cstring>

namespace gaitrix
{
BlendTreeLeafList* CreateBlendTreeLeafList(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeLeafList* list = allocator.Construct<BlendTreeLeafList>();
    list->capacity = capacity;
    list->duration = 0.0f;
    list->entries = allocator.ConstructArray<BlendTreeLeaf>(capacity);
    for (uint32_t i = 0; i < capacity; ++i)
    {
        // This leaves clipID at 0, which is a clip index and not the kNoBlendClip end marker, so a
        // new list has no end until one is written.
        std::memset(list->entries + i, 0, sizeof(BlendTreeLeaf)); // the padding after the mirror flag too
        // Has to follow the memset, which would wipe it.
        list->entries[i].speed = 1.0f;
    }
    return list;
}

void DestroyBlendTreeLeafList(BlendTreeLeafList* list, memory::Allocator& allocator)
{
    if (list == nullptr)
        return;
    // The array goes first, as its pointer is read from the list.
    allocator.Free(list->entries);
    allocator.Free(list);
}

BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeScratch* scratch = allocator.Construct<BlendTreeScratch>();
    scratch->capacity = capacity;
    scratch->nodeWeights = allocator.ConstructArray<float>(capacity);
    scratch->childWeights = allocator.ConstructArray<float>(capacity);
    scratch->closestChild = allocator.ConstructArray<int32_t>(capacity);
    // Raw memory, neither constructed nor zeroed: samples must be written before they are read, as
    // the freeform weight functions do.
    scratch->childSamples = capacity != 0 ? static_cast<Vector2f*>(allocator.Allocate(sizeof(Vector2f) * capacity, alignof(Vector2f))) : nullptr;
    return scratch;
}

void DestroyBlendTreeScratch(BlendTreeScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    allocator.Free(scratch->nodeWeights);
    allocator.Free(scratch->childWeights);
    allocator.Free(scratch->closestChild);
    allocator.Free(scratch->childSamples);
    allocator.Free(scratch);
}

BlendTreeScratchSet* CreateBlendTreeScratchSet(uint32_t motionSetCount, uint32_t blendCapacity, uint32_t leafCapacity,
                                               memory::Allocator& allocator)
{
    BlendTreeScratchSet* set = allocator.Construct<BlendTreeScratchSet>();
    set->motionSetCount = motionSetCount;
    set->inputs = allocator.ConstructArray<BlendTreeInput*>(motionSetCount);
    set->leafLists = allocator.ConstructArray<BlendTreeLeafList*>(motionSetCount);
    set->scratches = allocator.ConstructArray<BlendTreeScratch*>(motionSetCount);
    // Every motion set gets the same two capacities, so they must suit the largest tree of any
    // set.
    for (uint32_t i = 0; i < motionSetCount; ++i)
    {
        set->inputs[i] = allocator.Construct<BlendTreeInput>();
        set->leafLists[i] = CreateBlendTreeLeafList(leafCapacity, allocator);
        set->scratches[i] = CreateBlendTreeScratch(blendCapacity, allocator);
    }
    return set;
}

void DestroyBlendTreeScratchSet(BlendTreeScratchSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The stored count drives the loop and must still be the one the arrays were created with.
    for (uint32_t i = 0; i < set->motionSetCount; ++i)
    {
        allocator.Free(set->inputs[i]);
        DestroyBlendTreeLeafList(set->leafLists[i], allocator);
        DestroyBlendTreeScratch(set->scratches[i], allocator);
    }
    allocator.Free(set->inputs);
    allocator.Free(set->leafLists);
    allocator.Free(set->scratches);
    allocator.Free(set);
}
} // namespace gaitrix
