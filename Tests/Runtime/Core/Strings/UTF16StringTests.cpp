/*
 * Checks the UTF-16 string: decoding of UTF-8, including malformed input, and the difference
 * between a buffer it owns and external text it merely points to. Ownership is checked with
 * IsOwned, by comparing pointers, and by the live allocation count of its label.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/UTF16String.h"

namespace
{
std::vector<UTF16Char> Units(const UTF16String& text)
{
    return std::vector<UTF16Char>(text.GetText(), text.GetText() + text.GetLength());
}

TEST(UTF16String, ConvertsUtf8IntoAnOwnedBufferOfTheCodeUnits)
{
    struct Case
    {
        const char* utf8;
        std::vector<UTF16Char> units;
    };
    // The surrogate pair comes from U+1F600: minus 0x10000 leaves 0xF600, whose upper bits 0x3D
    // give 0xD83D and whose lower ten bits 0x200 give 0xDE00. In the malformed rows one U+FFFD
    // stands for each bad byte, so the three-byte encoded surrogate gives three.
    const Case cases[] = {
        {"Hi", {0x48, 0x69}},
        {"\xC3\xA9", {0xE9}},                       // two-byte form
        {"\xE2\x82\xAC", {0x20AC}},                 // three-byte form
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},     // beyond the basic plane: a surrogate pair
        {"a\xFF" "b", {0x61, 0xFFFD, 0x62}},        // invalid byte
        {"\xE2\x82", {0xFFFD, 0xFFFD}},             // truncated at the end
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong slash
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // encoded surrogate
    };
    for (const Case& c : cases)
    {
        const UTF16String text(c.utf8);
        EXPECT_TRUE(text.IsOwned()) << c.utf8;
        EXPECT_EQ(Units(text), c.units) << c.utf8;
    }

    // Empty input allocates nothing: the text pointer is null, so callers must go by the length.
    const UTF16String empty("");
    EXPECT_EQ(empty.GetText(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.IsOwned());
}

TEST(UTF16String, CopiesOwnTheirBufferAndViewsNeverFreeTheirs)
{
    const uint64_t before = GetLiveAllocationCount(kMemUTF16String);
    {
        const UTF16Char script[] = {0x4B, 0x65, 0x73};
        UTF16String view;
        view.AssignExternal(script, 3);
        EXPECT_FALSE(view.IsOwned());
        EXPECT_EQ(view.GetText(), script);

        UTF16String copy(view);
        EXPECT_TRUE(copy.IsOwned());
        EXPECT_NE(copy.GetText(), script);
        EXPECT_EQ(Units(copy), (std::vector<UTF16Char>{0x4B, 0x65, 0x73}));

        UTF16String assigned("other");
        assigned = copy;
        EXPECT_EQ(Units(assigned), Units(copy));
        // The two blocks belong to copy and assigned. The view adds none, and the first buffer of
        // assigned is no longer live.
        EXPECT_EQ(GetLiveAllocationCount(kMemUTF16String), before + 2);
        assigned.AssignExternal(script, 3); // frees the owned buffer first
        EXPECT_EQ(GetLiveAllocationCount(kMemUTF16String), before + 1);
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemUTF16String), before);
}
}
