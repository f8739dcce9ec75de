/*
 * Checks the free string helpers: byte sizes, numbered placeholders, splitting, trimming, joining,
 * case folding, and number, hex and standard string conversion. Most tests run tables or short
 * lists of inputs that sit on a boundary or are malformed, and compare the exact text. Where a
 * helper returns a new string, several tests also check its memory label, since that decides which
 * label the allocation is counted under.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/StringUtilities.h"

namespace
{
// Turns the pieces into standard strings so that a whole list can be compared and printed by one
// EXPECT_EQ. The copy goes through c_str and would stop at an embedded zero; the inputs here have
// none.
std::vector<std::string> ToStd(const dynamic_array<core::string>& pieces)
{
    std::vector<std::string> result;
    for (const core::string& piece : pieces)
        result.emplace_back(piece.c_str());
    return result;
}

TEST(StringUtilities, FormatBytesPicksTheUnitAtEachBoundary)
{
    struct Case
    {
        int64_t bytes;
        const char* text;
    };
    // A unit takes over at half its size: 511 stays in bytes, while 512 is 512 / 1024 = 0.5 KB.
    // Just below the next switch the rounding shows: 524287 / 1024 is 511.999, printed as 512.0
    // KB. GB has two decimals, the smaller units one.
    const Case cases[] = {
        {-1, "Unknown"},        {0, "0 B"},
        {511, "511 B"},         {512, "0.5 KB"},
        {524287, "512.0 KB"},   {524288, "0.5 MB"},
        {1048575, "1.0 MB"},    {536870911, "512.0 MB"},
        {536870912, "0.50 GB"}, {5368709120, "5.00 GB"},
        // Cut to whole MiB first: 1023 MiB / 1024, rounded by the format.
        {1073741823, "1.00 GB"},
    };
    for (const Case& c : cases)
    {
        const core::string text = FormatBytes(c.bytes);
        EXPECT_STREQ(text.c_str(), c.text) << c.bytes;
    }
}

TEST(StringUtilities, FormatPositionalExpandsNumberedPlaceholders)
{
    const char* atlas = "Sprite {0} matches more than one atlases ({1}). Default to first atlas.";
    // The argument list is variadic and ends at the nullptr, so the terminator must be passed in
    // each call. With one argument fewer, {1} has no match and stays in the text as written.
    EXPECT_STREQ(FormatPositional(atlas, "a", "b", nullptr).c_str(), "Sprite a matches more than one atlases (b). Default to first atlas.");
    EXPECT_STREQ(FormatPositional(atlas, "a", nullptr).c_str(), "Sprite a matches more than one atlases ({1}). Default to first atlas.");

    struct Case
    {
        const char* format;
        const char* expanded;
    };
    // Doubled braces stand for one literal brace, so {{0}} gives {0} without expanding it. In the
    // last row two placeholders give AA and the closing pair after them gives one brace.
    const Case oneArgument[] = {
        {"{{0}}", "{0}"},
        {"[{x}]", "[]"},         // a non-digit placeholder is dropped
        {"{12}", "{12}"},        // only the first digit counts: argument 1 is missing
        {"a}b", "a}b"},          // a lone closing brace is copied
        {"{0", "A"},             // an unclosed placeholder ends the text
        {"{5", "{5"},            // ... and stays as written when unmatched
        {"x{", "x"},
        {"{0}{0}}}", "AA}"},
    };
    for (const Case& c : oneArgument)
        EXPECT_STREQ(FormatPositional(c.format, "A", nullptr).c_str(), c.expanded) << c.format;

    // The digit 1 selects the second argument and the 2 after it is dropped, so the result is B
    // and not a thirteenth argument.
    EXPECT_STREQ(FormatPositional("{12}", "A", "B", nullptr).c_str(), "B");
    // Without arguments the format is not expanded at all.
    EXPECT_STREQ(FormatPositional("{{0}} {0}", nullptr).c_str(), "{{0}} {0}");
    // Ten arguments at most; {9} is the last one.
    EXPECT_STREQ(FormatPositional("{9}{0}", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr).c_str(), "90");
}

TEST(StringUtilities, FormatPositionalBuildsLongResultsOffTheStack)
{
    const std::string big(5000, 'z');
    const core::string result = FormatPositional("<{0}|{0}>", big.c_str(), nullptr);
    // Two copies of 5000 characters plus the three literal ones <, | and > make 10003.
    EXPECT_EQ(result.size(), 2 * big.size() + 3);
    EXPECT_EQ(result.get_memory_label(), kMemString);
    EXPECT_EQ(std::string(result.c_str()), "<" + big + "|" + big + ">");
}

TEST(StringUtilities, SplitStringSkipsEmptyPiecesAndHonoursTheLimit)
{
    struct Case
    {
        const char* text;
        int maxParts;
        std::vector<std::string> pieces;
    };
    // The limit counts pieces, and zero or a negative value means no limit. The last allowed piece
    // takes the rest unsplit: with a limit of 2, ",,a,,b,,c" skips the leading commas, cuts a at
    // the next comma and keeps ",b,,c" with its separators.
    const Case cases[] = {
        {"a,,b", 0, {"a", "b"}},
        {",a,", 0, {"a"}},
        {"a,b,c", 2, {"a", "b,c"}},
        {"a,b", 1, {"a,b"}},
        {",,a,,b,,c", 2, {"a", ",b,,c"}},
        {"a,b,c", -3, {"a", "b", "c"}},
        {"", 0, {}},
        {",,,", 0, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<core::string> pieces;
        SplitString(c.text, ',', pieces, c.maxParts);
        EXPECT_EQ(ToStd(pieces), c.pieces) << c.text << " max " << c.maxParts;
    }
    const char path[] = "/dir//file/";
    // This overload takes a length, and sizeof counts the terminating zero, hence the - 1.
    EXPECT_EQ(ToStd(SplitString(path, sizeof(path) - 1, '/')), (std::vector<std::string>{"dir", "file"}));
}

TEST(StringUtilities, TrimJoinConcatAndLowerCase)
{
    // Characters are removed from the two ends only, so the inner space stays. Text made up wholly
    // of trimmed characters becomes empty.
    EXPECT_STREQ(TrimCharacters(core::string("  x y  "), " ").c_str(), "x y");
    EXPECT_TRUE(TrimCharacters(core::string("   "), " ").empty());
    EXPECT_TRUE(TrimCharacters(core::string(""), " ").empty());
    EXPECT_STREQ(TrimCharacters(core::string("\t-x-\n"), "\t\n-").c_str(), "x");

    EXPECT_STREQ(JoinWithSeparator(core::string("a"), ", ", core::string("b")).c_str(), "a, b");
    // The separator appears only between two non-empty sides; an empty side returns the other one
    // alone.
    EXPECT_STREQ(JoinWithSeparator(core::string(""), ", ", core::string("b")).c_str(), "b");
    EXPECT_STREQ(JoinWithSeparator(core::string("a"), ", ", core::string("")).c_str(), "a");
    EXPECT_STREQ(ConcatStrings("left", "right").c_str(), "leftright");

    // The last two bytes are a capital A with diaeresis in UTF-8. ToLower must pass them through
    // unchanged, since it works on ASCII letters alone, and the result keeps the label of its
    // input.
    const core::string tagged("Mixed Case 123 \xC3\x84", kMemUtility);
    const core::string lowered = ToLower(tagged);
    EXPECT_STREQ(lowered.c_str(), "mixed case 123 \xC3\x84");
    EXPECT_EQ(lowered.get_memory_label(), kMemUtility);
    EXPECT_EQ(AppendToString(tagged, "!").get_memory_label(), kMemUtility);
    EXPECT_STREQ(AppendToString(core::string("a"), "bc").c_str(), "abc");
}

TEST(StringUtilities, NumbersToAndFromText)
{
    // Parsing skips leading blanks and stops at the first character that is no digit. Text without
    // digits gives 0, and a value too large ends at the limit of the type instead of wrapping.
    EXPECT_EQ(StringToInt("  -42xyz"), -42);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt("99999999999999999999999"), INT64_MAX);
    EXPECT_EQ(StringToUInt64("18446744073709551615"), UINT64_MAX);
    // INT32_MIN and INT64_MIN have no positive counterpart in their own type, so a conversion that
    // simply negates the value would overflow on them.
    EXPECT_STREQ(IntToString(INT32_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(UnsignedIntToString(UINT32_MAX).c_str(), "4294967295");
    EXPECT_STREQ(Int64ToString(INT64_MIN).c_str(), "-9223372036854775808");
    EXPECT_STREQ(UInt64ToString(UINT64_MAX).c_str(), "18446744073709551615");
    EXPECT_STREQ(DoubleToString(0.5).c_str(), "0.500000");
    EXPECT_EQ(IntToString(7).get_memory_label(), kMemString);
}

TEST(StringUtilities, HexEncodingRoundTripsInEitherCase)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    // Room for exactly two digits per byte and no terminator, which is why the text is read back
    // with an explicit length.
    char hex[8];
    BytesToHexString(bytes, sizeof(bytes), hex);
    EXPECT_EQ(std::string(hex, sizeof(hex)), "00ab7f10");
    for (const char* text : {"00ab7f10", "00AB7F10"})
    {
        // Filled with ones so that the expected 0x00 byte must really be written. The size passed
        // on is the count of bytes, not of hex digits.
        unsigned char decoded[4] = {1, 1, 1, 1};
        HexStringToBytes(text, sizeof(decoded), decoded);
        EXPECT_EQ(std::memcmp(decoded, bytes, sizeof(bytes)), 0) << text;
    }
}

TEST(StringUtilities, ComparisonsFoldOnlyAsciiLetters)
{
    EXPECT_LT(StrICmp("ABC", "abd"), 0);
    EXPECT_GT(StrCmp("a", ""), 0);
    EXPECT_FALSE(EndsWith("file.txt", 8, ".TXT", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("file.txt", 8, ".TXT", 4));
}

TEST(StringUtilities, StandardStringsConvertUnderTheGivenLabel)
{
    // The explicit length keeps the embedded zero: 4 + 1 + 4 = 9 characters. A conversion that
    // went through c_str would stop after 4.
    const std::string text("with\0zero", 9);
    const core::string converted = StdStringToCoreString(text, kMemFile);
    EXPECT_EQ(converted.size(), 9u);
    EXPECT_EQ(converted.get_memory_label(), kMemFile);
    EXPECT_EQ(std::memcmp(converted.data(), text.data(), 9), 0);
}
}
