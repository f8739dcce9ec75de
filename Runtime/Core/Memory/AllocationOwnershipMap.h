#pragma once
#include <cstddef>
#include <cstdint>

// Which 16-byte granules of the address space start a block of one
// allocator: a sparse tree indexed by the address bits, one bit per granule,
// nodes only where blocks exist. It covers every user address of a 48-bit
// address space (the heap's mappings on Linux lie in many 4 GiB windows).
// Three levels, so a look-up is three dependent loads: the upper two nodes
// are few and stay in cache, and only the leaf word near the block is cold.
// Nodes come from the system heap (zero-filled, so their untouched pages
// cost nothing) and go back when their count drops to 0, except the last few
// of each level, kept as spares: an allocator whose few blocks come and go
// (temporaries in a loop, spread over several address windows by size) would
// otherwise zero an inner node of 256 KiB, a leaf and perhaps the root for
// each. A released node is all zeros, so a spare needs no clearing. nodeBytes
// counts the nodes in the tree, not the spares (at most about 1.1 MiB a map,
// freed by Clear).
// Not thread-safe unless it keeps its nodes (below): the owner locks.
class AllocationOwnershipMap
{
public:
    AllocationOwnershipMap() = default;
    ~AllocationOwnershipMap() { Clear(); }
    AllocationOwnershipMap(const AllocationOwnershipMap&) = delete;
    AllocationOwnershipMap& operator=(const AllocationOwnershipMap&) = delete;

    // Enters the block; false when its address lies outside the covered space
    // or a node cannot be had. nodeBytes receives the bytes of nodes created.
    bool Insert(const void* ptr, int64_t& nodeBytes);
    // False when the block was not entered. nodeBytes receives minus the
    // bytes of nodes released.
    bool Remove(const void* ptr, int64_t& nodeBytes);
    bool Contains(const void* ptr) const;
    // Releases every node.
    void Clear();
    bool IsEmpty() const { return m_Root == nullptr; }
    // Nodes stay until Clear (and keep no counts), so Contains may run
    // without the owner's lock, concurrently with Insert and Remove.
    void SetKeepsNodes() { m_KeepsNodes = true; }

    // Levels: bits 47-35, 34-20, then a leaf of bits 19-4 (8 KiB per MiB of heap).
    static constexpr int kInnerLevels = 2;
    static constexpr int kAddressBits = 48;

private:
    void* TakeNode(int level, int64_t& nodeBytes);
    void ReleaseNode(void* node, int level, int64_t& nodeBytes);

    void* m_Root = nullptr;
    static constexpr int kSparesPerLevel = 4;
    void* m_Spares[kInnerLevels + 1][kSparesPerLevel] = {};
    bool m_KeepsNodes = false;
};
