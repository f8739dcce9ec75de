/*
 * Pins down the edge cases of the path and character-set helpers, mostly through tables of inputs
 * and results. Empty text, repeated slashes and lone separators get the closest attention, because
 * the helpers treat them in ways their callers can come to depend on. Results are converted to
 * std::string before they are compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Strings/PathNameUtility.h"

namespace
{
// Passes the size along, so a zero byte inside a result would not cut the comparison short.
std::string Std(const core::string& text) { return std::string(text.c_str(), text.size()); }

TEST(PathNameUtility, JoinsWithExactlyOneSeparator)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* joined;
    };
    // A slash is added when neither side has one and dropped when both do, and an empty side adds
    // none. Only the joint is touched, so "a//" and "b" keep their double slash.
    const Case cases[] = {
        {"a/", "/b", "a/b"},     {"a", "b", "a/b"},         {"", "b", "b"},
        {"a", "", "a"},          {"", "", ""},              {"dir/", "file", "dir/file"},
        {"dir", "/file", "dir/file"}, {"/", "/", "/"},      {"/", "a", "/a"},
        {"a//", "b", "a//b"},    {"Data", "Managed/Metadata", "Data/Managed/Metadata"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Std(AppendPathName(c.a, c.b)), c.joined) << c.a << " + " << c.b;
        // Starts with other text to show that the join replaces the old contents while the string
        // keeps its own memory label.
        core::string into("previous", kMemFile);
        AppendPathNameInto(c.a, c.b, into);
        EXPECT_EQ(Std(into), c.joined) << c.a << " + " << c.b;
        EXPECT_EQ(into.get_memory_label(), kMemFile);
    }
}

TEST(PathNameUtility, JoinIntoMayTakeItsOwnTextAsEitherSide)
{
    core::string path("Application/Contents/Data", kMemFile);
    // The output is also an input here, so clearing or overwriting it before both sides are read
    // would lose the text.
    AppendPathNameInto(path, "Managed", path);
    EXPECT_EQ(Std(path), "Application/Contents/Data/Managed");
    AppendPathNameInto("root", path, path);
    EXPECT_EQ(Std(path), "root/Application/Contents/Data/Managed");
    AppendPathNameInto("", path, path);
    EXPECT_EQ(Std(path), "root/Application/Contents/Data/Managed");
}

TEST(PathNameUtility, ParentPaths)
{
    struct Case
    {
        const char* path;
        const char* parent;
    };
    // Trailing slashes go first, then the last component, then the slashes before it: "a//b/"
    // becomes "a//b", "a//" and finally "a". A path that starts at the root keeps one slash, but
    // slashes alone give an empty parent.
    const Case cases[] = {
        {"/a", "/"},    {"a", ""},      {"a//b/", "a"},   {"", ""},        {"///", ""},
        {"a/b/c", "a/b"}, {"//a", "/"}, {"/a/b", "/a"},   {"a/b//", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Std(GetParentPath(c.path)), c.parent) << c.path;
}

TEST(PathNameUtility, ExtensionsBelongToTheLastComponentOnly)
{
    // The dot belongs to a directory, so the file has no extension.
    EXPECT_EQ(Std(GetPathExtension("dir.old/file")), "");
    EXPECT_EQ(Std(StripPathExtension("dir.old/file")), "dir.old/file");
    EXPECT_EQ(Std(GetPathExtension("dir/file.tar.gz")), "gz");
    EXPECT_EQ(Std(StripPathExtension("dir/file.tar.gz")), "dir/file.tar");
    // A final dot yields an empty extension, yet stripping still removes the dot.
    EXPECT_EQ(Std(GetPathExtension("file.")), "");
    EXPECT_EQ(Std(StripPathExtension("file.")), "file");
    EXPECT_EQ(Std(AppendPathExtension("level0", "assets")), "level0.assets");
    EXPECT_EQ(Std(AppendPathExtension("level0", "")), "level0");
}

TEST(PathNameUtility, ComponentsAndSlashes)
{
    EXPECT_EQ(Std(GetLastPathComponent("a/b/c.txt")), "c.txt");
    EXPECT_EQ(Std(GetLastPathComponent("c.txt")), "c.txt");
    EXPECT_EQ(Std(GetLastPathComponent("a/")), "");
    EXPECT_EQ(Std(RemoveFirstPathComponent("a/b/c")), "b/c");
    EXPECT_EQ(Std(RemoveFirstPathComponent("abc")), "");
    EXPECT_EQ(Std(RemoveLeadingSlash("/a")), "a");
    // The slash is removed only if something other than a slash follows it, so "/" and "//a" stay
    // whole.
    EXPECT_EQ(Std(RemoveLeadingSlash("/")), "/");
    EXPECT_EQ(Std(RemoveLeadingSlash("//a")), "//a");
    EXPECT_EQ(Std(RemoveLeadingSlash("a")), "a");

    // An array rather than a pointer, because the text is changed in place and a literal must not
    // be written to.
    char text[] = "C:\\data\\level0";
    ConvertBackslashesInPlace(text);
    EXPECT_STREQ(text, "C:/data/level0");
}

TEST(PathNameUtility, PrefixesAreSkippedAndRemapped)
{
    const char* path = "res://Data/level0";
    // The last argument ties the prefix to the start of the path. With false it may be found
    // further in, as "Data" is below. Slashes after the prefix are skipped too.
    EXPECT_STREQ(SkipPathPrefix(path, "res:", 4, true), "Data/level0");
    // Compares addresses: without a match the very same pointer comes back.
    EXPECT_EQ(SkipPathPrefix(path, "Data", 4, true), path);
    EXPECT_STREQ(SkipPathPrefix(path, "Data", 4, false), "level0");
    EXPECT_EQ(SkipPathPrefix(path, "none", 4, false), path);
    EXPECT_STREQ(SkipPathPrefix(path, "res:XYZ", 4, true), "Data/level0"); // only prefixLength characters count

    // Cuts as many characters as the old prefix has, here 4, joins "sub\file" to the new prefix
    // and turns the backslashes round.
    EXPECT_EQ(Std(RemapPathPrefix("old\\sub\\file", "old\\", "new\\root")), "new/root/sub/file");
    EXPECT_EQ(Std(RemapPathPrefix("abc", "zzzzzz", "new")), "new"); // no check that the prefix matches
}

TEST(PathNameUtility, CharacterSetSearches)
{
    // Six characters, with 'a' at 2 and 'b' at 3. The forward searches start at the given index,
    // and the backward ones start there and move towards 0.
    const core::string text("  ab  ");
    EXPECT_EQ(FindFirstNotOf(text, " "), 2u);
    EXPECT_EQ(FindFirstNotOf(text, " ", 3), 3u);
    EXPECT_EQ(FindFirstNotOf(text, " ", 4), core::string::npos);
    EXPECT_EQ(FindFirstNotOf(text, " ", 6), core::string::npos);
    // No character is in an empty set, so the start itself is the answer as long as it lies inside
    // the text.
    EXPECT_EQ(FindFirstNotOf(text, "", 1), 1u);
    EXPECT_EQ(FindFirstNotOf(text, "", 6), core::string::npos);

    EXPECT_EQ(FindLastNotOf(text, " "), 3u);
    EXPECT_EQ(FindLastNotOf(text, " ", 2), 2u);
    EXPECT_EQ(FindLastNotOf(text, " ", 1), core::string::npos);
    // A start beyond the end is brought back to the last index, 5.
    EXPECT_EQ(FindLastNotOf(text, "", 100), 5u);
    EXPECT_EQ(FindLastNotOf(text, "", 4), 4u);

    EXPECT_EQ(FindLastOf(text, "ab"), 3u);
    EXPECT_EQ(FindLastOf(text, "ab", 2), 2u);
    EXPECT_EQ(FindLastOf(text, "ab", 1), core::string::npos);
    EXPECT_EQ(FindLastOf(text, ""), core::string::npos);
    // An empty text has no last index, so the search must stop before it computes size minus one,
    // which would wrap around.
    EXPECT_EQ(FindLastOf(core::string(""), "a"), core::string::npos);
    EXPECT_EQ(FindLastNotOf(core::string(""), ""), core::string::npos);
}
}
