/*
 * Covers the free functions that work on paths, whole files and folders, along with GUID text, the
 * documents folder and once-only log messages. Relative names go through the current directory,
 * which the fixture sets to its own folder, so most calls use bare names. Many checks concern what
 * a failed call leaves behind: an untouched output string, an empty set or a particular log line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using FileUtilities = FileSystemFixture;

TEST_F(FileUtilities, ExistenceTests)
{
    Write("file.txt", "x");
    MakeFolder("folder");
    EXPECT_TRUE(FileExists("file.txt"));
    EXPECT_FALSE(FileExists("folder"));
    EXPECT_TRUE(DirectoryExists("folder"));
    EXPECT_FALSE(DirectoryExists("file.txt"));
    // An empty path does not stand for the current directory.
    EXPECT_FALSE(PathExists(""));
    EXPECT_TRUE(PathExists("folder"));
    EXPECT_EQ(GetFileLength("file.txt"), 1u);
    // A missing file and an empty one both give 0, so the length alone cannot tell them apart.
    EXPECT_EQ(GetFileLength("missing"), 0u);
}

TEST_F(FileUtilities, CreateDirectoryRecursiveMakesEveryMissingFolder)
{
    MakeFolder("a");
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("a/b/c").c_str()));
    EXPECT_TRUE(DirectoryExists("a/b"));
    EXPECT_TRUE(DirectoryExists("a/b/c"));

    Write("a/file", "in the way");
    // A file blocks the call both as a parent and as the last part of the path.
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("a/file/c").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("a/file").c_str()));

    // A bare name goes under the current directory.
    EXPECT_TRUE(CreateDirectoryRecursive("bare"));
    EXPECT_TRUE(DirectoryExists(PathOf("bare").c_str()));
}

TEST_F(FileUtilities, CreateDirectoryOfExistingPaths)
{
    Write("file", "x");
    MakeFolder("folder");
    CapturedLog log;
    EXPECT_FALSE(CreateDirectory("file"));
    EXPECT_TRUE(CreateDirectory("folder"));
    // Checked before the next call because the captured text accumulates. An existing path leaves
    // no message, whether the result is true or false.
    EXPECT_EQ(log.Console(), "");
    EXPECT_FALSE(CreateDirectory("missing/child"));
    // Compared exactly, including the two spaces after "failed:" and the absolute form of the
    // relative name.
    EXPECT_EQ(log.Console(), "CreateDirectory '" + PathOf("missing/child") + "' failed:  (current dir: " + m_Folder.Path() + ")\n");
}

TEST_F(FileUtilities, CreateIfMissingAndDelete)
{
    EXPECT_TRUE(CreateFileIfMissing("made.txt"));
    EXPECT_TRUE(FileExists("made.txt"));
    MakeFolder("dir");
    // A folder of that name does not count as the file, and a file does not count as the folder
    // two lines further on.
    EXPECT_FALSE(CreateFileIfMissing("dir"));
    EXPECT_TRUE(CreateDirectoryIfMissing("dir"));
    EXPECT_FALSE(CreateDirectoryIfMissing("made.txt"));
    // The second argument asks for missing parents as well, here "x" and "x/y".
    EXPECT_TRUE(CreateDirectoryIfMissing("x/y/z", true));

    // Deleting what is not there reports false.
    EXPECT_FALSE(DeleteExisting("nothing", false));
    EXPECT_TRUE(DeleteExisting("made.txt", false));
    // "x" still holds "x/y/z", so `DeletePath` has to remove the whole tree.
    EXPECT_TRUE(DeletePath("x"));
    EXPECT_FALSE(PathExists("x"));
}

TEST_F(FileUtilities, ReadWholeFile)
{
    core::string text("unchanged");
    EXPECT_FALSE(ReadWholeFile(text, "missing.txt"));
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(std::string(text.c_str()), "unchanged");

    Write("story.txt", "once upon a time");
    EXPECT_TRUE(ReadWholeFile(text, "story.txt"));
    EXPECT_EQ(std::string(text.c_str()), "once upon a time");

    Write("empty.txt", "");
    // Empty contents are a success and replace the old text, unlike the missing file above.
    EXPECT_TRUE(ReadWholeFile(text, "empty.txt"));
    EXPECT_TRUE(text.empty());

    char part[4] = {};
    // Offset 5 skips "once ", and the next 4 bytes are "upon". Nothing terminates the buffer,
    // hence the explicit length below.
    EXPECT_TRUE(ReadFromFile(PathOf("story.txt").c_str(), part, 5, 4));
    EXPECT_EQ(std::string(part, 4), "upon");
    EXPECT_FALSE(ReadFromFile(PathOf("missing.txt").c_str(), part, 0, 4));
}

TEST_F(FileUtilities, ListFolderPathModes)
{
    MakeFolder("list");
    Write("list/one", "");
    Write("list/two", "");
    PathSet relative;
    // The default mode gives paths relative to the current directory, so the folder's own name
    // stays in front.
    EXPECT_TRUE(ListFolder("list", relative));
    EXPECT_EQ(relative, (PathSet{core::string("list/one"), core::string("list/two")}));

    PathSet full;
    ListFolder("list", full, kListFullPaths);
    EXPECT_EQ(full, (PathSet{core::string(PathOf("list/one").c_str()), core::string(PathOf("list/two").c_str())}));

    PathSet based;
    ListFolder("list", based, kListRelativeToBaseFolder, PathOf("list").c_str());
    EXPECT_EQ(based, (PathSet{core::string("one"), core::string("two")}));

    PathSet none;
    // A mode of 5 still reports success but adds no paths. A missing folder gives the same result.
    EXPECT_TRUE(ListFolder("list", none, 5));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(ListFolder("no-such-folder", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtilities, ListFolderKeepsPathsOfASiblingWithACommonPrefix)
{
    // The current directory "<tmp>/data" is no leading folder of "<tmp>/database/x".
    MakeFolder("data");
    MakeFolder("database");
    Write("database/x", "");
    // A plain comparison of characters would match "<tmp>/data" and cut "<tmp>/database/x" in the
    // middle of a name. The full path has to come back.
    SetCurrentDirectory(PathOf("data").c_str());
    PathSet paths;
    ListFolder(PathOf("database").c_str(), paths);
    EXPECT_EQ(paths, (PathSet{core::string(PathOf("database/x").c_str())}));
}

TEST(GUIDText, DigitsAndHash)
{
    GUID one;
    one.data[0] = 1;
    // Within a word the lowest four bits are printed first, so the value 1 gives "1" followed by
    // zeros, and 0x12345678 becomes "87654321" below.
    EXPECT_EQ(std::string(GUIDToString(one).c_str()), "1" + std::string(31, '0'));
    GUID mixed;
    mixed.data[0] = 0x12345678;
    mixed.data[3] = 0xABCDEF01;
    EXPECT_EQ(std::string(GUIDToString(mixed).c_str()), "87654321" + std::string(16, '0') + "10fedcba");
    // The expected hash is the exclusive or of the two words that are set; the zero words do not
    // change it.
    EXPECT_EQ(GUIDHash(mixed), 0x12345678u ^ 0xABCDEF01u);

    uint8_t bytes[16] = {0x01, 0xAB};
    // Here the high digit of a byte comes first, so 0x01 prints as "01" and not "10".
    EXPECT_EQ(std::string(Hash128ToString(bytes).c_str()), "01ab" + std::string(28, '0'));
}

TEST(GUIDText, GeneratedGuidsAreRandomVersionFour)
{
    GUID a;
    GUID b;
    GenerateGUID(a);
    GenerateGUID(b);
    EXPECT_FALSE(a == b);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(a.data);
    // The upper half of byte 6 holds the version, and the top two bits of byte 8 hold the variant,
    // binary 10.
    EXPECT_EQ(bytes[6] >> 4, 4);
    EXPECT_EQ(bytes[8] >> 6, 2);
}

TEST_F(FileUtilities, DocumentsFolderIsMadeWhenMissing)
{
    setenv("XDG_DOCUMENTS_DIR", PathOf("docs").c_str(), 1);
    ResetPlatformFolders();
    EXPECT_EQ(std::string(GetDocumentsDataPath().c_str()), PathOf("docs/kestu3d"));
    EXPECT_TRUE(DirectoryExists(PathOf("docs/kestu3d").c_str()));
    // Unset first and reset second, so that later lookups do not see this test's folder.
    unsetenv("XDG_DOCUMENTS_DIR");
    ResetPlatformFolders();
    EXPECT_EQ(std::string(GetDefaultCacheName().c_str()), "Shared");
}
}

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
TEST(LogMessageOnce, ReportsEachMessageModeAndObjectOnceUntilCleared)
{
    // This is a plain `TEST` without the fixture, so it runs the initialize callbacks before the
    // first message and the cleanup callbacks at the end.
    RunRuntimeInitializeCallbacks();
    CapturedLog log;
    LogMessageOnce("texture missing", kLogModeError, 42);
    LogMessageOnce("texture missing", kLogModeError, 42);
    EXPECT_EQ(log.CountContaining("texture missing"), 1u);
    // Text and mode are the same; the other object ID alone makes it a new message.
    LogMessageOnce("texture missing", kLogModeError, 43);
    EXPECT_EQ(log.CountContaining("texture missing"), 2u);
    ClearLogMessageOnce();
    // The count goes to 3 because the log keeps the earlier messages, while the clearing call
    // forgets that they were reported.
    LogMessageOnce("texture missing", kLogModeError, 42);
    EXPECT_EQ(log.CountContaining("texture missing"), 3u);
    EXPECT_EQ(log.Entries().back().instanceID, 42);
    RunRuntimeCleanupCallbacks();
}
}
