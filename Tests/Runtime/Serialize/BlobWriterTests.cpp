/*
 * Drives BlobWriter by hand through small transfer helpers and compares the resulting blob byte by
 * byte. A root block is pushed first and its members are written at the cursor; each non-null
 * pointer then pushes a block for its target, which is laid out behind the bytes already there,
 * and popping that block returns writing to the parent. A stored offset is the distance from the
 * pointer's own position to the target. The helpers keep to the order align, visit, write, and
 * pair each push with a pop, because the writer carries the open blocks and the cursor from one
 * call to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/BlobWriter.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The calling order a blob type's transfer follows, written out for the
// values of these tests: 4-byte values, 1-byte values, structures and
// OffsetPtrs to uint32 arrays.

void TransferUInt32(BlobWriter& writer, const uint32_t& value)
{
    // The result is kept because writing changes the writer's state: the call that pushed a block
    // must also pop it. Inside a block that is already open, such as an array's, the value goes
    // into that block and its owner pops it.
    const bool opened = writer.NeedsBlock();
    if (opened)
        writer.PushBlock(4, &value, 4);
    writer.AlignCursor(4);
    writer.VisitField(&value, "value");
    writer.WriteValue(&value, 4);
    if (opened)
        writer.PopBlock();
}

// Neither pushes a block nor aligns, so it needs a block to be open already. One byte can lie at
// any position, which is why no alignment step is needed.
void TransferByte(BlobWriter& writer, const uint8_t& value)
{
    writer.VisitField(&value, "byte");
    writer.WriteValue(&value, 1);
}

// An OffsetPtr member to count uint32 values (none when count is 0).
OffsetPointerRecord TransferArrayPointer(BlobWriter& writer, const uint32_t* values, uint32_t count)
{
    // Filled by WriteOffsetPointer and handed to ShareEarlierCopy after the target is written; it
    // carries the pointer's position, the target's position and the blob size before the target.
    OffsetPointerRecord record{};
    writer.AlignCursor(8);
    writer.VisitField(&values, "data");
    writer.WriteOffsetPointer(count != 0, &record, 4);
    if (count != 0)
    {
        // The count is widened before the multiplication, so a large count can't wrap in 32 bits.
        // One block covers the whole array, and the elements land in it one after the other
        // without blocks of their own.
        writer.PushBlock(uint64_t(count) * 4, values, 4);
        for (uint32_t i = 0; i < count; ++i)
            TransferUInt32(writer, values[i]);
        writer.PopBlock();
    }
    // Has to follow the PopBlock of the target, since the target's bytes must be complete before
    // they can be compared with earlier ones. It is reached for a null pointer too, whose record
    // then holds the null marker.
    writer.ShareEarlierCopy(record, 4);
    return record;
}

// A root structure of the given size and alignment 8 whose members the
// function writes.
template <class Members>
void TransferRoot(BlobWriter& writer, uint64_t size, Members members)
{
    const bool opened = writer.NeedsBlock();
    // A failed ASSERT returns from this helper but not from the test that called it, so the test's
    // later checks still run.
    ASSERT_TRUE(opened);
    // No real structure stands behind the root, so the writer's own address is passed where a
    // value's address is expected. The contents come entirely from the members function.
    writer.PushBlock(size, &writer, 8);
    writer.AlignCursor(8);
    writer.VisitField(&writer, "Base");
    members();
    if (opened)
        writer.PopBlock();
    // Checks that the members popped each block they pushed; one left open would take the writes
    // meant for its parent.
    EXPECT_EQ(writer.GetOpenBlockCount(), 0u);
}

template <class T>
T ReadAt(const dynamic_array<uint8_t>& blob, size_t offset)
{
    // Copying through memcpy allows an offset that isn't aligned for T. The value is read in the
    // host's byte order and nothing checks the range, so offset + sizeof(T) must lie within the
    // blob.
    T value;
    std::memcpy(&value, blob.data() + offset, sizeof(T));
    return value;
}

// Gives the raw bytes in blob order, for checks where byte order or padding matters and a value
// read by ReadAt would hide it.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& blob, size_t offset, size_t count)
{
    return std::vector<uint8_t>(blob.begin() + offset, blob.begin() + offset + count);
}

TEST(BlobWriterTests, TargetPlatformsChooseTheOffsetWidth)
{
    struct Case
    {
        int32_t targetPlatform;
        bool wide;
    };
    const Case cases[] = {{24, true}, {20, false}, {-2, true}, {19, true}, {25, true}, {9, false}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> blob;
        BlobWriter writer(blob, 0, c.targetPlatform);
        EXPECT_EQ(writer.WideOffsets(), c.wide) << c.targetPlatform;
        const uint32_t values[] = {7};
        const uint32_t tail = 5;
        // {OffsetPtr; uint32 tail}: the tail follows the pointer's width.
        TransferRoot(writer, 16, [&] {
            // The array gets its own block at 16, behind the root. Once that is popped, the tail
            // continues in the root right behind the pointer: at 8 for a wide offset, at 4 for a
            // narrow one.
            TransferArrayPointer(writer, values, 1);
            TransferUInt32(writer, tail);
        });
        // 16 root bytes plus one 4-byte element give 20 for both widths, because the root's size
        // is passed in and doesn't shrink with the pointer.
        ASSERT_EQ(blob.size(), 20u) << c.targetPlatform;
        if (c.wide)
        {
            EXPECT_EQ(ReadAt<int64_t>(blob, 0), 16);
            EXPECT_EQ(ReadAt<uint32_t>(blob, 8), tail);
        }
        else
        {
            EXPECT_EQ(ReadAt<int32_t>(blob, 0), 16);
            EXPECT_EQ(ReadAt<uint32_t>(blob, 4), tail);
        }
        EXPECT_EQ(ReadAt<uint32_t>(blob, 16), 7u);
    }
}

TEST(BlobWriterTests, SwappedBlobsReverseOffsetsAndWideValuesButNotBytes)
{
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, kTransferSwapEndianness, -2);
    EXPECT_TRUE(writer.SwapBytes());
    const uint32_t values[] = {2};
    const uint32_t one = 1;
    const uint8_t byte = 0xAB;
    TransferRoot(writer, 16, [&] {
        TransferArrayPointer(writer, values, 1);
        TransferUInt32(writer, one);
        TransferByte(writer, byte);
    });
    // The pointer at 0 leads to the array at 16, so the 64-bit offset is 0x10 with its most
    // significant byte first.
    EXPECT_EQ(Bytes(blob, 0, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x10}));
    EXPECT_EQ(Bytes(blob, 8, 4), (std::vector<uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(blob[12], 0xAB);
    EXPECT_EQ(Bytes(blob, 16, 4), (std::vector<uint8_t>{0, 0, 0, 2}));

    // Overwrites the offset at position 0 in place. As a 64-bit two's complement value, -2 is
    // seven FF bytes and FE, with FE last in swapped order.
    writer.StoreOffset(0, -2);
    EXPECT_EQ(Bytes(blob, 0, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST(BlobWriterTests, ACountedArrayLaysOutAfterItsRootBlock)
{
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, -2);
    const uint32_t count = 3;
    const uint32_t values[] = {10, 20, 30};
    OffsetPointerRecord record{};
    // {uint32 count; OffsetPtr<uint32> data}: size 16, alignment 8.
    TransferRoot(writer, 16, [&] {
        TransferUInt32(writer, count);
        record = TransferArrayPointer(writer, values, count);
    });
    // The count takes bytes 0 to 3, padding 4 to 7 and the pointer 8 to 15; three elements of 4
    // bytes follow from 16, ending at 28. The capacity check below requires that nothing beyond
    // this stays reserved.
    ASSERT_EQ(blob.size(), 28u);
    EXPECT_EQ(blob.capacity(), 28u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 0), 3u);
    EXPECT_EQ(Bytes(blob, 4, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Relative to the pointer, not to the blob's start: 8 + 8 = 16, where the array begins.
    EXPECT_EQ(ReadAt<int64_t>(blob, 8), 8);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 16), 10u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 20), 20u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 24), 30u);
    EXPECT_EQ(record.pointerPosition, 8u);
    EXPECT_EQ(record.targetPosition, 16u);
    // The blob's size before the array was added, which equals the target position here because 16
    // already suits the array's alignment of 4.
    EXPECT_EQ(record.sizeBefore, 16u);
}

TEST(BlobWriterTests, NullAndEmptyPointersStoreZeroAndOpenNoBlock)
{
    {
        dynamic_array<uint8_t> blob;
        BlobWriter writer(blob, 0, -2);
        const uint32_t tail = 6;
        OffsetPointerRecord record{};
        TransferRoot(writer, 16, [&] {
            writer.AlignCursor(8);
            writer.WriteOffsetPointer(false, &record, 4);
            // A null pointer must not leave the writer expecting a target block. Otherwise the
            // tail would open a block of its own instead of continuing in the root at 8.
            EXPECT_FALSE(writer.NeedsBlock());
            writer.ShareEarlierCopy(record, 4);
            TransferUInt32(writer, tail);
        });
        EXPECT_EQ(record.pointerPosition, kBlobNullPointerRecordValue);
        EXPECT_EQ(record.targetPosition, kBlobNullPointerRecordValue);
        EXPECT_EQ(record.sizeBefore, kBlobNullPointerRecordValue);
        ASSERT_EQ(blob.size(), 16u);
        EXPECT_EQ(ReadAt<int64_t>(blob, 0), 0);
        EXPECT_EQ(ReadAt<uint32_t>(blob, 8), tail);
    }

    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, -2);
    const uint32_t values[] = {1};
    // The address is valid but the count is 0, so the pointer is written as null and the blob
    // stays at the root's 8 bytes.
    TransferRoot(writer, 8, [&] { TransferArrayPointer(writer, values, 0); });
    EXPECT_EQ(blob.size(), 8u);
    EXPECT_EQ(ReadAt<int64_t>(blob, 0), 0);
}

// {OffsetPtr a; OffsetPtr b} to equal arrays {1, 2}.
dynamic_array<uint8_t> WriteTwoEqualArrays(bool shareCopies, uint64_t* sizeBeforeSecond)
{
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, -2);
    writer.SetShareCopies(shareCopies);
    // Two separate arrays with equal contents, so a shared result can come from comparing bytes
    // but not from comparing addresses.
    const uint32_t first[] = {1, 2};
    const uint32_t second[] = {1, 2};
    TransferRoot(writer, 16, [&] {
        TransferArrayPointer(writer, first, 2);
        *sizeBeforeSecond = blob.size();
        TransferArrayPointer(writer, second, 2);
    });
    return blob;
}

TEST(BlobWriterTests, SharingLetsAnEqualArrayPointToTheEarlierCopy)
{
    uint64_t sizeBefore = 0;
    const dynamic_array<uint8_t> shared = WriteTwoEqualArrays(true, &sizeBefore);
    // The blob ends at the size it had before the second array was transferred: 16 root bytes plus
    // the first array's 8.
    ASSERT_EQ(shared.size(), sizeBefore);
    EXPECT_EQ(shared.size(), 24u);
    EXPECT_EQ(ReadAt<int64_t>(shared, 0), 16);
    EXPECT_EQ(ReadAt<int64_t>(shared, 8), 8); // 8 + 8 = 16, the first array

    const dynamic_array<uint8_t> separate = WriteTwoEqualArrays(false, &sizeBefore);
    EXPECT_EQ(separate.size(), 32u);
    // Without sharing, the second array stays at 8 + 16 = 24 and the blob grows to 32.
    EXPECT_EQ(ReadAt<int64_t>(separate, 8), 16);
    EXPECT_EQ(ReadAt<uint32_t>(separate, 24), 1u);
}

TEST(BlobWriterTests, OnlyMatchesAtMultiplesOfTheStepBelowThePointerAreTaken)
{
    // {uint32 0; uint32 1; uint32 2; uint32 0; OffsetPtr p -> {1, 2}}: the
    // bytes of {1, 2} also lie at offset 4 of the root block.
    for (uint64_t step : {uint64_t(8), uint64_t(4)})
    {
        dynamic_array<uint8_t> blob;
        BlobWriter writer(blob, 0, -2);
        writer.SetShareCopies(true);
        const uint32_t zero = 0, one = 1, two = 2;
        const uint32_t values[] = {1, 2};
        TransferRoot(writer, 24, [&] {
            TransferUInt32(writer, zero);
            TransferUInt32(writer, one);
            TransferUInt32(writer, two);
            // Fills the root up to 16, where the pointer goes. It also makes the bytes at 8 read
            // {2, 0}, so no multiple of 8 in front of the pointer matches {1, 2}.
            TransferUInt32(writer, zero);
            OffsetPointerRecord record{};
            writer.AlignCursor(8);
            writer.WriteOffsetPointer(true, &record, 8);
            writer.PushBlock(8, values, 8);
            TransferUInt32(writer, values[0]);
            TransferUInt32(writer, values[1]);
            writer.PopBlock();
            // With step 8 the match at 4 is passed over and the target stays at 24, giving offset
            // 24 - 16 = 8. With step 4 it is taken, and the 8 bytes of the new target are dropped
            // from the end.
            writer.ShareEarlierCopy(record, step);
        });
        if (step == 8)
        {
            EXPECT_EQ(blob.size(), 32u);
            EXPECT_EQ(ReadAt<int64_t>(blob, 16), 8);
        }
        else
        {
            // A shared copy before the pointer gives a negative distance.
            EXPECT_EQ(blob.size(), 24u);
            EXPECT_EQ(ReadAt<int64_t>(blob, 16), 4 - 16);
        }
    }
}

TEST(BlobWriterTests, AWritePastItsBlockAssertsAndIsDropped)
{
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, -2);
    const uint64_t wide = 0x1122334455667788ull;
    CapturedLog log;
    writer.PushBlock(4, &wide, 4);
    // Eight bytes don't fit the 4-byte block. The write is dropped whole rather than cut short, so
    // the block keeps its zeros instead of holding half of the value.
    writer.WriteValue(&wide, 8);
    writer.PopBlock();
    EXPECT_EQ(blob.size(), 4u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 0), 0u);
#if !defined(NDEBUG)
    // The message is expected in builds without NDEBUG; the two checks above hold in either kind
    // of build.
    EXPECT_EQ(log.CountContaining("past the end of its block"), 1u);
#endif
}
} // namespace
