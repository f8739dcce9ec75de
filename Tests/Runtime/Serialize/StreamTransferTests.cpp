/*
 * Writes small structures to bytes, reads them back, and compares values, exact bytes and consumed
 * lengths. A structure's one Transfer template serves both directions, so the order of its calls
 * is the stream's layout. Write yields the bytes; ReadWith feeds them to a reader in blocks of a
 * chosen size and answers how many were consumed. The tests on bad input give the reader a range
 * that is too short or a count that is too large, and expect one log message and containers that
 * stay within bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
TEST(StreamTransfer, EveryFieldKindReadsBackEqualAndConsumesExactlyItsBytes)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    const std::vector<uint8_t> bytes = Write(original);
    // Blocks of 4 are smaller than the 8-byte numbers and split others too, such as s16 at bytes 7
    // and 8; one block of 7168 holds the whole stream.
    for (size_t blockSize : {size_t(4), size_t(16), size_t(256), size_t(7168)})
    {
        SCOPED_TRACE(blockSize);
        EveryFieldKind copy;
        EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, copy, blockSize), bytes.size());
        EXPECT_TRUE(copy == original);
    }
}

TEST(StreamTransfer, TheOtherByteOrderReadsEqualThroughTheSwappedBackEnd)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    const std::vector<uint8_t> native = Write(original);
    const std::vector<uint8_t> swapped = WriteSwapped(original);
    // Padding depends on position and not on byte order, so the sizes agree. The bytes must still
    // differ, or the test would not show that anything was swapped.
    ASSERT_EQ(swapped.size(), native.size());
    EXPECT_NE(swapped, native);
    EveryFieldKind copy;
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(swapped, copy), swapped.size());
    EXPECT_TRUE(copy == original);
}

struct SmallRecord
{
    DECLARE_SERIALIZE(SmallRecord)
    int16_t a = 0;
    int32_t b = 0;
    int64_t c = 0;
    core::string s;
    dynamic_array<int32_t> v;
};

template <class TransferFunction>
void SmallRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
    transfer.Transfer(c, "c");
    transfer.Transfer(s, "s");
    transfer.Transfer(v, "v");
}

TEST(StreamTransfer, ExactBytesInBothByteOrders)
{
    SmallRecord record;
    // The bytes of the three numbers all differ, so a misplaced one shows up.
    record.a = 0x0102;
    record.b = 0x03040506;
    record.c = 0x0708090A0B0C0D0ELL;
    record.s = "hello";
    record.v.push_back(0x11223344);
    // The string's length starts at 14, so one padding byte follows "hello".
    const std::vector<uint8_t> littleEndian = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x07,
                                               0x05, 0x00, 0x00, 0x00, 'h', 'e', 'l', 'l', 'o', 0,
                                               0x01, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11};
    // Numbers are packed without gaps: a takes bytes 0 to 1, b 2 to 5 and c 6 to 13. Write uses
    // the host's byte order, so this comparison presumes a little-endian machine.
    EXPECT_EQ(Write(record), littleEndian);

    const std::vector<uint8_t> bigEndian = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                            0x00, 0x00, 0x00, 0x05, 'h', 'e', 'l', 'l', 'o', 0,
                                            0x00, 0x00, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44};
    SmallRecord read;
    // Reading bytes spelled out by hand tests the swapped reader independently of the swapping
    // writer.
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(bigEndian, read), bigEndian.size());
    EXPECT_EQ(read.a, record.a);
    EXPECT_EQ(read.b, record.b);
    EXPECT_EQ(read.c, record.c);
    EXPECT_EQ(std::string(read.s.c_str()), "hello");
    // Stops the test on a wrong count, because v[0] does not exist in an empty array.
    ASSERT_EQ(read.v.size(), 1u);
    EXPECT_EQ(read.v[0], 0x11223344);
}

struct AlignedBool
{
    DECLARE_SERIALIZE(AlignedBool)
    bool flag = true;
    int32_t value = 0x01020304;
};

template <class TransferFunction>
void AlignedBool::Transfer(TransferFunction& transfer)
{
    // flag fills byte 0 and the alignment adds three bytes, which puts value at 4.
    transfer.Transfer(flag, "flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(value, "value");
}

struct EmptyBlockAfterShort
{
    DECLARE_SERIALIZE(EmptyBlockAfterShort)
    int16_t head = 0x7777;
};

template <class TransferFunction>
void EmptyBlockAfterShort::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(head, "head");
    int32_t size = 0;
    // When reading, size is replaced by the count in the stream. The null pointer passed next
    // suits only a count of 0.
    transfer.TransferTypeless(size, "data");
    transfer.TransferTypelessData(size, nullptr);
}

TEST(StreamTransfer, PaddingFollowsAlignedFieldsAndOpaqueBlocks)
{
    AlignedBool aligned;
    EXPECT_EQ(Write(aligned), (std::vector<uint8_t>{1, 0, 0, 0, 4, 3, 2, 1}));

    // An empty opaque block at 2 past a multiple of 4: the count, then 2 padding bytes.
    EmptyBlockAfterShort empty;
    const std::vector<uint8_t> bytes = Write(empty);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x77, 0x77, 0, 0, 0, 0, 0, 0}));
    EmptyBlockAfterShort read;
    // The count ends at 6, so an answer of 8 shows that the reader skips the padding as well.
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, read), 8u);
}

struct Straddler
{
    DECLARE_SERIALIZE(Straddler)
    dynamic_array<uint8_t> pad;
    int32_t value = 0;
};

template <class TransferFunction>
void Straddler::Transfer(TransferFunction& transfer)
{
    // No Align follows, so value starts directly after the last pad byte, whatever that offset is.
    transfer.Transfer(pad, "pad");
    transfer.Transfer(value, "value");
}

// value covers bytes 254 to 257, so with blocks of 256 two of its bytes come from one block and
// two from the next. Its bytes (ED, CB, A9, 88) all differ, so a lost or repeated half changes the
// result.
TEST(StreamTransfer, AnIntStraddlingTwoBlocksReadsCorrectly)
{
    Straddler original;
    original.pad.resize_initialized(250, 0x55); // count and pad end at 254
    original.value = -0x12345678;
    const std::vector<uint8_t> bytes = Write(original);
    Straddler read;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes, read, 256), bytes.size());
    EXPECT_EQ(read.value, original.value);
}

struct TwoInts
{
    DECLARE_SERIALIZE(TwoInts)
    int32_t first = 1;
    int32_t second = 2;
};

template <class TransferFunction>
void TwoInts::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// The range starts at 4 and is 6 long, so it ends at 10. first takes bytes 4 to 7 and gets 22;
// second would need 8 to 11 and must become 0, neither its default 2 nor a mix with the 9s. A
// block of 16 holds all 12 bytes, so there the range must stop the read, not the end of the block.
TEST(StreamTransfer, AReadPastTheObjectsRangeLogsOnceAndYieldsZeros)
{
    TwoInts original;
    original.first = 11;
    original.second = 22;
    std::vector<uint8_t> bytes = Write(original);
    bytes.insert(bytes.end(), {9, 9, 9, 9}); // the next object's bytes
    for (size_t blockSize : {size_t(4), size_t(16)})
    {
        SCOPED_TRACE(blockSize);
        // Made anew in each pass, so the count of messages covers one read.
        CapturedLog log;
        TwoInts read;
        ReadWith<StreamReadTransfer>(bytes, read, blockSize, 4, 6);
        EXPECT_EQ(read.first, 22);
        EXPECT_EQ(read.second, 0);
        EXPECT_EQ(log.CountContaining("is corrupted! Remove it and launch kestu again!\n[Position out of bounds!]"), 1u);
    }
}

TEST(StreamTransfer, CountsThatCannotFitSizeNothing)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    const std::vector<uint8_t> good = Write(original);
    // The numbers take 47 bytes; the text (38 characters) ends padded at 92,
    // the empty text at 96, the byte array (7) at 108 where the ints begin.
    const size_t textLength = 47;
    const size_t intCount = 108;
    const size_t blobCount = good.size() - 20; // 4 + 13 bytes + 3 padding
    // offset is where a count begins in the good stream; count holds its four replacement bytes,
    // low byte first.
    struct Case { const char* what; size_t offset; std::vector<uint8_t> count; };
    // The array count is 0x40000000; times 4 bytes an int that is 2 to the power 32, which wraps
    // to 0 in 32-bit arithmetic and would look as if it fitted.
    const Case cases[] = {
        {"string length", textLength, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative string length", textLength, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"array count", intCount, {0x00, 0x00, 0x00, 0x40}},
        {"opaque block count", blobCount, {0x00, 0x00, 0x00, 0x7F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case leaves exactly one count wrong.
        std::vector<uint8_t> bad = good;
        std::copy(c.count.begin(), c.count.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.offset));
        CapturedLog log;
        EveryFieldKind read;
        ReadWith<StreamReadTransfer>(bad, read);
        EXPECT_EQ(log.CountContaining("[Position out of bounds!]"), 1u);
        // Nothing is sized beyond what the data can hold.
        EXPECT_LE(read.text.size() + read.emptyText.size() + read.bytes.size() + read.ints.size() * 4 + read.blob.size(), good.size());
        // The container whose count is bad must end up empty, not cut down to the bytes that
        // remain.
        if (c.offset == textLength)
        {
            EXPECT_TRUE(read.text.empty());
        }
        if (c.offset == intCount)
        {
            EXPECT_TRUE(read.ints.empty());
        }
        if (c.offset == blobCount)
        {
            EXPECT_TRUE(read.blob.empty());
        }
    }
}

TEST(StreamTransfer, StoredBoolBytesOtherThanOneReadAsTrue)
{
    AlignedBool read;
    // The default is true, so without this line the check would pass even if flag were never read.
    read.flag = false;
    ReadWith<StreamReadTransfer>(std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}, read);
    EXPECT_TRUE(read.flag);
}
}
