/*
 * Exercises the file-system root: how paths become absolute, how mounted handlers are found, and
 * how `File` and `FileAccessor` behave on top of them. Handlers mounted here live on the test's
 * stack, so they are unmounted before the test ends. The last part installs a fake archive through
 * a table of three functions and shows that its files hide local ones of the same path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Runtime/Files/File.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using FileSystemRoot = FileSystemFixture;

TEST_F(FileSystemRoot, EntriesCutLongPathsAndTurnBackslashesIntoSlashes)
{
    const std::string longPath(2000, 'x');
    FileEntry longEntry(longPath.c_str());
    // 1039 characters and the terminating zero take 1040 bytes; the rest of the 2000 is cut
    // without an error.
    EXPECT_EQ(std::string(longEntry.path), longPath.substr(0, 1039));

    FileEntry backslashed("dir\\sub\\file.txt");
    EXPECT_STREQ(backslashed.path, "dir/sub/file.txt");
    // The constructor also binds the entry to the current handler, so it is ready for use without
    // a separate attach.
    EXPECT_EQ(backslashed.handler, GetFileSystem().GetCurrentHandler());
}

TEST_F(FileSystemRoot, MountingTwiceOrUnmountingAStrangerIsRefused)
{
    MemoryFileSystem resources("res:");
    EXPECT_TRUE(GetFileSystem().MountHandler(&resources));
    // A second mount of the same handler must not add it again, otherwise one unmount would leave
    // a pointer to it behind.
    EXPECT_FALSE(GetFileSystem().MountHandler(&resources));
    EXPECT_FALSE(GetFileSystem().MountHandler(nullptr));
    EXPECT_TRUE(GetFileSystem().UnmountHandler(&resources));
    EXPECT_FALSE(GetFileSystem().UnmountHandler(&resources));
    // One copy was in the list: after the unmount no path reaches it.
    EXPECT_NE(GetFileSystem().FindHandler("res:a"), &resources);
}

TEST_F(FileSystemRoot, RelativePathsResolveAgainstTheCurrentDirectory)
{
    MemoryFileSystem resources("res:");
    ASSERT_TRUE(GetFileSystem().MountHandler(&resources));
    EXPECT_EQ(std::string(GetFileSystem().ResolvePath("a/b").c_str()), m_Folder.Path() + "/a/b");
    EXPECT_EQ(std::string(GetFileSystem().ResolvePath("/x/y").c_str()), "/x/y");
    // A path starting with a mounted handler's prefix counts as absolute and is left as it is,
    // without the current directory in front.
    EXPECT_EQ(std::string(GetFileSystem().ResolvePath("res:icon").c_str()), "res:icon");
    EXPECT_EQ(GetFileSystem().FindHandler("res:icon"), &resources);
    EXPECT_TRUE(GetFileSystem().IsAbsolutePath("res:icon"));
    EXPECT_FALSE(GetFileSystem().IsAbsolutePath("a/b"));
    GetFileSystem().UnmountHandler(&resources);

    // Changing the current directory changes where relative paths go, not the process's own.
    const core::string previous = SetCurrentDirectory("/elsewhere");
    // `SetCurrentDirectory` hands back the directory it replaces. The new one is not created by
    // the test; resolving is a matter of text.
    EXPECT_EQ(std::string(previous.c_str()), m_Folder.Path());
    EXPECT_EQ(std::string(GetFileSystem().ResolvePath("a").c_str()), "/elsewhere/a");
}

TEST_F(FileSystemRoot, FileReadPositionFollowsTheBytesRead)
{
    Write("short.bin", "0123456789");
    File file;
    ASSERT_TRUE(file.Open("short.bin", kFileModeRead));
    char buffer[32];
    // The arguments are position, buffer and size. From position 6 of ten bytes, 4 remain although
    // 32 are asked for, so the position ends at 6 + 4 = 10 and not at 38.
    EXPECT_EQ(file.Read(6, buffer, sizeof(buffer)), 4u);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetFileLength(), 10u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileSystemRoot, FailedOpenLeavesTheFileClosed)
{
    File file;
    EXPECT_FALSE(file.Open("missing.bin", kFileModeRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetPosition(), 0u);
}

// A handler under "flaky:" that counts how often it is asked to open.
class CountingHandler : public MemoryFileSystem
{
public:
    CountingHandler() : MemoryFileSystem("flaky:") {}
    // Refuses each open, so a retrying caller has to use up its attempts.
    bool Open(FileEntry&, FileOpenMode, int32_t) override
    {
        ++opens;
        return false;
    }
    int opens = 0;
};

TEST_F(FileSystemRoot, RetryingOpenTriesFiveTimesAboutAFifthOfASecondApart)
{
    CountingHandler handler;
    ASSERT_TRUE(GetFileSystem().MountHandler(&handler));
    File file;
    EXPECT_FALSE(file.Open("flaky:thing", kFileModeRead, kFileOpenNoFlags));
    EXPECT_EQ(handler.opens, 1);

    // The plain open above has already counted one.
    handler.opens = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("flaky:thing", kFileModeRead, kFileOpenRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(handler.opens, 5);
    // Five attempts have four pauses between them, about 0.8 seconds in total. The bound leaves
    // some slack below, and there is no upper bound because a busy machine may take longer.
    EXPECT_GE(seconds, 0.75);
    EXPECT_FALSE(file.IsOpen());
    GetFileSystem().UnmountHandler(&handler);
}

TEST_F(FileSystemRoot, AccessorCloseIsTrueWhenNothingIsOpen)
{
    FileAccessor never;
    EXPECT_TRUE(never.Close());

    Write("a.txt", "a");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(PathOf("a.txt").c_str(), kFileModeRead));
    EXPECT_TRUE(accessor.Close());
    // Closing twice is harmless: the second call finds nothing open, like the accessor that was
    // not opened at all.
    EXPECT_TRUE(accessor.Close());
}

TEST_F(FileSystemRoot, MissingPlayerDataArchiveKeepsTheLocalFileSystem)
{
    CapturedLog log;
    FileSystemHandler* before = GetFileSystem().GetCurrentHandler();
    // A missing archive is reported by the result and the log, and the current handler must stay
    // the same.
    EXPECT_FALSE(GetFileSystem().InstallPlayerDataArchive(m_Folder.Path().c_str(), PathOf("data.kestu3d").c_str()));
    EXPECT_NE(log.Console().find("Player data archive not found at `" + PathOf("data.kestu3d") + "`, using local filesystem\n"),
              std::string::npos);
    EXPECT_EQ(GetFileSystem().GetCurrentHandler(), before);
}

// Stands in for the archive file system: a memory file system rooted at the
// mount point, filled with one file when the archive is mounted.
FileSystemHandler* CreateFakeArchive(const char* mountPoint)
{
    // Uses the same memory label as the `KESTU_DELETE` in `DestroyFakeArchive`; the two have to
    // match.
    return KESTU_NEW(MemoryFileSystem, kMemFile)(mountPoint);
}
// The contents are made up here and not read from `archivePath`. The file is placed under the
// current directory, which the fixture sets to its folder, so its path equals that of the local
// "shared.txt".
bool MountFakeArchive(FileSystemHandler& handler, const char* archivePath)
{
    FileEntry inside;
    CopyFilePath(inside.path, (GetCurrentDirectory() + "/shared.txt").c_str());
    // `CopyFilePath` fills in the path alone; the entry needs its handler before it is opened.
    handler.AttachEntry(inside);
    if (!handler.Open(inside, kFileModeWrite, 0))
        return false;
    uint64_t written = 0;
    // 12 is the length of "from archive" without the terminating zero.
    handler.Write(inside, 12, "from archive", &written);
    return handler.Close(inside);
}
void DestroyFakeArchive(FileSystemHandler* handler)
{
    KESTU_DELETE(handler, kMemFile);
}
// Constant with static lifetime, as the pointer handed to `SetPlayerDataArchiveSupport` is in use
// until it is replaced.
const PlayerDataArchiveSupport kFakeArchiveSupport = {&CreateFakeArchive, &MountFakeArchive, &DestroyFakeArchive};

TEST_F(FileSystemRoot, InstalledArchiveIsAskedBeforeTheLocalFiles)
{
    // The file has to exist, because a missing archive is refused before any mounting.
    Write("data.kestu3d", "archive bytes");
    Write("shared.txt", "from folder");
    Write("local.txt", "only local");
    SetPlayerDataArchiveSupport(&kFakeArchiveSupport);
    ASSERT_TRUE(GetFileSystem().InstallPlayerDataArchive(m_Folder.Path().c_str(), PathOf("data.kestu3d").c_str()));

    auto readAll = [](const std::string& path) {
        FileAccessor accessor;
        char buffer[64] = {};
        uint64_t bytesRead = 0;
        if (!accessor.Open(path.c_str(), kFileModeRead) || !accessor.ReadAt(0, sizeof(buffer), buffer, &bytesRead))
            return std::string("<unreadable>");
        // Built from the byte count, so a short read shows up as a shorter string.
        return std::string(buffer, bytesRead);
    };
    EXPECT_EQ(readAll(PathOf("shared.txt")), "from archive");
    // The archive has no such file, so the lookup goes on to the local one.
    EXPECT_EQ(readAll(PathOf("local.txt")), "only local");

    dynamic_array<FileEntryInfo> listing(kMemTempAlloc);
    ASSERT_TRUE(GetFileSystem().Enumerate(m_Folder.Path().c_str(), listing, false, kEnumerateEverything));
    // One entry from the archive plus three local files. "shared.txt" appears twice, since the
    // listing does not merge equal paths, and the archive's copy comes first.
    ASSERT_EQ(listing.size(), 4u);
    EXPECT_EQ(std::string(listing[0].path), PathOf("shared.txt"));

    // The root goes while the table with `DestroyFakeArchive` is still set. A new root is then
    // created because the fixture's `TearDown` destroys one.
    DestroyFileSystem();
    SetPlayerDataArchiveSupport(nullptr);
    CreateFileSystem();
}
}
