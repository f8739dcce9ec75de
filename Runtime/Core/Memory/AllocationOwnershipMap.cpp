/*
 * Records which addresses are registered as one bit per 16 bytes, in a tree of two pointer levels
 * over bitmap leaves. Insert creates the missing nodes on its way down, Remove gives back those
 * that become empty, and Contains only follows pointers. Both changing calls report through
 * nodeBytes how much the tree's nodes grew or shrank. Emptied nodes pass through a small set of
 * spares before they are freed. With m_KeepsNodes set, nodes stay in place and their counts are
 * left alone, which lets readers walk the tree without a lock.
 */
#include "Runtime/Core/Memory/AllocationOwnershipMap.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
// Bits 47-35 pick the root's child, bits 34-20 the leaf, and the low 20 bits a place in it, so one
// leaf covers 1 MiB. Address 0x12345670 takes root child 0, then child 0x123.
constexpr int kShift[AllocationOwnershipMap::kInnerLevels] = {35, 20};
constexpr int kChildren[AllocationOwnershipMap::kInnerLevels] = {8192, 32768};
static_assert(kShift[0] + 13 == AllocationOwnershipMap::kAddressBits && kShift[1] + 15 == kShift[0], "the levels split the address bits");

constexpr int kLeafWords = 2048;
struct Leaf
{
    uint32_t words[kLeafWords]; // bits 19-9 pick the word, bits 8-4 the bit
    // Number of set bits in words, maintained only while nodes are not kept; at 0 the leaf can
    // leave the tree.
    int64_t count;
};
constexpr size_t kLeafBytes = sizeof(Leaf);

// One slot more than the children: the last holds the node's count of registered blocks, not of
// child nodes.
size_t InnerBytes(int level) { return (static_cast<size_t>(kChildren[level]) + 1) * sizeof(void*); }
int64_t& InnerCount(void** node, int level) { return *reinterpret_cast<int64_t*>(&node[kChildren[level]]); }
size_t ChildIndex(uintptr_t address, int level) { return (address >> kShift[level]) & static_cast<uintptr_t>(kChildren[level] - 1); }
// Address 0x12345670 has the low 20 bits 0x45670, which give word 555 and bit 7.
uint32_t LeafWord(uintptr_t address) { return static_cast<uint32_t>((address >> 9) & (kLeafWords - 1)); }
// The low 4 bits are ignored, so all addresses within one 16-byte unit share a bit.
uint32_t LeafBit(uintptr_t address) { return 1u << ((address >> 4) & 31); }

// Readers may walk the tree without the owner's lock while it keeps its
// nodes (SetKeepsNodes): node pointers are published with release stores and
// words read and written whole, so such a reader sees either state.
void* LoadChild(void* const* slot) { return __atomic_load_n(slot, __ATOMIC_ACQUIRE); }
void StoreChild(void** slot, void* node) { __atomic_store_n(slot, node, __ATOMIC_RELEASE); }
uint32_t LoadWord(const uint32_t* word) { return __atomic_load_n(word, __ATOMIC_RELAXED); }
void StoreWord(uint32_t* word, uint32_t value) { __atomic_store_n(word, value, __ATOMIC_RELAXED); }

// Higher addresses must be turned away, since ChildIndex masks off the upper bits and would alias
// them to lower ones.
bool Covered(uintptr_t address) { return (address >> AllocationOwnershipMap::kAddressBits) == 0; }

size_t NodeBytes(int level) { return level < AllocationOwnershipMap::kInnerLevels ? InnerBytes(level) : kLeafBytes; }

// Children go first because the slots that lead to them lie in the node itself. Level kInnerLevels
// denotes a leaf, which has no slots to follow.
void FreeSubtree(void* node, int level)
{
    if (node == nullptr)
        return;
    if (level == AllocationOwnershipMap::kInnerLevels)
    {
        LowLevelFree(node, kLeafBytes);
        return;
    }
    void** slots = static_cast<void**>(node);
    for (int i = 0; i < kChildren[level]; ++i)
        FreeSubtree(slots[i], level + 1);
    LowLevelFree(node, InnerBytes(level));
}
}

// Prefers a spare to a new allocation. Either way the node must be all zero, as Insert uses it
// without clearing; null means out of memory and leaves nodeBytes unchanged.
void* AllocationOwnershipMap::TakeNode(int level, int64_t& nodeBytes)
{
    void* node = nullptr;
    for (void*& spare : m_Spares[level])
        if (spare != nullptr)
        {
            node = spare;
            spare = nullptr;
            break;
        }
    if (node == nullptr)
        node = LowLevelCAllocate(1, NodeBytes(level));
    if (node != nullptr)
        nodeBytes += static_cast<int64_t>(NodeBytes(level));
    return node;
}

// The node must already be unlinked and empty. With its last block gone, its slots or words and
// its count are all zero, so it can be reused as it is. Spares no longer count in nodeBytes,
// although their memory is still held.
void AllocationOwnershipMap::ReleaseNode(void* node, int level, int64_t& nodeBytes)
{
    nodeBytes -= static_cast<int64_t>(NodeBytes(level));
    for (void*& spare : m_Spares[level])
        if (spare == nullptr)
        {
            spare = node;
            return;
        }
    LowLevelFree(node, NodeBytes(level));
}

// False means the address is out of range or a node could not be allocated; true includes an
// address that was already registered.
bool AllocationOwnershipMap::Insert(const void* ptr, int64_t& nodeBytes)
{
    nodeBytes = 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!Covered(address))
        return false;

    // Create what is missing on the way down; counts grow only once the
    // block is in, so a failed insertion can prune the nodes it created.
    void** path[kInnerLevels];
    void** slot = &m_Root;
    for (int level = 0; level <= kInnerLevels; ++level)
    {
        if (*slot == nullptr)
        {
            StoreChild(slot, TakeNode(level, nodeBytes));
            if (*slot == nullptr)
            {
                // Undo from the bottom up: a count of 0 marks a node this call created, and the
                // first node in use ends the pruning. When nodes are kept, the new ones stay
                // linked and remain in nodeBytes.
                for (int up = level - 1; up >= 0 && !m_KeepsNodes; --up)
                {
                    if (InnerCount(path[up], up) != 0)
                        break;
                    void** parentSlot = up == 0 ? &m_Root : &path[up - 1][ChildIndex(address, up - 1)];
                    StoreChild(parentSlot, nullptr);
                    ReleaseNode(path[up], up, nodeBytes);
                }
                return false;
            }
        }
        if (level < kInnerLevels)
        {
            path[level] = static_cast<void**>(*slot);
            slot = &path[level][ChildIndex(address, level)];
        }
    }

    Leaf* leaf = static_cast<Leaf*>(*slot);
    uint32_t* word = &leaf->words[LeafWord(address)];
    // A repeated insertion must not raise the counts, because a single Remove clears the bit.
    if ((LoadWord(word) & LeafBit(address)) != 0)
        return true;
    // The load and the store are separate steps, so two writers on the same word must be kept
    // apart or one bit would be lost.
    StoreWord(word, LoadWord(word) | LeafBit(address));
    // Kept nodes are never released, so nothing reads their counts; leaving
    // them alone keeps threads that register blocks in distant ranges from
    // writing to the same upper nodes.
    if (m_KeepsNodes)
        return true;
    leaf->count++;
    for (int level = 0; level < kInnerLevels; ++level)
        InnerCount(path[level], level)++;
    return true;
}

// False means the address was not registered, and the tree is then unchanged. path remembers the
// inner nodes so that the counts can be lowered from the leaf upwards.
bool AllocationOwnershipMap::Remove(const void* ptr, int64_t& nodeBytes)
{
    nodeBytes = 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!Covered(address) || m_Root == nullptr)
        return false;
    void** path[kInnerLevels];
    void* node = m_Root;
    for (int level = 0; level < kInnerLevels; ++level)
    {
        path[level] = static_cast<void**>(node);
        node = path[level][ChildIndex(address, level)];
        if (node == nullptr)
            return false;
    }
    Leaf* leaf = static_cast<Leaf*>(node);
    uint32_t* word = &leaf->words[LeafWord(address)];
    if ((LoadWord(word) & LeafBit(address)) == 0)
        return false;
    StoreWord(word, LoadWord(word) & ~LeafBit(address));

    // Kept nodes stay in the tree, empty or not, for the next block in their range.
    if (m_KeepsNodes)
        return true;
    if (--leaf->count == 0)
    {
        // Unlink before releasing, so that the tree never points to a spare or freed node.
        StoreChild(&path[kInnerLevels - 1][ChildIndex(address, kInnerLevels - 1)], nullptr);
        ReleaseNode(leaf, kInnerLevels, nodeBytes);
    }
    for (int level = kInnerLevels - 1; level >= 0; --level)
    {
        // Every level counts the block, so the walk goes on to the root even when this node stays
        // in use.
        if (--InnerCount(path[level], level) != 0)
            continue;
        StoreChild(level == 0 ? &m_Root : &path[level - 1][ChildIndex(address, level - 1)], nullptr);
        ReleaseNode(path[level], level, nodeBytes);
    }
    return true;
}

// Takes no lock. Acquire loads pair with the release stores in StoreChild, so a node seen here
// also has its zeroed contents visible. Without a lock this holds only while nodes are kept;
// otherwise Remove could free one during the walk.
bool AllocationOwnershipMap::Contains(const void* ptr) const
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (!Covered(address))
        return false;
    static_assert(kInnerLevels == 2, "the look-up is written out for two inner levels");
    const void* node = LoadChild(&m_Root);
    if (node == nullptr)
        return false;
    node = LoadChild(&static_cast<void* const*>(node)[ChildIndex(address, 0)]);
    if (node == nullptr)
        return false;
    node = LoadChild(&static_cast<void* const*>(node)[ChildIndex(address, 1)]);
    if (node == nullptr)
        return false;
    return (LoadWord(&static_cast<const Leaf*>(node)->words[LeafWord(address)]) & LeafBit(address)) != 0;
}

// Frees linked nodes and spares alike, even kept ones, so no reader may be in the tree. The map is
// empty afterwards and can be filled again; no nodeBytes change is reported, so a caller keeping a
// total must reset it.
void AllocationOwnershipMap::Clear()
{
    FreeSubtree(m_Root, 0);
    m_Root = nullptr;
    for (int level = 0; level <= kInnerLevels; ++level)
    {
        for (void*& spare : m_Spares[level])
        {
            if (spare != nullptr)
                LowLevelFree(spare, NodeBytes(level));
            spare = nullptr;
        }
    }
}
