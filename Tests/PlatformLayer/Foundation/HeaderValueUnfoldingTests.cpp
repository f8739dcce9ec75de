/*
 * Runs a table of header values through UnfoldHeaderValue: a line break, together with the blanks
 * and further breaks around it, shrinks to one space, while blanks away from a break stay as they
 * are.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Foundation/HeaderValueUnfolding.h"

TEST(HeaderValueUnfolding, EachFoldBecomesOneSpace)
{
    struct Case
    {
        const char* value;
        const char* wire;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a\r\n Evil: 2", "a Evil: 2"},
        {"a\r\n\tb", "a b"},
        {"a \r\n   \t b", "a b"},
        {"a\r\n b\r\n c", "a b c"},
        {"a\r\n\r\n b", "a b"},
        {"lone\rreturn", "lone return"},
        {"lone\nfeed", "lone feed"},
        {"kept  inner\tblanks", "kept  inner\tblanks"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnfoldHeaderValue(c.value), c.wire) << c.value;
}
