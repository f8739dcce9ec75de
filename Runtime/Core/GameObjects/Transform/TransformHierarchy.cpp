/*
 * Stores a tree of transforms as parallel arrays inside one memory block and provides the
 * operations to copy, relink, free, mark and evaluate its entries. Used entries form a doubly
 * linked list with parents before their children, in which a subtree is an unbroken run of
 * subtreeSizes entries; free entries form a second list through the same link arrays. Moving a
 * subtree is therefore a matter of splicing runs, while parent indices and the ancestors' subtree
 * sizes are updated in separate steps. Marking a change sets bits for interested systems, which
 * the change dispatch later harvests.
 */
#include "Runtime/Core/GameObjects/Transform/TransformHierarchy.h"

#include <cstring>

#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"
#include "Runtime/Core/GameObjects/Transform/TransformLimits.h"
#include "Runtime/Core/GameObjects/Transform/TransformMath.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Memory/Allocation.h"

namespace
{
// The alignment must be a power of two for the mask to work: 18 aligned to 4 gives 21 & ~3 = 20.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Byte offsets of the arrays inside the one block, in their order.
struct HierarchyLayout
{
    size_t localTRS, parentIndices, subtreeSizes, changedMessageBits, transforms, pendingChangeBits;
    size_t scaleKinds, changedSystems, interestedSystems, hierarchyInterestedSystems, nextIndices, prevIndices;
    size_t total;

    explicit HierarchyLayout(uint32_t capacity)
    {
        const size_t n = capacity;
        // The header object sits at the front of the block, and rounding to 16 puts the first
        // array on the boundary the allocation also uses.
        size_t at = AlignUp(sizeof(TransformHierarchy), 16);
        localTRS = at;
        at += n * sizeof(TransformTRS);
        parentIndices = at;
        at += n * sizeof(int32_t);
        subtreeSizes = at;
        at += n * sizeof(uint32_t);
        changedMessageBits = at;
        // One bit per entry in whole 32-bit words: 32 entries take one word, 33 take two.
        at += ((n + 31) / 32) * sizeof(uint32_t);
        // The arrays before this one have 4-byte elements, so the offset may not yet suit a
        // pointer.
        at = AlignUp(at, alignof(Transform*));
        transforms = at;
        at += n * sizeof(Transform*);
        pendingChangeBits = at;
        at += n * sizeof(uint8_t);
        // The byte array can end at any offset; five entries, for instance, need three bytes of
        // padding before the next 32-bit array.
        at = AlignUp(at, 4);
        scaleKinds = at;
        at += n * sizeof(uint32_t);
        changedSystems = at;
        at += n * sizeof(uint32_t);
        interestedSystems = at;
        at += n * sizeof(uint32_t);
        hierarchyInterestedSystems = at;
        at += n * sizeof(uint32_t);
        nextIndices = at;
        at += n * sizeof(int32_t);
        prevIndices = at;
        at += n * sizeof(int32_t);
        total = at;
    }
};

template <class T>
T* At(void* block, size_t offset)
{
    return reinterpret_cast<T*>(static_cast<char*>(block) + offset);
}

// Copies what belongs to the entry itself. The list links are left alone because source indices
// mean nothing in the destination; parentIndices is not written here or by the two subtree copies
// below.
void CopyEntry(const TransformHierarchy& source, int32_t s, TransformHierarchy& destination, int32_t d, uint32_t extraBits,
               TransformCopyMode mode)
{
    destination.localTRS[d] = source.localTRS[s];
    destination.scaleKinds[d] = source.scaleKinds[s];
    destination.subtreeSizes[d] = source.subtreeSizes[s];
    destination.transforms[d] = source.transforms[s];
    destination.SetMessageBit(d, source.HasMessageBit(s));
    destination.pendingChangeBits[d] = 0;
    if (mode == kTransformCopyKeep)
    {
        destination.hierarchyInterestedSystems[d] = source.hierarchyInterestedSystems[s];
        destination.interestedSystems[d] = source.interestedSystems[s];
        // Extra bits count just for systems interested in this entry: extra 110 with interest 010
        // adds 010.
        destination.changedSystems[d] = source.changedSystems[s] | (extraBits & source.interestedSystems[s]);
        destination.combinedChangedSystems |= destination.changedSystems[d];
    }
    else
    {
        // A fresh copy takes the given bits as both interest and change, so it starts out changed
        // for exactly the systems it is registered with and inherits nothing from the source.
        destination.changedSystems[d] = extraBits;
        destination.interestedSystems[d] = extraBits;
        destination.hierarchyInterestedSystems[d] = 0;
        destination.combinedChangedSystems |= extraBits;
    }
}
} // namespace

TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemoryLabel label)
{
    const HierarchyLayout layout(capacity);
    void* block = AllocateWithLabel(layout.total, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    // The object is built at the start of the block, so its address is also the block's address;
    // DestroyTransformHierarchy relies on this when freeing.
    TransformHierarchy* h = new (block) TransformHierarchy();
    h->capacity = capacity;
    h->localTRS = At<TransformTRS>(block, layout.localTRS);
    h->parentIndices = At<int32_t>(block, layout.parentIndices);
    h->subtreeSizes = At<uint32_t>(block, layout.subtreeSizes);
    h->changedMessageBits = At<uint32_t>(block, layout.changedMessageBits);
    h->transforms = At<Transform*>(block, layout.transforms);
    h->pendingChangeBits = At<uint8_t>(block, layout.pendingChangeBits);
    h->scaleKinds = At<uint32_t>(block, layout.scaleKinds);
    h->changedSystems = At<uint32_t>(block, layout.changedSystems);
    h->interestedSystems = At<uint32_t>(block, layout.interestedSystems);
    h->hierarchyInterestedSystems = At<uint32_t>(block, layout.hierarchyInterestedSystems);
    h->nextIndices = At<int32_t>(block, layout.nextIndices);
    h->prevIndices = At<int32_t>(block, layout.prevIndices);
    h->memoryLabel = label;

    // Everything zeroed so that no entry ever holds stale bits; then the free
    // list through all entries in index order.
    std::memset(static_cast<char*>(block) + layout.localTRS, 0, layout.total - layout.localTRS);
    for (uint32_t i = 0; i < capacity; ++i)
    {
        // Zero is not a neutral rotation or scale, so these two are set after the clearing.
        h->localTRS[i].rotation = Quaternionf::identity;
        h->localTRS[i].scale = Vector4f(1.0f, 1.0f, 1.0f, 0.0f);
        h->parentIndices[i] = -1;
        // For capacity 3 the next links are 1, 2, -1 and the previous links -1, 0, 1.
        h->nextIndices[i] = i + 1 < capacity ? static_cast<int32_t>(i + 1) : -1;
        h->prevIndices[i] = static_cast<int32_t>(i) - 1;
    }
    h->firstFreeIndex = capacity > 0 ? 0 : -1;
    h->dispatchQueueIndex = kTransformDispatchNotQueued;
    h->combinedChangedSystems = 0;
    CopyDispatchInterestMasks(*h);
    return h;
}

void DestroyTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // A destroyed hierarchy left in the queue would be a dangling pointer for the next harvest.
    if (hierarchy->dispatchQueueIndex != kTransformDispatchNotQueued)
        RemoveFromTransformChangeQueue(*hierarchy);
    // The label lives inside the block, so it is copied out before the object is destroyed.
    const MemoryLabel label = hierarchy->memoryLabel;
    hierarchy->~TransformHierarchy();
    FreeWithLabel(hierarchy, label);
}

// Expects a newly created destination with room for the whole subtree. Its free list still runs 0,
// 1, 2 and so on, so the first n entries are already linked in the right order and just have to be
// cut off. The subtree's root lands at index 0, where the list walks begin. With n = 3 and
// capacity 5, the free list then starts at 3 and entry 2 ends the used list.
void CopySubtreeToNewHierarchy(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                               uint32_t extraChangeBits, TransformCopyMode mode)
{
    const int32_t n = static_cast<int32_t>(source.subtreeSizes[index]);
    const int32_t last = n - 1;
    destination.firstFreeIndex = destination.nextIndices[last];
    if (destination.firstFreeIndex != -1)
        destination.prevIndices[destination.firstFreeIndex] = -1;
    destination.nextIndices[last] = -1;

    int32_t s = static_cast<int32_t>(index);
    // The source follows its list links while the destination simply counts up, so a scattered
    // subtree comes out packed.
    for (int32_t d = 0; d < n; ++d, s = source.nextIndices[s])
        CopyEntry(source, s, destination, d, extraChangeBits, mode);
}

// Takes entries from the head of the free list and keeps their links as the new run. With free
// entries 7, 2, 9, 4 and n = 3, firstOut is 7, lastOut is 9 and the free list starts at 4. The
// destination needs at least n free entries, as the loop does not test for the end. The run is
// left detached; InsertTransformRunAfter can link it in.
void CopySubtreeIntoHierarchy(const TransformHierarchy& source, uint32_t index, TransformHierarchy& destination,
                              uint32_t extraChangeBits, TransformCopyMode mode, int32_t& firstOut, int32_t& lastOut)
{
    const uint32_t n = source.subtreeSizes[index];
    int32_t d = destination.firstFreeIndex;
    int32_t s = static_cast<int32_t>(index);
    firstOut = d;
    for (uint32_t k = 0;; ++k)
    {
        CopyEntry(source, s, destination, d, extraChangeBits, mode);
        // Leaving before the step keeps d on the last entry filled, which the code below needs.
        if (k + 1 == n)
            break;
        d = destination.nextIndices[d];
        s = source.nextIndices[s];
    }
    lastOut = d;
    destination.firstFreeIndex = destination.nextIndices[d];
    if (destination.firstFreeIndex != -1)
        destination.prevIndices[destination.firstFreeIndex] = -1;
    destination.nextIndices[d] = -1;
    destination.prevIndices[firstOut] = -1;
}

// Closes the list around the run and leaves the run with -1 at both ends, its inner links intact.
// Subtree sizes of the former ancestors are not changed here; AddToSubtreeSizes does that.
void UnlinkTransformRun(TransformHierarchy& h, int32_t first, int32_t last)
{
    const int32_t before = h.prevIndices[first];
    const int32_t after = h.nextIndices[last];
    if (before != -1)
        h.nextIndices[before] = after;
    if (after != -1)
        h.prevIndices[after] = before;
    h.prevIndices[first] = -1;
    h.nextIndices[last] = -1;
}

// The run must be detached already. Because after has to be a real index, nothing can be put in
// front of the list head.
void InsertTransformRunAfter(TransformHierarchy& h, int32_t after, int32_t first, int32_t last)
{
    // Read first, since the link is overwritten below.
    const int32_t next = h.nextIndices[after];
    h.nextIndices[last] = next;
    if (next != -1)
        h.prevIndices[next] = last;
    h.nextIndices[after] = first;
    h.prevIndices[first] = after;
}

// Puts the run at the head of the free list, so its entries are the next to be reused. Unlink it
// first: the previous link of first is overwritten without telling its old neighbour.
void FreeTransformRun(TransformHierarchy& h, int32_t first, int32_t last)
{
    const int32_t oldHead = h.firstFreeIndex;
    h.firstFreeIndex = first;
    h.prevIndices[first] = -1;
    h.nextIndices[last] = oldHead;
    if (oldHead != -1)
        h.prevIndices[oldHead] = last;
    // A freed entry must not keep reporting changes to a later harvest.
    for (int32_t i = first;; i = h.nextIndices[i])
    {
        h.changedSystems[i] = 0;
        h.interestedSystems[i] = 0;
        h.hierarchyInterestedSystems[i] = 0;
        h.pendingChangeBits[i] = 0;
        h.transforms[i] = nullptr;
        h.SetMessageBit(i, false);
        // The next link of last now leads into the older free entries, so the loop has to stop by
        // index and not at -1.
        if (i == last)
            break;
    }
}

// Adds delta to the entry itself and to its ancestors up to the root; an index of -1 changes
// nothing. A negative delta is for removal, hence the signed arithmetic.
void AddToSubtreeSizes(TransformHierarchy& h, int32_t index, int32_t delta)
{
    for (int32_t i = index; i != -1; i = h.parentIndices[i])
        h.subtreeSizes[i] = static_cast<uint32_t>(static_cast<int32_t>(h.subtreeSizes[i]) + delta);
}

// Takes size minus one steps along the list, so a leaf returns itself and the cost grows with the
// subtree.
int32_t GetSubtreeLastEntry(const TransformHierarchy& h, int32_t index)
{
    int32_t last = index;
    for (uint32_t k = 1; k < h.subtreeSizes[index]; ++k)
        last = h.nextIndices[last];
    return last;
}

uint32_t GetPositionChangeMask(const TransformHierarchy& h) { return h.positionInterestSystems; }
// Rotating an entry also moves its descendants, so systems that asked for position are included.
// With position 001, rotation 010 and scale 100, the rotation mask is 011 and the scale mask 111.
uint32_t GetRotationChangeMask(const TransformHierarchy& h) { return h.positionInterestSystems | h.rotationInterestSystems; }
uint32_t GetScaleChangeMask(const TransformHierarchy& h)
{
    return h.positionInterestSystems | h.rotationInterestSystems | h.scaleInterestSystems;
}

// Marks the entry and its descendants, since a write to an ancestor changes where they all are.
// The per-hierarchy summary is updated with the bits really set, which lets a harvest skip
// hierarchies without changes for its system. Queueing is a separate step.
void MarkSubtreeChangedSystems(TransformHierarchy& h, uint32_t index, uint32_t mask)
{
    int32_t i = static_cast<int32_t>(index);
    uint32_t combined = 0;
    for (uint32_t k = h.subtreeSizes[index]; k > 0; --k, i = h.nextIndices[i])
    {
        const uint32_t bits = mask & h.interestedSystems[i];
        h.changedSystems[i] |= bits;
        combined |= bits;
    }
    h.combinedChangedSystems |= combined;
}

// An odd number of negative components mirrors the space, so (-1, 1, 1) and (-2, -2, -2) are both
// reported as mirrored and non-uniform. (-1, -1, 1) is not mirrored but still non-uniform, (2, 2,
// 2) is uniform, and (1, 1, 1) is no scale.
TransformScaleKind ComputeScaleKind(const Vector3f& s)
{
    const bool mirrored = (SignBit(s.x) ^ SignBit(s.y) ^ SignBit(s.z)) != 0;
    if (mirrored)
        return static_cast<TransformScaleKind>(kNonUniformScaleTransform | kOddNegativeScaleTransform);
    const float e = kTransformScaleKindEpsilon;
    // All three pairs are compared because two differences just within the tolerance can add up to
    // one outside it.
    if (Abs(s.x - s.y) > e || Abs(s.y - s.z) > e || Abs(s.z - s.x) > e)
        return kNonUniformScaleTransform;
    if (Abs(s.x - 1.0f) > e || Abs(s.y - 1.0f) > e || Abs(s.z - 1.0f) > e)
        return kUniformScaleTransform;
    return kNoScaleTransform;
}

TransformScaleKind ComputeScaleKind(const TransformHierarchy& h, uint32_t index)
{
    return ComputeScaleKind(h.localTRS[index].GetScale());
}

// Combines the stored kinds from the entry up to the root, so scaleKinds must be current for the
// whole chain. Mirroring is combined with XOR and the other kinds with OR: a mirrored child under
// a mirrored parent is no longer mirrored but remains non-uniform.
TransformScaleKind ComputeWorldScaleKind(const TransformHierarchy& h, uint32_t index)
{
    uint32_t k = h.scaleKinds[index];
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const uint32_t ak = h.scaleKinds[a];
        k = ((k ^ ak) & kOddNegativeScaleTransform) | ((k | ak) & ~static_cast<uint32_t>(kOddNegativeScaleTransform));
    }
    // A uniform scale joined with a non-uniform one is non-uniform, so the weaker bit is dropped.
    if (k & kNonUniformScaleTransform)
        k &= ~static_cast<uint32_t>(kUniformScaleTransform);
    return static_cast<TransformScaleKind>(k);
}

namespace
{
using simd::Float4;

// The local matrix's columns in registers, with the products and sums of
// ComposeLocalMatrix (rotation terms, then each column times its scale), so
// the pass agrees with the per-transform path.
inline void ComposeLocalColumns(const TransformTRS& trs, Float4 (&c)[4])
{
    const Quaternionf& q = trs.rotation;
    // These doubled products give a pure rotation for a unit quaternion; no normalising is done
    // here.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // Reads four floats starting at x. Whatever finite value the fourth holds, it does not reach
    // the matrix, since just lanes 0 to 2 are splatted.
    const Float4 scale = simd::Load(&trs.scale.x);
    c[0] = simd::Mul(simd::Set(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f), simd::Splat<0>(scale));
    c[1] = simd::Mul(simd::Set(xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f), simd::Splat<1>(scale));
    c[2] = simd::Mul(simd::Set(xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f), simd::Splat<2>(scale));
    c[3] = simd::Set(trs.position.x, trs.position.y, trs.position.z, 1.0f);
}

inline void StoreColumns(Matrix4x4f& m, const Float4 (&c)[4])
{
    // Column j goes to elements 4j to 4j + 3, the layout in which parents are loaded back below.
    for (int j = 0; j < 4; ++j)
        simd::Store(m.m_Data + 4 * j, c[j]);
}
} // namespace

// The result is indexed by entry index, not by list position, so out needs room up to the highest
// index in use; slots of free entries are not written.
void ComputeHierarchyWorldMatrices(const TransformHierarchy& h, Matrix4x4f* out)
{
    // Parents come before their children in the list, so each parent's
    // world matrix is ready (and in cache) when its children need it. Both
    // matrices are affine: the local columns 0-2 end in 0 and column 3 in 1,
    // which leaves a parent's last column out of three products and adds it
    // as is to the fourth.
    for (int32_t i = 0; i != -1; i = h.nextIndices[i])
    {
        Float4 local[4];
        ComposeLocalColumns(h.localTRS[i], local);
        const int32_t parent = h.parentIndices[i];
        if (parent == -1)
        {
            // A root has no parent, so its local matrix is already its world matrix.
            StoreColumns(out[i], local);
            continue;
        }
        Float4 p[4];
        for (int j = 0; j < 4; ++j)
            p[j] = simd::Load(out[parent].m_Data + 4 * j);
        Float4 world[4];
        for (int j = 0; j < 3; ++j)
            world[j] = simd::Combine3(p, local[j]);
        world[3] = simd::CombinePoint(p, local[3]);
        StoreColumns(out[i], world);
    }
}
