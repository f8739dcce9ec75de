/*
 * Checks conversion between UTF-8 and the runtime's UTF-16 strings in both directions. Strings are
 * built from terminated text, counted bytes or UTF-16 units, then read back as units or as UTF-8.
 * Beyond well-formed text, the tests fix what happens to embedded zeros, lone surrogates,
 * malformed bytes and null input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace
{
// Copies by the stored length instead of stopping at a zero unit, so embedded zeros take part in
// comparisons.
std::u16string UnitsOf(VurdelString* string)
{
    return std::u16string(vurdel_string_chars(string), static_cast<size_t>(vurdel_string_length(string)));
}

TEST(VurdelStrings, UTF8RoundTripsThroughUTF16)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},                 // two-byte sequences
        {"\xE2\x82\xAC 5", u"\u20AC 5"},                          // three-byte sequence
        {"a\xF0\x9F\x98\x80z", std::u16string{u'a', 0xD83D, 0xDE00, u'z'}},  // outside the basic plane: a surrogate pair
    };
    for (const Case& c : cases)
    {
        // The same text goes through both constructors: one finds the end at the terminating zero,
        // the other is told the byte count.
        VurdelString* terminated = vurdel_string_new_wrapper(c.utf8.c_str());
        VurdelString* counted = vurdel_string_new_len(c.utf8.data(), static_cast<uint32_t>(c.utf8.size()));
        ASSERT_NE(terminated, nullptr);
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(UnitsOf(terminated), c.utf16) << c.utf8;
        EXPECT_EQ(UnitsOf(counted), c.utf16) << c.utf8;
        EXPECT_EQ(vurdel::ToUTF8(counted), c.utf8);
    }
}

TEST(VurdelStrings, ByteCountedTextKeepsEmbeddedZeros)
{
    VurdelString* string = vurdel_string_new_len("a\0b", 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(UnitsOf(string), (std::u16string{u'a', u'\0', u'b'}));
    VurdelString* cut = vurdel_string_new_len("abcdef", 2);
    EXPECT_EQ(UnitsOf(cut), u"ab");
}

TEST(VurdelStrings, ALoneSurrogateSurvivesTheRoundTrip)
{
    // A high surrogate followed by a plain letter, then a low surrogate with no high one before
    // it; neither forms a pair.
    const std::u16string lone{0xD800, u'x', 0xDC01};
    VurdelString* string = vurdel_string_new_utf16(lone.data(), static_cast<int32_t>(lone.size()));
    const std::string utf8 = vurdel::ToUTF8(string);
    // Each lone surrogate is the three-byte form of its own value.
    EXPECT_EQ(utf8, "\xED\xA0\x80x\xED\xB0\x81");
    VurdelString* back = vurdel_string_new_len(utf8.data(), static_cast<uint32_t>(utf8.size()));
    EXPECT_EQ(UnitsOf(back), lone);
}

TEST(VurdelStrings, MalformedUTF8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // A malformed sequence gives one replacement character, not one per byte: F4 90 80 80 would
    // decode to 0x110000, just past 0x10FFFF, and its four bytes become a single U+FFFD. A valid
    // character after a broken sequence is kept.
    const Case cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC3", u"\uFFFD"},               // truncated at the end
        {"\xE2\x82z", u"\uFFFDz"},         // truncated before a plain character
        {"\xC0\xAF", u"\uFFFD"},           // overlong
        {"\xF4\x90\x80\x80", u"\uFFFD"},   // past the last code point
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitsOf(vurdel_string_new_len(c.utf8.data(), static_cast<uint32_t>(c.utf8.size()))), c.utf16);
}

TEST(VurdelStrings, NullInputsGiveNullOrZero)
{
    EXPECT_EQ(vurdel_string_new_wrapper(nullptr), nullptr);
    EXPECT_EQ(vurdel_string_new_len(nullptr, 4), nullptr);
    // The null pointer decides the result here, even with a negative length.
    EXPECT_EQ(vurdel_string_new_utf16(nullptr, -1), nullptr);
    EXPECT_EQ(vurdel_string_length(nullptr), 0);
    EXPECT_EQ(vurdel_string_chars(nullptr), nullptr);
    EXPECT_EQ(vurdel::ToUTF8(nullptr), "");
}
}
