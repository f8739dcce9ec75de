/*
 * Checks how field types are laid out in serialized data and that they read back unchanged. Each
 * value is wrapped in an object with a single field, written in native or swapped byte order, and
 * read either directly as a stream or through a type tree describing the stored layout. Some tests
 * alter the tree between building and reading it, which imitates data stored under another
 * version, type name or field name while the bytes stay the same. Others compare the written bytes
 * with literal arrays, since a round trip alone would miss a mistake made alike in writing and
 * reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/SerializeTraitsBitField.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Serialize/SerializeTraitsHash128.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/StreamedResource.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"

namespace
{
// In the type tree of such an object, node 0 is the object, node 1 the value and node 2 the
// value's first child; the tests below rely on these indices.
template <class T>
using One = SingleField<T, "m_Value">;

// Reads a value back through the native, the swapped and both type-tree
// reads; every route must give the original.
template <class T>
void ExpectEveryReadGivesBack(const T& original, int32_t flags = kTransferNoFlags)
{
    One<T> stored;
    stored.value = original;
    // The same flags go to the writes and the reads because they can change the layout: a
    // reference is stored either as an ID or as a file-relative pair, depending on them.
    const std::vector<uint8_t> native = Write(stored, flags);
    const std::vector<uint8_t> swapped = WriteSwapped(stored, flags);
    One<T> read;
    ReadWith<StreamReadTransfer>(native, read, 16, 0, SIZE_MAX, flags);
    EXPECT_TRUE(read.value == original) << "stream read";
    // Each route reads into a new object, so a value left by an earlier route can't make a failing
    // one pass.
    One<T> readSwapped;
    ReadWith<SwappedStreamReadTransfer>(swapped, readSwapped, 16, 0, SIZE_MAX, flags);
    EXPECT_TRUE(readSwapped.value == original) << "swapped stream read";
    for (bool swap : {false, true})
    {
        One<T> byTree;
        ReadUnderStoredLayout(stored, byTree, swap, flags);
        EXPECT_TRUE(byTree.value == original) << (swap ? "swapped type-tree read" : "type-tree read");
    }
}

TEST(FieldTemplates, ReferencesWithoutFileRelativePairsAreTheIDAndEightZeroBytes)
{
    One<TestReference> stored;
    stored.value.instanceID = -1234;
    const std::vector<uint8_t> bytes = Write(stored);
    // -1234 is 0xFFFFFB2E, stored lowest byte first; eight zero bytes bring the reference to 12
    // bytes.
    const std::vector<uint8_t> expected = {0x2E, 0xFB, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    ExpectEveryReadGivesBack(TestReference{-1234});

    // File-relative: the converted pair, int32 then int64 with no gap.
    stored.value.instanceID = 2000014; // file 2, path 7
    // Also 12 bytes, 4 + 8: the int64 starts at offset 4, without padding to a multiple of 8.
    EXPECT_EQ(Write(stored, kTransferFileRelativeReferences), (std::vector<uint8_t>{2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    ExpectEveryReadGivesBack(TestReference{2000014}, kTransferFileRelativeReferences);
}

TEST(FieldTemplates, MathTypesReadBackThroughEveryBackEnd)
{
    ExpectEveryReadGivesBack(Vector2f(1.5f, -2.0f));
    ExpectEveryReadGivesBack(Vector3f(1.5f, -2.0f, 1e20f));
    ExpectEveryReadGivesBack(Rectf(0.25f, -1.0f, 640.0f, 480.0f));
    ExpectEveryReadGivesBack(Quaternionf(0.5f, -0.5f, 0.25f, 1.0f));
    ExpectEveryReadGivesBack(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    ExpectEveryReadGivesBack(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    ExpectEveryReadGivesBack(ColorRGBA32(1, 2, 3, 4));
    BitField mask;
    // Bit 5 is set on purpose. In a mask of the current version it must not switch on the upper
    // bits, as it does for version 1 data in the layer mask test below.
    mask.m_Bits = 0x80000021u;
    ExpectEveryReadGivesBack(mask);
    GUID guid;
    guid.data[0] = 0x01020304u;
    guid.data[3] = 0xA0B0C0D0u;
    ExpectEveryReadGivesBack(guid);
    Hash128 hash;
    for (uint8_t i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(0xF0 + i);
    ExpectEveryReadGivesBack(hash);
    dynamic_array<Vector3f> points{Vector3f(1, 2, 3), Vector3f(-4, 5, -6)};
    One<dynamic_array<Vector3f>> stored;
    stored.value = points;
    for (bool swap : {false, true})
    {
        One<dynamic_array<Vector3f>> read;
        ReadUnderStoredLayout(stored, read, swap);
        // The size is asserted first because the next line reads element 1.
        ASSERT_EQ(read.value.size(), 2u);
        EXPECT_EQ(read.value[1], points[1]);
    }
}

TEST(FieldTemplates, PackedColoursKeepTheirByteOrderInEveryFile)
{
    One<ColorRGBA32> stored;
    stored.value = ColorRGBA32(0x11, 0x22, 0x33, 0x44);
    // The four bytes as in memory, in a file of either byte order.
    EXPECT_EQ(Write(stored), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    // A colour is four separate bytes here, not one 32-bit number, so swapping must not reverse
    // them to 44 33 22 11.
    EXPECT_EQ(WriteSwapped(stored), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    EXPECT_EQ(tree.GetNode(1).m_Version, 2);

    // A colour whose "rgba" is not stored keeps its value, also in a swapped file.
    One<ColorRGBA32> read;
    read.value = ColorRGBA32(9, 8, 7, 6);
    TypeTree withoutRgba;
    BuildTypeTree(withoutRgba, stored, "Test");
    // Node 2 is the colour's "rgba" child. Under another name the read finds no match for that
    // field, so the preset 9, 8, 7, 6 must survive although the data holds other bytes.
    TypeTreeCursor(&withoutRgba, 2).SetName("other");
    ReadByTypeTree(withoutRgba, WriteSwapped(stored), read, kTransferSwapEndianness);
    EXPECT_TRUE(read.value == ColorRGBA32(9, 8, 7, 6));
}

TEST(FieldTemplates, LayerMasksOfVersionOneGainTheUpperBitsFromBitFive)
{
    struct Case
    {
        int storedVersion;
        uint32_t stored;
        uint32_t expected;
    };
    // A version 1 mask with bit 5 set gains the upper 16 bits: 0x20 | 0xFFFF0000 = 0xFFFF0020. Bit
    // 4 alone (0x10) doesn't trigger this, and neither does bit 5 in version 2.
    const Case cases[] = {{1, 0x20, 0xFFFF0020u}, {1, 0x10, 0x10}, {2, 0x20, 0x20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        One<BitField> stored;
        stored.value.m_Bits = c.stored;
        TypeTree tree;
        BuildTypeTree(tree, stored, "Test");
        ASSERT_STREQ(TypeTreeCursor(&tree, 1).Type(), "BitField");
        ASSERT_EQ(tree.GetNode(2).m_MetaFlags, 0x400001u);
        // The written bytes are the same for both versions; the number in the tree alone decides
        // whether the mask is converted, so it has to be set before the read.
        tree.GetNode(1).m_Version = static_cast<int16_t>(c.storedVersion);
        One<BitField> read;
        ReadByTypeTree(tree, Write(stored), read);
        EXPECT_EQ(read.value.m_Bits, c.expected);
    }
}

TEST(FieldTemplates, StringsAreTheirLengthTheirBytesAndPadding)
{
    One<core::string> empty;
    EXPECT_EQ(Write(empty), (std::vector<uint8_t>{0, 0, 0, 0}));
    One<core::string> five;
    five.value = "hello";
    // The length is 5 without padding; 4 + 5 = 9 bytes are then filled up to 12. The empty string
    // above is its 4-byte length and needs no padding.
    EXPECT_EQ(Write(five), (std::vector<uint8_t>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
    // The length is passed explicitly, since a constructor that looks for the terminator would
    // stop after "a".
    core::string withZeros("a\0b\0c", 5);
    ExpectEveryReadGivesBack(withZeros);
}

TEST(FieldTemplates, ByteArraysStoredWithAnotherElementTypeConvertEachElement)
{
    // Stored as "UInt8": the fixed-stride path; stored as "SInt16": element by element.
    One<dynamic_array<uint8_t>> bytes;
    bytes.value = {1, 2, 250};
    One<dynamic_array<uint8_t>> readBytes;
    ReadUnderStoredLayout(bytes, readBytes);
    EXPECT_EQ(std::vector<uint8_t>(readBytes.value.begin(), readBytes.value.end()), (std::vector<uint8_t>{1, 2, 250}));

    One<dynamic_array<int16_t>> shorts;
    // Each stored value keeps its low 8 bits: -1 becomes 255, and 300 becomes 300 - 256 = 44. In
    // swapped data the two bytes must be reversed before the value is narrowed.
    shorts.value = {7, -1, 300};
    for (bool swap : {false, true})
    {
        One<dynamic_array<uint8_t>> converted;
        ReadUnderStoredLayout(shorts, converted, swap);
        EXPECT_EQ(std::vector<uint8_t>(converted.value.begin(), converted.value.end()),
                  (std::vector<uint8_t>{7, 255, static_cast<uint8_t>(300)}));
    }
}

TEST(FieldTemplates, StreamingInfoReadsUnderAnyStoredTypeName)
{
    StreamingInfo info;
    info.offset = 64;
    info.size = 4096;
    info.path = "archive:/pixels.resS";
    One<StreamingInfo> stored;
    stored.value = info;
    // Offset, size and string length take 4 bytes each, and the path has 20 characters, already a
    // multiple of 4, so no padding follows: 32 in all.
    EXPECT_EQ(Write(stored).size(), 4u + 4u + 4u + 20u);
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    // Renames the type of the value's node but leaves its children alone, so the fields must still
    // be found by their own names.
    TypeTreeCursor(&tree, 1).SetType("StreamInfo");
    One<StreamingInfo> read;
    ReadByTypeTree(tree, Write(stored), read);
    EXPECT_EQ(read.value.offset, 64u);
    EXPECT_EQ(read.value.size, 4096u);
    EXPECT_STREQ(read.value.path.c_str(), "archive:/pixels.resS");
}

TEST(FieldTemplates, StreamedResourcesCompareByPathOffsetAndSize)
{
    StreamedResource a;
    a.m_Source = "sound.resS";
    a.m_Offset = 16;
    a.m_Size = 100;
    StreamedResource b = a;
    EXPECT_TRUE(a == b);
    b.m_Size = 101;
    EXPECT_FALSE(a == b);
    // Restores b first, so that the path is the one difference in the next comparison.
    b = a;
    b.m_Source = "other.resS";
    EXPECT_FALSE(a == b);
    ExpectEveryReadGivesBack(a);

    // Big-endian data: the offset stored as 00 00 00 00 00 00 01 00 is 256.
    const std::vector<uint8_t> bigEndian = {0, 0, 0, 1, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    One<StreamedResource> read;
    // The returned count must cover all 24 bytes: 4 for the length, 4 for "x" with its padding, 8
    // for the offset and 8 for the size.
    EXPECT_EQ(ReadWith<SwappedStreamReadTransfer>(bigEndian, read), bigEndian.size());
    EXPECT_STREQ(read.value.m_Source.c_str(), "x");
    EXPECT_EQ(read.value.m_Offset, 256u);
    EXPECT_EQ(read.value.m_Size, 9u);
}
}
