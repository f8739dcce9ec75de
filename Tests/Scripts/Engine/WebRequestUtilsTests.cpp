/*
 * Sends pairs of base URL and redirect target through RedirectTo and compares the joined text,
 * then checks that a base without a scheme is refused with an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/WebRequestUtils.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

namespace
{
using WebRequestUtils = ScriptEngineTest;

std::string Join(const char* base, const char* location)
{
    return Text(KestuEngineInternal::WebRequestUtils_RedirectTo(vurdel::NewString(base), vurdel::NewString(location)));
}

TEST_F(WebRequestUtils, RedirectToResolvesReferencesAsRfc3986Does)
{
    // The normal and abnormal examples of RFC 3986, section 5.4.
    const char* base = "http://a/b/c/d;p?q";
    // For "../g" the base path loses its last segment, leaving /b/c/, and the two dots remove c,
    // giving /b/g. Surplus dots stop at the root, and dots inside a query are left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"http://other.example/path", "http://other.example/path"},
    };
    for (const auto& [location, expected] : cases)
        EXPECT_EQ(Join(base, location), expected) << location;
    EXPECT_EQ(Join("http://host", "next"), "http://host/next") << "an empty base path merges as /";
}

TEST_F(WebRequestUtils, ARelativeBaseCannotBeJoined)
{
    for (const char* base : {"/only/a/path", "no-scheme"})
    {
        try
        {
            // The result is dropped: getting past this call at all is the failure.
            Join(base, "g");
            ADD_FAILURE() << base << " joined";
        }
        catch (const VurdelManagedException& raised)
        {
            // The class name here comes without its namespace.
            EXPECT_STREQ(raised.GetException()->klass->name, "ArgumentException") << base;
        }
    }
}
}
