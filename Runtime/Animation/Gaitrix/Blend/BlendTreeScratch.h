#pragma once
// What one blend-tree evaluation reads and writes: where its parameters are
// looked up, the list of weighted leaves it yields, and the per-node scratch
// sized once for the largest tree a state machine uses.
#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Core/Math/Vector2.h"

namespace gaitrix
{
struct BlendTreeInput
{
    const ValueArrayConstant* constant;
    const ValueArray* values;
};

struct BlendTreeLeaf
{
    float weight;
    uint32_t clipID; // kNoBlendClip ends the used entries
    float speed;
    bool mirror;
    float cycleOffset;
    uint32_t leafIndex; // counting every leaf of the tree, weighted or not
};
static_assert(sizeof(BlendTreeLeaf) == 24, "a leaf entry is 24 bytes");

struct BlendTreeLeafList
{
    BlendTreeLeaf* entries;
    uint32_t capacity;
    float duration; // blended, in seconds
};

struct BlendTreeScratch
{
    float* nodeWeights;
    float* childWeights;
    int32_t* closestChild;
    Vector2f* childSamples;
    uint32_t capacity; // nodes the arrays hold
};

// One input, leaf list and scratch per motion set.
struct BlendTreeScratchSet
{
    BlendTreeInput** inputs;
    BlendTreeLeafList** leafLists;
    BlendTreeScratch** scratches;
    uint32_t motionSetCount;
};

// Entries at weight 0, clip 0, speed 1, not mirrored, cycle offset 0.
BlendTreeLeafList* CreateBlendTreeLeafList(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeLeafList(BlendTreeLeafList* list, memory::Allocator& allocator);
// Zeroed weights and indexes; no arrays for a capacity of 0.
BlendTreeScratch* CreateBlendTreeScratch(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeScratch(BlendTreeScratch* scratch, memory::Allocator& allocator);
// No arrays for 0 motion sets; null does nothing on destruction.
BlendTreeScratchSet* CreateBlendTreeScratchSet(uint32_t motionSetCount, uint32_t blendCapacity, uint32_t leafCapacity,
                                               memory::Allocator& allocator);
void DestroyBlendTreeScratchSet(BlendTreeScratchSet* set, memory::Allocator& allocator);
} // namespace gaitrix
