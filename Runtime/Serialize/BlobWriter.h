#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferBase.h"

// The record of a null pointer: twenty one-bits in each field, not all ones.
constexpr uint64_t kBlobNullPointerRecordValue = 0xFFFFF;

// Where one OffsetPtr and its pointee went, for ShareEarlierCopy.
struct OffsetPointerRecord
{
    uint64_t pointerPosition; // of the pointer in the output
    uint64_t targetPosition;  // where the pointee's block begins
    uint64_t sizeBefore;      // the output's size when the pointer was written
};

// Lays a relocatable blob out in a byte array: one contiguous block per
// structure, every pointer an OffsetPtr holding the signed distance from its
// own first byte to its pointee. Built on the caller's stack over an empty
// output array for one root value, used by one thread.
//
// A type's blob transfer drives it value by value: when NeedsBlock() is set
// the value opens a block of its own (PushBlock with the size of a sizing
// pass), aligns the cursor, writes itself (plain values with WriteValue,
// structures member by member, pointers with WriteOffsetPointer followed by
// the pointee, then ShareEarlierCopy), and pops the block it opened. The
// output grows only in PushBlock, to exactly the size needed.
//
// Writes are checked against the open block: one that would pass the block's
// end is a bug of the caller's sizing; it asserts and is dropped, so it never
// corrupts a neighbouring block or the heap.
class BlobWriter : public TransferBase
{
public:
    BlobWriter(dynamic_array<uint8_t>& output, int32_t transferFlags, int32_t targetPlatform);

    // Opens a block at the end of the output, at the next multiple of the
    // alignment (a power of two); the gap and the block read as zero.
    void PushBlock(uint64_t size, const void* source, uint64_t alignment);
    void PopBlock();
    // Raises the top block's write position to a multiple of the alignment.
    void AlignCursor(uint64_t alignment);
    // Stores 1, 2, 4 or 8 bytes at the write position and advances past them;
    // values wider than a byte are reversed when SwapBytes().
    void WriteValue(const void* value, size_t width);
    // Writes one OffsetPtr at the write position: the distance to where the
    // pointee's block will begin (the next block pushed, with this
    // alignment), or 0. The record, when given, is filled for ShareEarlierCopy.
    void WriteOffsetPointer(bool nonNull, OffsetPointerRecord* record, uint64_t alignment);
    // An offset of the blob's width at a position of the output.
    void StoreOffset(uint64_t position, int64_t value);
    // Once a pointee and its own pointees are written: when copy sharing is
    // on and an identical earlier range starts at a multiple of the step
    // below the pointer's sizeBefore, the pointer leads there instead and the
    // new copy is dropped.
    void ShareEarlierCopy(const OffsetPointerRecord& record, uint64_t step);

    static constexpr bool ExtendedPointers() { return false; }
    void VisitField(const void*, const char*) {}

    bool NeedsBlock() const { return m_NeedsBlock; }
    bool WideOffsets() const { return m_WideOffsets; }
    bool SwapBytes() const { return m_SwapBytes; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool SharesCopies() const { return m_ShareCopies; }
    void SetShareCopies(bool share) { m_ShareCopies = share; }
    size_t GetOpenBlockCount() const { return m_OpenBlocks.size(); }

    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

private:
    struct OpenBlock
    {
        uint64_t start;  // offset of the block's first byte in the output
        uint64_t cursor; // bytes of the block passed so far
        const void* source;
        uint64_t size;
    };

    // The output address for width bytes at the write position, or null
    // (after the assertion) when they do not fit the open block.
    uint8_t* WritePosition(size_t width);

    dynamic_array<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_NeedsBlock;
    bool m_ShareCopies;
    bool m_WideOffsets;
    bool m_SwapBytes;
    dynamic_array<OpenBlock> m_OpenBlocks;
};
