/*
 * Checks the engine string: where its text lives (inline, heap or external), how it grows and
 * shrinks, and how editing, searching, comparing and formatting treat out-of-range input. Storage
 * moves are observed through is_inline, is_external and capacity, and through the live allocation
 * count of a memory label. A test that uses the count reads it first and compares against that
 * start value, so strings alive elsewhere under the same label do not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/String.h"

namespace
{
using core::string;

TEST(CoreString, FifteenCharactersStayInlineAndTheSixteenthMovesToTheHeap)
{
    const uint64_t before = GetLiveAllocationCount(kMemString);
    string text("abcdefghijklmno");
    EXPECT_TRUE(text.is_inline());
    EXPECT_EQ(text.capacity(), 15u);
    EXPECT_EQ(GetLiveAllocationCount(kMemString), before);

    string resized(text);
    resized.resize(16);
    EXPECT_FALSE(resized.is_inline());
    EXPECT_EQ(resized.capacity(), 16u);

    text += 'p';
    EXPECT_EQ(text.capacity(), 30u); // max(16, 2 x 15)
    EXPECT_EQ(text, "abcdefghijklmnop");
    // Both strings are on the heap by now, so the two extra blocks are one for resized and one for
    // text.
    EXPECT_EQ(GetLiveAllocationCount(kMemString), before + 2);
}

TEST(CoreString, ShrinkingHeapTextToFifteenMovesItBackInline)
{
    const uint64_t before = GetLiveAllocationCount(kMemString);
    string text("a string that does not fit inline");
    text.erase(10);
    text.shrink_to_fit();
    EXPECT_TRUE(text.is_inline());
    EXPECT_EQ(text, "a string t");
    EXPECT_EQ(GetLiveAllocationCount(kMemString), before);
}

TEST(CoreString, TextIsAllocatedUnderTheStringsLabel)
{
    const uint64_t before = GetLiveAllocationCount(kMemTransform);
    {
        string text("long enough to need heap storage", kMemTransform);
        EXPECT_EQ(GetLiveAllocationCount(kMemTransform), before + 1);
        string copy(text);
        EXPECT_EQ(copy.get_memory_label(), kMemTransform);
        EXPECT_EQ(GetLiveAllocationCount(kMemTransform), before + 2);
    }
    // Both strings died with the inner scope, so their two blocks must be gone.
    EXPECT_EQ(GetLiveAllocationCount(kMemTransform), before);
}

TEST(CoreString, ExternalTextIsNeverWritten)
{
    const char external[] = "external text that is long";
    string text = string::CreateExternal(external, sizeof(external) - 1);
    EXPECT_TRUE(text.is_external());
    EXPECT_EQ(text.capacity(), text.size());

    string shared;
    shared = text; // adopts the same external text
    EXPECT_TRUE(shared.is_external());
    EXPECT_EQ(shared.c_str(), external);

    // Asking for writable data gives text its own copy first; the write then lands there and the
    // array keeps its small e.
    text.GetMutableData()[0] = 'E';
    EXPECT_FALSE(text.is_external());
    EXPECT_EQ(text, "External text that is long");
    EXPECT_STREQ(external, "external text that is long");

    shared.erase(8);
    EXPECT_EQ(shared, "external");
    shared.append(" and more");
    EXPECT_STREQ(external, "external text that is long");
}

TEST(CoreString, AssignAndAppendFromTheStringsOwnText)
{
    string text("0123456789abcdefghij");
    // 100 characters are asked for, but only 20 - 5 = 15 follow the start. Source and destination
    // overlap in the same buffer.
    text.assign(text.data() + 5, 100); // limited to what is left of the string
    EXPECT_EQ(text, "56789abcdefghij");

    // 15 characters fill the inline buffer exactly, so the append has to move the text while its
    // source still points into the old place.
    string grow("abcdefghijklmno");
    grow.append(grow.data(), grow.size()); // the source moves with the reallocation
    EXPECT_EQ(grow, "abcdefghijklmnoabcdefghijklmno");
}

TEST(CoreString, EraseSubstrAndSearches)
{
    string text("hello");
    text.erase(3, 100);
    EXPECT_EQ(text, "hel");
    // A start past the end erases nothing, while the count above was cut to the two characters
    // left.
    text.erase(10, 1);
    EXPECT_EQ(text, "hel");

    const string path("dir/sub/file.txt");
    EXPECT_EQ(path.substr(4, 3), "sub");
    EXPECT_EQ(path.substr(99), "");
    EXPECT_EQ(path.find("/"), 3u);
    EXPECT_EQ(path.find("/", 4), 7u);
    EXPECT_EQ(path.find("zz"), string::npos);
    EXPECT_EQ(path.find_last_of('/'), 7u);
    // The second argument is the last index looked at: from 5 backwards the slash at 3 comes
    // first. An index past the end, as in the next check, starts at the last character.
    EXPECT_EQ(path.find_last_of('/', 5), 3u);
    EXPECT_EQ(path.find_last_of('d', 1000), 0u);
    EXPECT_EQ(string().find_last_of('/'), string::npos);
}

TEST(CoreString, CompareIsUnsignedBytesThenLength)
{
    EXPECT_LT(string("abc").compare("abd"), 0);
    // 0xE9 is 233 and z is 122; compared as signed chars the first would be -23 and sort before z.
    EXPECT_GT(string("\xE9").compare("z"), 0);
    EXPECT_LT(string("ab").compare("abc"), 0);
    EXPECT_EQ(string("abc").compare("abc"), 0);
    EXPECT_TRUE(string("a") < string("b"));
}

TEST(Format, OutputIsCutAtTheBufferAndTakesItsLabel)
{
    const string long_text = Format("%s", std::string(20000, 'x').c_str());
    EXPECT_EQ(long_text.size(), kFormatBufferSize - 1);
    EXPECT_EQ(long_text.get_memory_label(), kMemTempAlloc);
    EXPECT_EQ(FormatString("%d-%s", 5, "x").get_memory_label(), kMemString);
    EXPECT_EQ(FormatString("%d-%s", 5, "x"), "5-x");
}
}
