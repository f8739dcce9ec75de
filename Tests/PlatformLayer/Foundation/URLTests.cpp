#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/NSURL.h"

namespace
{
TEST(NSURL, SplitsEveryPart)
{
    const auto url = NSURL::URLWithString("http://user:p%40ss@example.com:8080/a/b.txt?x=1&y=2#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_TRUE(url->hasUser());
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "p%40ss");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->port(), 8080);
    EXPECT_EQ(url->path(), "/a/b.txt");
    EXPECT_EQ(url->query(), "x=1&y=2");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_FALSE(url->isFileURL());
}

TEST(NSURL, OptionalPartsAndOddForms)
{
    const auto plain = NSURL::URLWithString("https://example.com");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasUser());
    EXPECT_FALSE(plain->port());
    EXPECT_EQ(plain->path(), "");
    EXPECT_FALSE(plain->query());
    EXPECT_FALSE(plain->fragment());

    const auto emptyQuery = NSURL::URLWithString("http://h/p?#");
    ASSERT_TRUE(emptyQuery);
    EXPECT_EQ(emptyQuery->query(), "");
    EXPECT_EQ(emptyQuery->fragment(), "");

    const auto ipv6 = NSURL::URLWithString("http://[::1]:81/x");
    ASSERT_TRUE(ipv6);
    EXPECT_EQ(ipv6->host(), "[::1]");
    EXPECT_EQ(ipv6->port(), 81);

    const auto file = NSURL::URLWithString("FILE:///tmp/a");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFileURL());
    EXPECT_EQ(file->path(), "/tmp/a");

    const auto userOnly = NSURL::URLWithString("http://name@h/");
    ASSERT_TRUE(userOnly);
    EXPECT_EQ(userOnly->user(), "name");
    EXPECT_EQ(userOnly->password(), "");
}

TEST(NSURL, RefusesTextThatIsNoURL)
{
    for (const char* text : {"", "no scheme", "/relative/path", "1http://x", "ht tp://x", "http://h/\x7F", "http://h/caf\xC3\xA9", "http://h:99999999/",
                             "http://h:8a/", "http://[::1/", ":x"})
        EXPECT_FALSE(NSURL::URLWithString(text)) << text;
}
}
