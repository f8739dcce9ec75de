#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

class Transform;

// Local values of one entry. Position and scale keep 0 in their fourth lane so
// four-lane arithmetic needs no masking.
struct alignas(16) TransformTRS
{
    Vector4f position;
    Quaternionf rotation; // kept normalised
    Vector4f scale;

    Vector3f GetPosition() const { return position.xyz(); }
    Vector3f GetScale() const { return scale.xyz(); }
    void SetPosition(const Vector3f& p) { position = Vector4f(p, 0.0f); }
    void SetScale(const Vector3f& s) { scale = Vector4f(s, 0.0f); }
};
static_assert(sizeof(TransformTRS) == 48, "three four-float vectors");

// The arrays of one tree of transforms, in one block owned by the root.
// Entries form a depth-first list linked through nextIndices/prevIndices,
// starting at entry 0 (the root); any subtree is a run of consecutive list
// entries whose length is subtreeSizes of its first entry. Free entries form a
// second list through the same links, headed by firstFreeIndex.
//
// Threads: structure changes run on the main thread. During a harvest, worker
// jobs read and clear changedSystems and combinedChangedSystems of distinct
// hierarchies while nothing else touches them.
struct TransformHierarchy
{
    uint32_t capacity;
    int32_t firstFreeIndex;                 // -1 when no entry is free
    TransformTRS* localTRS;
    int32_t* parentIndices;                 // -1 for the root
    uint32_t* subtreeSizes;                 // the entry included
    uint32_t* changedMessageBits;           // bit i: entry i receives "OnTransformChanged"
    Transform** transforms;
    uint8_t* pendingChangeBits;             // TransformChangeFlags not yet sent (low six bits)
    int32_t dispatchQueueIndex;             // position in the change queue, -1 outside, -2 kept by a harvest
    uint32_t combinedChangedSystems;        // OR of changedSystems marked since the last harvest
    uint32_t positionInterestSystems;       // copies of the dispatch's interest masks 0, 1, 2
    uint32_t rotationInterestSystems;
    uint32_t scaleInterestSystems;
    uint32_t* changedSystems;               // per entry: change systems that have yet to see a change
    uint32_t* interestedSystems;            // per entry: change systems that track it
    uint32_t* hierarchyInterestedSystems;   // per entry: hierarchy-change systems that track it
    uint32_t* scaleKinds;                   // TransformScaleKind of the local scale
    int32_t* nextIndices;                   // next in depth-first order, or next free; -1 at the end
    int32_t* prevIndices;                   // previous in depth-first order, or previous free; -1 at the start
    MemoryLabel memoryLabel;

    bool HasMessageBit(uint32_t index) const { return (changedMessageBits[index >> 5] >> (index & 31)) & 1u; }
    void SetMessageBit(uint32_t index, bool on)
    {
        const uint32_t bit = 1u << (index & 31);
        changedMessageBits[index >> 5] = on ? (changedMessageBits[index >> 5] | bit) : (changedMessageBits[index >> 5] & ~bit);
    }
    uint32_t GetUsedCount() const { return subtreeSizes[0]; }

    // The names the cloning code uses for the operations below.
    static TransformHierarchy* Create(uint32_t capacity, MemoryLabel label);
    static void CopySubtreeToNew(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination, uint32_t interestMask,
                                 TransformCopyMode mode);
    static void CopySubtreeInto(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination, int32_t& firstOut,
                                int32_t& lastOut, uint32_t interestMask, TransformCopyMode mode);
    static void BindCopiedTransforms(TransformHierarchy& hierarchy, Transform* const* sourceTransformsByEntry,
                                     const int32_t* newIndexBySourceIndex, int32_t first);
    static void SpliceAfter(TransformHierarchy& hierarchy, int32_t index, int32_t first, int32_t last);
    static void AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t index, int32_t count);
};

// A transform's place: its hierarchy and the index of its entry.
struct TransformAccess
{
    TransformHierarchy* hierarchy = nullptr;
    uint32_t index = static_cast<uint32_t>(-1);

    // World writes at the transform's entry, the parent chain's transformation
    // removed; they notify like the local writes.
    static void SetPosition(Transform& transform, const Vector3f& worldPosition);
    static void SetRotation(Transform& transform, const Quaternionf& worldRotation);
};

// Create and destroy. A destroyed hierarchy leaves the change queue first.
TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemoryLabel label);
void DestroyTransformHierarchy(TransformHierarchy* hierarchy);

// Copies the subtree at index into entries 0..n-1 of a fresh destination.
// Parent indices and the Transforms' back pointers are left to the caller.
void CopySubtreeToNewHierarchy(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                               uint32_t extraChangeBits, TransformCopyMode mode);
// Copies the subtree at index into free entries of destination, taken along
// its free list, so the copied run is linked in depth-first order but not yet
// into the destination's list. The caller guarantees the room.
void CopySubtreeIntoHierarchy(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                              uint32_t extraChangeBits, TransformCopyMode mode, int32_t& firstOut, int32_t& lastOut);

// The run operations on the depth-first list; a run is a subtree's first and last entry.
void UnlinkTransformRun(TransformHierarchy& hierarchy, int32_t first, int32_t last);
void InsertTransformRunAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
void FreeTransformRun(TransformHierarchy& hierarchy, int32_t first, int32_t last);
// Adds delta to the subtree size of the entry and each ancestor; nothing for -1.
void AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t index, int32_t delta);
// The entry subtreeSizes[index] - 1 steps along the list from index.
int32_t GetSubtreeLastEntry(const TransformHierarchy& hierarchy, int32_t index);

// Marks the subtree at index as changed for the systems in mask that track each entry.
void MarkSubtreeChangedSystems(TransformHierarchy& hierarchy, uint32_t index, uint32_t mask);
// The change-kind masks a write of each kind marks.
uint32_t GetPositionChangeMask(const TransformHierarchy& hierarchy);
uint32_t GetRotationChangeMask(const TransformHierarchy& hierarchy);
uint32_t GetScaleChangeMask(const TransformHierarchy& hierarchy);

// Scale classification.
TransformScaleKind ComputeScaleKind(const Vector3f& scale);
TransformScaleKind ComputeScaleKind(const TransformHierarchy& hierarchy, uint32_t index);
// Combines the kinds of the entry and all its ancestors: uniform and
// non-uniform add up, mirroring cancels in pairs.
TransformScaleKind ComputeWorldScaleKind(const TransformHierarchy& hierarchy, uint32_t index);

// The world matrices of every used entry in one pass along the depth-first
// list (parents come before children), out indexed by entry.
void ComputeHierarchyWorldMatrices(const TransformHierarchy& hierarchy, Matrix4x4f* out);

inline TransformHierarchy* TransformHierarchy::Create(uint32_t capacity, MemoryLabel label) { return CreateTransformHierarchy(capacity, label); }
inline void TransformHierarchy::CopySubtreeToNew(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                                                 uint32_t interestMask, TransformCopyMode mode)
{
    CopySubtreeToNewHierarchy(source, index, destination, interestMask, mode);
}
inline void TransformHierarchy::CopySubtreeInto(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                                                int32_t& firstOut, int32_t& lastOut, uint32_t interestMask, TransformCopyMode mode)
{
    CopySubtreeIntoHierarchy(source, index, destination, interestMask, mode, firstOut, lastOut);
}
inline void TransformHierarchy::SpliceAfter(TransformHierarchy& hierarchy, int32_t index, int32_t first, int32_t last)
{
    InsertTransformRunAfter(hierarchy, index, first, last);
}
inline void TransformHierarchy::AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t index, int32_t count)
{
    ::AddToSubtreeSizes(hierarchy, index, count);
}
