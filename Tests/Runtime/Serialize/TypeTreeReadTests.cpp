/*
 * Writes objects under one layout, reads the bytes back into classes with another, and checks what
 * becomes of the differences. A test turns a stored object into bytes with Write or WriteSwapped
 * and into a TypeTree with BuildTypeTree, then ReadByTypeTree fills the target from the two; other
 * tests hand both objects to ReadUnderStoredLayout. Tree and bytes must come from the same stored
 * type, because the tree tells the reader what lies where. Fields are matched by the name string
 * passed to Transfer, so those strings count, not the C++ member names.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Copies by length rather than up to the first zero byte, and gives the tests a type they can
// compare with a plain list of std::string.
std::vector<std::string> Texts(const std::vector<core::string>& strings)
{
    std::vector<std::string> texts;
    for (const core::string& s : strings)
        texts.emplace_back(s.c_str(), s.size());
    return texts;
}

// The layout a file was written with.
struct StoredLayout
{
    DECLARE_SERIALIZE(StoredLayout)
    int32_t count = 7;
    float oldSpeed = 2.5f;
    // This field and the next have no counterpart in CurrentLayout, so a read has to step over
    // them. The vector has no fixed size: its count and the length of each text must be followed
    // to find where "m_Whole" starts.
    int32_t removed = 99;
    std::vector<core::string> removedNames{core::string("gone"), core::string("also gone")};
    int32_t whole = 42;
    core::string name{"stored name"};
    bool flag = true;
    dynamic_array<int32_t> values{1, 2, 3};
    std::vector<core::string> names{core::string("a"), core::string("bb"), core::string("ccc")};
    int32_t last = 1234;
};

// The order here fixes the byte offsets. Three 4-byte fields come first, so the count of
// "m_RemovedNames" lies at byte 12, and "m_Values", "m_Names" and "m_Last" end the data.
// StoredCountsThatCannotFitAreRefused computes its offsets from both facts, so reordering these
// lines breaks it.
template <class TransferFunction>
void StoredLayout::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(count, "m_Count");
    transfer.Transfer(oldSpeed, "m_OldSpeed");
    transfer.Transfer(removed, "m_Removed");
    transfer.Transfer(removedNames, "m_RemovedNames");
    transfer.Transfer(whole, "m_Whole");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(flag, "m_Flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(names, "m_Names");
    transfer.Transfer(last, "m_Last");
}

// The class's current layout: a field added, one removed, one renamed, one
// moved to the front, and an int that became a float.
struct CurrentLayout
{
    DECLARE_SERIALIZE(CurrentLayout)
    int32_t last = 0;
    int32_t count = 0;
    // Has no stored counterpart, so this default must survive the read.
    int32_t added = 555;
    float speed = 0;
    float whole = 0;
    core::string name;
    bool flag = false;
    dynamic_array<int32_t> values;
    std::vector<core::string> names;
    // Starts as true so that a false after the read proves that Transfer ran and found nothing for
    // "m_Added".
    bool foundAdded = true;
};

// Asks for "m_Last" first although it is stored last, so a reader that merely moved forward
// through the data would fail on the first field.
template <class TransferFunction>
void CurrentLayout::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(last, "m_Last");
    transfer.Transfer(count, "m_Count");
    transfer.Transfer(added, "m_Added");
    // The answer concerns the Transfer call just before it, so no other transfer may come between
    // the two.
    foundAdded = transfer.DidReadLastField();
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(whole, "m_Whole");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(flag, "m_Flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(names, "m_Names");
}

TEST(TypeTreeRead, DataOfAChangedLayoutReadsByFieldName)
{
    for (bool swapped : {false, true})
    {
        // The stored data is longer than 16 bytes and far shorter than 7168, so the result must be
        // the same whether the data spans many blocks or fits in one.
        for (size_t blockSize : {size_t(4), size_t(16), size_t(7168)})
        {
            SCOPED_TRACE(testing::Message() << (swapped ? "swapped, " : "native, ") << blockSize);
            StoredLayout stored;
            TypeTree tree;
            BuildTypeTree(tree, stored, "Test");
            const std::vector<uint8_t> bytes = swapped ? WriteSwapped(stored) : Write(stored);
            CurrentLayout read;
            CapturedLog log;
            ReadByTypeTree(tree, bytes, read, swapped ? kTransferSwapEndianness : 0, blockSize);
            // Missing, removed and converted fields are normal when a class has changed, so none
            // of them may log anything.
            EXPECT_TRUE(log.Entries().empty());
            EXPECT_EQ(read.last, 1234);
            EXPECT_EQ(read.count, 7);
            EXPECT_EQ(read.added, 555);
            EXPECT_FALSE(read.foundAdded);
            // No stored field is called "m_Speed" and the default is 0, so 2.5 can only have come
            // from "m_OldSpeed".
            EXPECT_EQ(read.speed, 2.5f);
            // Stored as the int 42 and converted on the way in. Copying the four bytes unchanged
            // would give a tiny fraction instead of 42.0.
            EXPECT_EQ(read.whole, 42.0f);
            EXPECT_STREQ(read.name.c_str(), "stored name");
            EXPECT_TRUE(read.flag);
            ASSERT_EQ(read.values.size(), 3u);
            EXPECT_EQ(read.values[2], 3);
            EXPECT_EQ(Texts(read.names), (std::vector<std::string>{"a", "bb", "ccc"}));
        }
    }
}

// With nothing changed between the layouts, reading through the tree must give back an equal
// object in either byte order.
TEST(TypeTreeRead, TheSameLayoutReadsWhatTheStreamReadReads)
{
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        EveryFieldKind original = EveryFieldKind::Sample();
        EveryFieldKind read;
        ReadUnderStoredLayout(original, read, swapped);
        EXPECT_TRUE(read == original);
    }
}

struct IntBoolInt
{
    DECLARE_SERIALIZE(IntBoolInt)
    int32_t first = 0x11111111;
    bool middle = true;
    int32_t second = 0x22222222;
};

// The bool takes one byte and Align fills up to the next multiple of four: first at 0, middle at
// 4, padding at 5 to 7, second at 8, 12 bytes in total.
template <class TransferFunction>
void IntBoolInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(middle, "middle", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(second, "second");
}

// IntBoolInt without its middle field, so a read has to skip the bool together with the padding
// behind it.
struct TwoIntsOnly
{
    DECLARE_SERIALIZE(TwoIntsOnly)
    int32_t first = 0;
    int32_t second = 0;
};

template <class TransferFunction>
void TwoIntsOnly::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

// Skipping just the one byte of the bool would read the second int from byte 5, mixing three
// padding bytes with one byte of the value. The repeated digits in the two constants make such a
// shift show.
TEST(TypeTreeRead, SkippedFieldsHonourTheirPadding)
{
    IntBoolInt stored;
    const std::vector<uint8_t> bytes = Write(stored);
    ASSERT_EQ(bytes.size(), 12u); // the second int lies 8 bytes after the first
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    TwoIntsOnly read;
    // The returned position is the end of the data, so the skipped bytes are counted as well.
    EXPECT_EQ(ReadByTypeTree(tree, bytes, read), 12u);
    EXPECT_EQ(read.first, 0x11111111);
    EXPECT_EQ(read.second, 0x22222222);
}

// The same seven fields under two sets of types: the stored ones and those
// the class asks for now.
template <class Small, class Negative, class Precise, class Single, class Huge, class Text, class TooLarge>
struct NumberFields
{
    DECLARE_SERIALIZE(NumberFields)
    Small small{};
    Negative negative{};
    Precise precise{};
    Single single{};
    Huge huge{};
    Text text{};
    TooLarge tooLarge{};
};

// Both sets of types share these names, so each stored field meets the field in the same place of
// the other alias: uint8_t to bool, int16_t to int32_t, double to float, float to double, uint64_t
// to uint32_t, string to int32_t and double to float.
template <class Small, class Negative, class Precise, class Single, class Huge, class Text, class TooLarge>
template <class TransferFunction>
void NumberFields<Small, Negative, Precise, Single, Huge, Text, TooLarge>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(small, "small");
    transfer.Transfer(negative, "negative");
    transfer.Transfer(precise, "precise");
    transfer.Transfer(single, "single");
    transfer.Transfer(huge, "huge");
    transfer.Transfer(text, "text");
    transfer.Transfer(tooLarge, "tooLarge");
}

using StoredNumbers = NumberFields<uint8_t, int16_t, double, float, uint64_t, core::string, double>;
using ConvertedNumbers = NumberFields<bool, int32_t, float, double, uint32_t, int32_t, float>;

TEST(TypeTreeRead, OtherStoredTypesGoThroughTheRegisteredConverters)
{
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        StoredNumbers stored;
        stored.small = 200;
        stored.negative = -3;
        // This value and 1.25 below are exact in both float and double, so the conversions can be
        // checked with plain equality.
        stored.precise = 0.5;
        stored.single = 1.25f;
        // Needs 33 bits. The conversion to uint32_t keeps the low 32, which leaves 5.
        stored.huge = 0x100000005ULL;
        stored.text = "not a number";
        // Far above the largest float, about 3.4e38, so the narrowed value becomes infinity.
        stored.tooLarge = 1e300;
        ConvertedNumbers read;
        // A marker that differs from the default 0, to tell a field left alone from one that was
        // set to zero.
        read.text = -77;
        ReadUnderStoredLayout(stored, read, swapped);
        EXPECT_TRUE(read.small);
        EXPECT_EQ(read.negative, -3);
        EXPECT_EQ(read.precise, 0.5f);
        EXPECT_EQ(read.single, 1.25);
        EXPECT_EQ(read.huge, 5u);
        EXPECT_EQ(read.text, -77); // no converter from "string": not read
        EXPECT_EQ(read.tooLarge, std::numeric_limits<float>::infinity());
    }
    // A null converter to compare with. Lookup goes from the stored type to the wanted one and is
    // not symmetric: int to float exists, float to int does not.
    TypeConverter converter = nullptr;
    EXPECT_NE(FindTypeConverter("int", "float"), nullptr);
    EXPECT_NE(FindTypeConverter("bool", "SInt64"), nullptr);
    EXPECT_EQ(FindTypeConverter("float", "int"), converter);
    EXPECT_EQ(FindTypeConverter("SInt64", "int"), converter);
}

using AnimationClipLike = SingleField<bool, "m_Compressed">;
using OldAnimationClipLike = SingleField<bool, "m_UseCompression">;

// The class asks for "m_Compressed" while the data holds "m_UseCompression". The root type name
// given to BuildTypeTree and ReadByTypeTree decides whether the earlier name is tried.
TEST(TypeTreeRead, RenamedFieldsAreFoundUnderTheirEarlierNames)
{
    OldAnimationClipLike stored;
    stored.value = true;
    TypeTree tree;
    BuildTypeTree(tree, stored, "AnimationClip");
    const std::vector<uint8_t> bytes = Write(stored);
    AnimationClipLike read;
    ReadByTypeTree(tree, bytes, read, 0, 16, "AnimationClip");
    EXPECT_TRUE(read.value);
    // The rename belongs to its type: under another root type it is not found.
    TypeTree unrelated;
    BuildTypeTree(unrelated, stored, "Mesh");
    // The same bytes serve again, because the type name is in the tree and not in the data. With
    // no match the bool keeps its initial false.
    AnimationClipLike unrelatedRead;
    ReadByTypeTree(unrelated, bytes, unrelatedRead, 0, 16, "Mesh");
    EXPECT_FALSE(unrelatedRead.value);
}

// A class at version 2 whose version 1 stored a count instead of a flag.
struct Versioned
{
    DECLARE_SERIALIZE(Versioned)
    int version = 2;
    bool enabled = false;
    // These three record what the version queries answered, so that the tests can check them after
    // the transfer has ended.
    bool storedWasCurrent = false;
    bool storedWasOne = false;
    bool storedAtMostOne = false;
};

// SetVersion has to come before the three queries, which compare the stored version with the
// current one.
template <class TransferFunction>
void Versioned::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(version);
    storedWasCurrent = transfer.StoredVersionIsCurrent();
    storedWasOne = transfer.StoredVersionEquals(1);
    storedAtMostOne = transfer.StoredVersionAtMost(1);
    // The IsReading check keeps the old branch to reads, so a write goes through the else branch
    // and stores "m_Enabled".
    if (transfer.IsReading() && storedAtMostOne)
    {
        int32_t count = 0;
        transfer.Transfer(count, "m_Count");
        enabled = count > 0;
    }
    else
    {
        transfer.Transfer(enabled, "m_Enabled");
    }
}

using VersionOne = SingleField<int32_t, "m_Count">;

// VersionOne never calls SetVersion, and its data counts as version 1. Its count of 3 then becomes
// enabled = true through the old branch.
TEST(TypeTreeRead, StoredVersionsAreVisibleToTheClass)
{
    VersionOne old;
    old.value = 3;
    Versioned read;
    ReadUnderStoredLayout(old, read);
    EXPECT_FALSE(read.storedWasCurrent);
    EXPECT_TRUE(read.storedWasOne);
    EXPECT_TRUE(read.storedAtMostOne);
    EXPECT_TRUE(read.enabled);

    Versioned current;
    current.enabled = true;
    Versioned again;
    ReadUnderStoredLayout(current, again);
    EXPECT_TRUE(again.storedWasCurrent);
    EXPECT_FALSE(again.storedWasOne);
    EXPECT_TRUE(again.enabled);
}

using Holder = SingleField<TestReference, "m_Target">;

// The reference must come back as the same instance ID under both flag settings and in both byte
// orders.
TEST(TypeTreeRead, ReferencesReadTheirPairByName)
{
    for (int32_t flags : {int32_t(kTransferNoFlags), int32_t(kTransferFileRelativeReferences)})
    {
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(testing::Message() << flags << (swapped ? " swapped" : ""));
            Holder stored;
            stored.value.instanceID = 3000046; // file 3, path 23
            Holder read;
            ReadUnderStoredLayout(stored, read, swapped, flags);
            EXPECT_EQ(read.value.instanceID, 3000046);
        }
    }
}

TEST(TypeTreeRead, OpaqueBlocksAndEmptyContainers)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    original.blob.clear();
    original.names.clear();
    original.text.clear();
    // Starts as the full sample, not as an empty object, so the read itself has to empty the three
    // members. A read that did nothing for a count of zero would leave the old contents in place.
    EveryFieldKind read = EveryFieldKind::Sample();
    ReadUnderStoredLayout(original, read);
    EXPECT_TRUE(read == original);
}

// Overwrites one count at a time with a huge number. The first lies in a field that is skipped and
// the second in one that is read, since both paths have to check it against the data that is left.
TEST(TypeTreeRead, StoredCountsThatCannotFitAreRefused)
{
    StoredLayout stored;
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    const std::vector<uint8_t> good = Write(stored);
    // Counts of "m_RemovedNames" (skipped) and of "m_Values" (read).
    const size_t removedNamesCount = 12;
    size_t valuesCount = 0;
    {
        // With both lists empty, the last 12 bytes are the two counts and "m_Last", so the size
        // minus 12 is where the count of "m_Values" starts. The fields before it are unchanged, so
        // the offset also holds for the full data.
        StoredLayout probe;
        probe.values.clear();
        probe.names.clear();
        valuesCount = Write(probe).size() - 4 - 4 - 4; // values count, names count, last
    }
    for (size_t offset : {removedNamesCount, valuesCount})
    {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> bad = good;
        // As a little-endian number this is 0x40000000, more than a billion elements.
        const uint8_t huge[4] = {0x00, 0x00, 0x00, 0x40};
        std::copy(huge, huge + 4, bad.begin() + static_cast<std::ptrdiff_t>(offset));
        CapturedLog log;
        CurrentLayout read;
        ReadByTypeTree(tree, bad, read);
        EXPECT_EQ(log.CountContaining("[Position out of bounds!]"), 1u);
        // A loose bound that shows the array was not resized to the stored count.
        EXPECT_LE(read.values.size(), good.size());
    }
}

TEST(TypeTreeRead, AStoredRootOfAnotherNameIsReportedAndReadAnyway)
{
    IntBoolInt stored;
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    // Node 0 is the root. It is renamed after the tree is built, so its children still describe
    // the bytes correctly and the read can go on after the message.
    TypeTreeCursor(&tree, 0).SetName("Other");
    const std::vector<uint8_t> bytes = Write(stored);
    CapturedLog log;
    TwoIntsOnly read;
    ReadByTypeTree(tree, bytes, read);
    EXPECT_EQ(log.CountContaining("name != m_OldBaseType.Name()"), 1u);
    EXPECT_EQ(read.second, 0x22222222);
}
}
