#pragma once
#include <cstddef>
#include <cstdint>

// Which 16-byte granules of the address space start a block of one
// allocator: a sparse tree indexed by the address bits, one bit per granule,
// nodes only where blocks exist. It covers every user address of a 48-bit
// address space (the heap's mappings on Linux lie in many 4 GiB windows).
// Nodes come from the system heap and go back when their count drops to 0.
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

    // Levels: bits 47-39, 38-32, 31-25, 24-18, 17-13, then a leaf of bits 12-4.
    static constexpr int kInnerLevels = 5;
    static constexpr int kAddressBits = 48;

private:
    void* m_Root = nullptr;
    bool m_KeepsNodes = false;
};
