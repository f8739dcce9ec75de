/*
 * Checks which redirects may be followed, judged by the schemes of the two addresses, and how a
 * scheme is cut out of a URL.
 */
#include <gtest/gtest.h>

#include "Runtime/Web/RedirectTargets.h"

TEST(RedirectTargets, OnlyTheWebsSchemesAndNeverDownFromHttps)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };
    // A target needs the scheme http or https in any case, and from https it must be https again.
    // Sharing the scheme is not enough, as file to file is refused. A leading space, a relative
    // path or a longer name such as httpx also fails, since the whole scheme has to match.
    const Case cases[] = {
        {"http://a.example/x", "http://b.example/y", true},
        {"http://a.example/x", "https://b.example/y", true},
        {"https://a.example/x", "https://b.example/y", true},
        {"HTTPS://a.example/x", "HtTpS://b.example/y", true},
        {"https://a.example/x", "http://a.example/y", false},
        {"HTTPS://a.example/x", "HTTP://a.example/y", false},
        {"http://a.example/x", "file:///etc/passwd", false},
        {"http://a.example/x", "FILE:///etc/passwd", false},
        {"file:///data/local.txt", "file:///etc/passwd", false},
        {"http://a.example/x", "ftp://a.example/y", false},
        {"http://a.example/x", "data:text/plain,hello", false},
        {"http://a.example/x", "javascript:alert(1)", false},
        {"http://a.example/x", " http://a.example/y", false},
        {"http://a.example/x", "/relative/path", false},
        {"http://a.example/x", "httpx://a.example/y", false},
        {"http://a.example/x", ":http", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRedirectTargetAllowed(core::string(c.from), core::string(c.to)), c.allowed) << c.from << " -> " << c.to;
}

TEST(RedirectTargets, SchemeIsTheLowerCasedTextBeforeTheFirstColon)
{
    struct Case
    {
        const char* url;
        const char* scheme;
    };
    // A scheme starts with a letter and may go on with plus signs, dots and hyphens. A leading
    // digit or a missing colon gives an empty result.
    const Case cases[] = {
        {"HTTP://x", "http"}, {"svn+ssh://x", "svn+ssh"}, {"a.b-c:rest", "a.b-c"}, {"1http://x", ""}, {"no scheme", ""}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlScheme(core::string(c.url)), core::string(c.scheme)) << c.url;
}
