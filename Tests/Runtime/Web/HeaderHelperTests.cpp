/*
 * Checks how request headers are validated, merged and parsed from text. TrySet applies the rules
 * for names, values and reserved names and returns a code, where 0 means stored. Add joins or
 * replaces values under names that match regardless of case, and ParseHeaderText splits a block of
 * header lines into such entries. The tests read the results back through lookups, the entry count
 * and the stored pairs.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/WebRequestCodes.h"

namespace
{
// Passes the length along with the pointer, so the copy does not depend on a terminator.
core::string S(const std::string& text) { return core::string(text.data(), text.size()); }

TEST(HeaderHelper, TrySetRefusesBadNamesValuesAndReservedNames)
{
    struct Case
    {
        std::string name, value;
        int32_t code;
    };
    // Reserved names match in any case, and the prefixes sec- and proxy- reserve whatever follows
    // them, even nothing. In values, a line break passes just when a space or tab continues the
    // line, so the folded cases succeed and the one ending in a break fails. Parentheses and
    // backslashes need a quoted part around them, and that part must be closed.
    const Case cases[] = {
        {"X-Score", "12", 0},
        {"Host", "example.com", kWebRequestHeaderNameReserved},
        {"host", "example.com", kWebRequestHeaderNameReserved},
        {"x-kestu-version", "1", kWebRequestHeaderNameReserved},
        {"Sec-Fetch-Mode", "cors", kWebRequestHeaderNameReserved},
        {"PROXY-Authorization", "x", kWebRequestHeaderNameReserved},
        {"sec-", "x", kWebRequestHeaderNameReserved},
        {"", "x", kWebRequestHeaderNameInvalid},
        {"Two Words", "x", kWebRequestHeaderNameInvalid},
        {"Colon:Name", "x", kWebRequestHeaderNameInvalid},
        {"Caf\xC3\xA9", "x", kWebRequestHeaderNameInvalid},
        {"Tab\tName", "x", kWebRequestHeaderNameInvalid},
        {"Del\x7F", "x", kWebRequestHeaderNameInvalid},
        {"X-Value", "", 0},
        {"X-Value", "a\nb", kWebRequestHeaderValueInvalid},
        {"X-Value", "a\tb", kWebRequestHeaderValueInvalid},
        {"X-Value", "\"open", kWebRequestHeaderValueInvalid},
        {"X-Value", "a (comment)", kWebRequestHeaderValueInvalid},
        {"X-Value", "back\\slash", kWebRequestHeaderValueInvalid},
        {"X-Value", "caf\xC3\xA9", kWebRequestHeaderValueInvalid},
        {"X-Value", "a\rb", kWebRequestHeaderValueInvalid},
        {"X-Value", "ends\r\n", kWebRequestHeaderValueInvalid},
        {"X-Value", "folded\r\n line", 0},
        {"X-Value", "folded\r\n\tline", 0},
        {"X-Value", "\"(quoted) \\\" part\"", 0},
        {"X-Value", "\"a\\", kWebRequestHeaderValueInvalid},
        // A name is checked before its value, a value before reservation.
        {"Bad Name", "a\nb", kWebRequestHeaderNameInvalid},
        {"Host", "a\nb", kWebRequestHeaderValueInvalid},
    };
    for (const Case& c : cases)
    {
        // A new helper for each case makes the count meaningful: 1 after a success, 0 after a
        // refusal, which must store nothing.
        HeaderHelper headers;
        EXPECT_EQ(headers.TrySet(S(c.name), S(c.value), true), c.code) << "name '" << c.name << "' value '" << c.value << "'";
        EXPECT_EQ(headers.Size(), c.code == 0 ? 1u : 0u) << c.name;
    }
}

TEST(HeaderHelper, AddJoinsWithACommaAndReplacesRegardlessOfCase)
{
    HeaderHelper headers;
    // With false as the last argument a second value is appended after a comma without a space;
    // with true, further down, it replaces what is there.
    EXPECT_EQ(headers.Add(S("Accept"), S("text/plain"), false), 0);
    EXPECT_EQ(headers.Add(S("Accept"), S("text/html"), false), 0);
    ASSERT_NE(headers.Find("accept"), nullptr);
    EXPECT_STREQ(headers.Find("ACCEPT")->c_str(), "text/plain,text/html");
    headers.Add(S("aCCept"), S("*/*"), true);
    ASSERT_EQ(headers.Size(), 1u);
    EXPECT_STREQ(headers.Find("Accept")->c_str(), "*/*");
    EXPECT_STREQ(headers.Pairs()[0].name.c_str(), "Accept") << "the first spelling stays";
    EXPECT_EQ(headers.Find("Accept-Language"), nullptr);
}

TEST(HeaderHelper, ParseHeaderTextReadsAResponseHead)
{
    HeaderHelper headers;
    // The lines end in CR LF, a lone LF and a lone CR in turn, and each of these ends a header.
    // The line without a colon is skipped.
    headers.ParseHeaderText(S("Status: HTTP/1.1 200 OK\r\n"
                              "Content-Type:   text/plain \r\n"
                              "no colon on this line\r\n"
                              "Set-Cookie: a=1\n"
                              "Set-Cookie: b=2\r"
                              "Spaced Name : x\r\n"
                              "\r\n"));
    // Seven lines give four entries: the two Set-Cookie lines share one, and the line without a
    // colon and the blank one give none.
    ASSERT_EQ(headers.Size(), 4u);
    EXPECT_STREQ(headers.Find("Status")->c_str(), "HTTP/1.1 200 OK");
    // Spaces before a value are dropped, but the one after it is kept.
    EXPECT_STREQ(headers.Find("content-type")->c_str(), "text/plain ");
    EXPECT_STREQ(headers.Find("Set-Cookie")->c_str(), "a=1,b=2");
    // Parsing does not apply the name rules of TrySet, which refuses a name with a space in it.
    EXPECT_STREQ(headers.Find("Spaced Name ")->c_str(), "x") << "the name is not trimmed";
    EXPECT_EQ(headers.Find("no colon on this line"), nullptr);
}

TEST(HeaderHelper, ParseHeaderTextEdges)
{
    HeaderHelper blank;
    // Lines of nothing but spaces and tabs produce no entries.
    blank.ParseHeaderText(S(" \r\n\t \n"));
    EXPECT_EQ(blank.Size(), 0u);

    // An empty value replaces what the name held; the next line is its own.
    HeaderHelper headers;
    // The second X-A line has just spaces after its colon, so its value is empty and the result is
    // not "one" with a comma. The last line has no line end and is still read.
    headers.ParseHeaderText(S("X-A: one\r\nX-A:   \r\nX-B: two"));
    ASSERT_EQ(headers.Size(), 2u);
    // The header with the empty value stays in the list, so the lookup finds an entry instead of
    // returning null.
    EXPECT_STREQ(headers.Find("X-A")->c_str(), "");
    EXPECT_STREQ(headers.Find("X-B")->c_str(), "two");
}
}
