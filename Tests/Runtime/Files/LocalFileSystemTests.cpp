/*
 * Runs the local handler against real files, links, locks and attributes in a temporary folder.
 * The fixture reaches the handler through `Local()`, without any lookup by path, and `EntryOf`
 * builds absolute entries for it. Expected results are set up and checked with helpers and system
 * calls outside the handler where possible. Tests that depend on environment variables change them
 * before the first lookup and put them back through a scoped object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class LocalFileSystem : public FileSystemFixture
{
protected:
    LocalFileSystemHandler& Local() { return GetFileSystem().GetLocalFileSystem(); }
    FileEntry EntryOf(const std::string& name) { return FileEntry(PathOf(name).c_str()); }

    // Cuts the folder and the slash after it from each path, and sorts, because a directory is
    // read in no promised order.
    std::vector<std::string> Names(const dynamic_array<FileEntryInfo>& listing)
    {
        std::vector<std::string> names;
        for (const FileEntryInfo& info : listing)
            names.push_back(std::string(info.path).substr(m_Folder.Path().size() + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> List(const std::string& folder, bool recursive, uint32_t filter)
    {
        dynamic_array<FileEntryInfo> listing(kMemTempAlloc);
        FileEntry entry = EntryOf(folder);
        // A failed enumeration is reported here, and the names found so far are still returned for
        // comparison.
        EXPECT_TRUE(Local().Enumerate(entry, listing, recursive, nullptr, filter));
        return Names(listing);
    }
};

// Restores an environment variable when it goes away.
class ScopedEnvironment
{
public:
    // Keeps the name as a bare pointer, so it has to outlive the object; the tests pass string
    // literals.
    ScopedEnvironment(const char* name, const std::string& value) : m_Name(name)
    {
        const char* old = std::getenv(name);
        m_Had = old != nullptr;
        // The old value is copied before `setenv`, which may invalidate the pointer from `getenv`.
        // `m_Had` tells a variable that was unset from one that was empty, so the destructor can
        // restore either state.
        if (m_Had)
            m_Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_Had)
            setenv(m_Name, m_Old.c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
    std::string m_Old;
    bool m_Had = false;
};

TEST_F(LocalFileSystem, OpenModes)
{
    FileEntry missing = EntryOf("missing.bin");
    EXPECT_FALSE(Local().Open(missing, kFileModeRead, 0));
    // The reason for a failure is left in the entry itself.
    EXPECT_EQ(missing.error, kFileErrorNotFound);

    // Read-write of a missing file creates it.
    FileAccessor created;
    ASSERT_TRUE(created.Open(PathOf("rw.bin").c_str(), kFileModeReadWrite));
    created.Close();
    EXPECT_TRUE(EntryOf("rw.bin").Exists());

    // Append writes after the last byte.
    Write("log.txt", "abc");
    FileAccessor append;
    ASSERT_TRUE(append.Open(PathOf("log.txt").c_str(), kFileModeAppend));
    uint64_t written = 0;
    // The first argument is the byte count, not a position. Append mode starts at the end, so
    // "def" lands behind "abc".
    EXPECT_TRUE(append.Write(3, "def", &written));
    append.Close();
    EXPECT_EQ(ReadBack("log.txt"), "abcdef");
}

TEST_F(LocalFileSystem, ReadsAtTheEndOfAFile)
{
    Write("ten.bin", "0123456789");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(PathOf("ten.bin").c_str(), kFileModeRead));
    char buffer[16];
    // 99 is a marker: a 0 afterwards shows that the call wrote the count.
    uint64_t bytesRead = 99;
    // Position 20 lies beyond the ten bytes. `ReadAt` treats that as success with nothing read.
    EXPECT_TRUE(accessor.ReadAt(20, 4, buffer, &bytesRead));
    EXPECT_EQ(bytesRead, 0u);

    ASSERT_TRUE(accessor.Seek(0, kFileSeekEnd));
    // A sequential `Read` at the end returns false instead, but leaves no error in the entry. A
    // caller has to look at `error` to tell the end of the file from a failure.
    EXPECT_FALSE(accessor.Read(4, buffer, &bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(accessor.GetEntry().error, kFileErrorNone);

    // An unknown origin seeks from the start.
    ASSERT_TRUE(accessor.Seek(3, static_cast<FileSeekOrigin>(0)));
    EXPECT_EQ(accessor.Position(), 3u);
}

TEST_F(LocalFileSystem, ToAbsolute)
{
    ScopedEnvironment home("HOME", "/home/tester");
    LocalFileSystemiPhone fresh; // the home folder is looked up on first need
    EXPECT_EQ(std::string(fresh.ToAbsolute("/x").c_str()), "/x");
    EXPECT_EQ(std::string(fresh.ToAbsolute("~/docs").c_str()), "/home/tester/docs");
    // A handler that is not part of the root still uses the shared current directory for relative
    // paths.
    EXPECT_EQ(std::string(fresh.ToAbsolute("a").c_str()), m_Folder.Path() + "/a");
}

TEST_F(LocalFileSystem, ParentAndFileName)
{
    struct Case { const char* path; bool found; const char* parent; };
    // A trailing slash is ignored, so "/a/b/" has the parent "/a". The parent of "/a" is found but
    // empty, not "/". Without a parent the output string is left alone.
    const Case cases[] = {{"/a/b/", true, "/a"}, {"/a", true, ""}, {"a", false, "unchanged"}, {"/", false, "unchanged"},
                          {"c:\\dir\\file", true, "c:/dir"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        FileEntry entry;
        // Puts the path in without turning backslashes into slashes, which the `FileEntry`
        // constructor would do. The last case needs `Parent` itself to convert them.
        CopyFilePath(entry.path, c.path);
        core::string parent("unchanged");
        EXPECT_EQ(Local().Parent(entry, parent), c.found);
        EXPECT_EQ(std::string(parent.c_str()), c.parent);
    }
    struct NameCase { const char* path; const char* name; };
    // A backslash separates just where the path has no slash. In "a/b\c" the cut is after the
    // slash, so the name keeps its backslash.
    const NameCase names[] = {{"dir\\file.txt", "file.txt"}, {"plain", "plain"}, {"a/b\\c", "b\\c"}};
    for (const NameCase& c : names)
    {
        FileEntry entry;
        CopyFilePath(entry.path, c.path);
        EXPECT_STREQ(Local().FileName(entry), c.name);
    }
}

TEST_F(LocalFileSystem, EnumerationFilters)
{
    MakeFolder("f");
    MakeFolder("f/.git");
    MakeFolder("f/CVS");
    MakeFolder("f/sub");
    Write("f/notes~", "");
    Write("f/a.txt", "");
    Write("f/.hidden", "");
    Write("f/scratch.TMP", "");

    // Of seven elements four go: ".git" and ".hidden" for the dot, "CVS" by name and "notes~" as a
    // backup.
    EXPECT_EQ(List("f", false, kSkipHiddenAndBackupNames), (std::vector<std::string>{"f/a.txt", "f/scratch.TMP", "f/sub"}));
    // Dropping visible files keeps every directory and every hidden file.
    EXPECT_EQ(List("f", false, kSkipVisibleFiles), (std::vector<std::string>{"f/.git", "f/.hidden", "f/CVS", "f/sub"}));
    // Exactly one of the seven is dropped.
    EXPECT_EQ(List("f", false, kSkipTemporaryFiles).size(), 6u);
    EXPECT_EQ(List("f", false, kEnumerateEverything).size(), 7u);
}

TEST_F(LocalFileSystem, RecursiveEnumerationListsEachDirectoryBeforeItsContents)
{
    // One child per level leaves a single valid order. The listing is checked directly because
    // `Names` would sort it and hide a wrong order.
    MakeFolder("r");
    MakeFolder("r/a");
    MakeFolder("r/a/b");
    Write("r/a/b/deep.txt", "");
    dynamic_array<FileEntryInfo> listing(kMemTempAlloc);
    FileEntry entry = EntryOf("r");
    ASSERT_TRUE(Local().Enumerate(entry, listing, true, nullptr, kEnumerateEverything));
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_EQ(std::string(listing[0].path), PathOf("r/a"));
    EXPECT_EQ(std::string(listing[1].path), PathOf("r/a/b"));
    EXPECT_EQ(std::string(listing[2].path), PathOf("r/a/b/deep.txt"));
    EXPECT_TRUE(listing[0].isDirectory);
    EXPECT_FALSE(listing[2].isDirectory);
    // Being past the POSIX epoch shows that a real modification time was filled in.
    EXPECT_GT(listing[2].lastModified.ticks, DateTime::kTicksAtPosixEpoch);
}

TEST_F(LocalFileSystem, SymbolicLinkCyclesEndEnumerationAndLockProbes)
{
    MakeFolder("loop");
    MakeFolder("loop/inner");
    Write("loop/inner/file.txt", "x");
    // "back" points to its own grandparent folder, so following it blindly would lead through
    // "loop/inner/back/inner/back" and so on.
    ASSERT_EQ(::symlink(PathOf("loop").c_str(), PathOf("loop/inner/back").c_str()), 0);

    const std::vector<std::string> names = List("loop", true, kEnumerateEverything);
    // The link is listed but not entered a second time.
    EXPECT_EQ(names, (std::vector<std::string>{"loop/inner", "loop/inner/back", "loop/inner/file.txt"}));
    FileEntry loop = EntryOf("loop");
    // The lock test of a folder walks its contents too, so it needs the same protection against
    // the cycle.
    EXPECT_FALSE(Local().IsLocked(loop));
}

TEST_F(LocalFileSystem, DeleteOfDirectoriesAndLinks)
{
    MakeFolder("full");
    MakeFolder("full/sub");
    Write("full/sub/x.txt", "x");
    FileEntry full = EntryOf("full");
    // Without the recursive flag a folder with contents is refused.
    EXPECT_FALSE(Local().Delete(full, false));
    EXPECT_TRUE(Local().Delete(full, true));
    EXPECT_FALSE(full.Exists());

    MakeFolder("target");
    Write("target/keep.txt", "keep");
    ASSERT_EQ(::symlink(PathOf("target").c_str(), PathOf("link").c_str()), 0);
    FileEntry link = EntryOf("link");
    // Recursive deletion must remove the link itself and not follow it, or the files in the target
    // would be lost.
    EXPECT_TRUE(Local().Delete(link, true));
    EXPECT_FALSE(link.Exists());
    EXPECT_EQ(ReadBack("target/keep.txt"), "keep");
}

TEST_F(LocalFileSystem, CreateEmptyFileEmptiesAnExistingFile)
{
    Write("full.txt", "contents");
    FileEntry entry = EntryOf("full.txt");
    // An existing file is not refused but cut to zero bytes.
    EXPECT_TRUE(entry.CreateEmptyFile());
    EXPECT_EQ(entry.Size(), 0u);
}

TEST_F(LocalFileSystem, ALockHeldByOneEntryRefusesASecond)
{
    Write("locked.bin", "data");
    FileEntry first = EntryOf("locked.bin");
    FileEntry second = EntryOf("locked.bin");
    // Asking must not leave a lock behind, as the next call takes one through the same entry.
    EXPECT_FALSE(first.IsLocked());
    ASSERT_TRUE(first.Lock(kFileLockExclusive));
    // Both entries are in one process, so the lock has to belong to the entry's own open handle.
    EXPECT_FALSE(second.Lock(kFileLockExclusive));
    // A refused lock leaves no handle open on the second entry.
    EXPECT_EQ(second.handle, nullptr);
    EXPECT_TRUE(second.IsLocked());
    // A folder holding a locked file counts as locked.
    FileEntry folder(m_Folder.Path().c_str());
    EXPECT_TRUE(folder.IsLocked());
    ASSERT_TRUE(first.Lock(kFileLockRelease));
    EXPECT_FALSE(second.IsLocked());
    // There is no lock left to release, and the result says so.
    EXPECT_FALSE(first.Lock(kFileLockRelease));
}

TEST_F(LocalFileSystem, CopyIsByteIdentical)
{
    std::string contents(200000, '\0');
    // The pattern starts 7, 138, 18 and repeats after 251 bytes. That period does not divide a
    // power-of-two block size, so swapped or repeated blocks would show up in the comparison.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<char>((i * 131 + 7) % 251);
    Write("big.bin", contents);
    FileEntry from = EntryOf("big.bin");
    FileEntry to = EntryOf("copy.bin");
    ASSERT_TRUE(Local().Copy(from, to));
    EXPECT_EQ(ReadBack("copy.bin"), contents);

    Write("empty.bin", "");
    FileEntry emptyFrom = EntryOf("empty.bin");
    FileEntry emptyTo = EntryOf("empty-copy.bin");
    // With no bytes to transfer, the target still has to be created.
    EXPECT_TRUE(Local().Copy(emptyFrom, emptyTo));
    EXPECT_TRUE(emptyTo.Exists());
    EXPECT_EQ(emptyTo.Size(), 0u);
}

TEST_F(LocalFileSystem, CopyOntoItselfIsRefusedAndKeepsTheFile)
{
    Write("self.txt", "precious");
    ASSERT_EQ(::symlink(PathOf("self.txt").c_str(), PathOf("alias.txt").c_str()), 0);
    // The same name, a symbolic link and a path with "./" all lead to one file. Comparing path
    // text would catch the first alone, and emptying the target before copying would destroy the
    // source.
    const char* targets[] = {"self.txt", "alias.txt", "./self.txt"};
    for (const char* target : targets)
    {
        SCOPED_TRACE(target);
        FileEntry from = EntryOf("self.txt");
        FileEntry to = EntryOf(target);
        EXPECT_FALSE(Local().Copy(from, to));
        EXPECT_EQ(ReadBack("self.txt"), "precious");
    }
}

TEST_F(LocalFileSystem, MoveAndRealPath)
{
    Write("old.txt", "moved");
    FileEntry from = EntryOf("old.txt");
    FileEntry to = EntryOf("new.txt");
    EXPECT_TRUE(Local().Move(from, to));
    EXPECT_EQ(from.error, kFileErrorNone);
    EXPECT_EQ(ReadBack("new.txt"), "moved");
    // The source is gone after the first move, and the error is reported on the source entry.
    EXPECT_FALSE(Local().Move(from, to));
    EXPECT_EQ(from.error, kFileErrorNotFound);

    // The folder has to exist, since resolving "d/.." looks up "d" first.
    MakeFolder("d");
    FileEntry indirect = EntryOf("d/../new.txt");
    FileEntry canonical;
    ASSERT_TRUE(Local().RealPath(indirect, canonical));
    // The C library gives the expected path, because the temporary folder may itself lie behind a
    // link. Passing null makes `realpath` allocate the result, which `free` has to release.
    char* expected = ::realpath(PathOf("new.txt").c_str(), nullptr);
    EXPECT_STREQ(canonical.path, expected);
    std::free(expected);
}

TEST_F(LocalFileSystem, BackupExclusionFlags)
{
    Write("cache.bin", "x");
    FileEntry entry = EntryOf("cache.bin");
    EXPECT_TRUE(entry.SetFlags(2, 0)); // no backup bit in the mask: nothing changes
    // The first argument is the mask of bits to change and the second holds their new values.
    EXPECT_TRUE(entry.SetFlags(kFileFlagsCacheFile, kFileFlagsCacheFile));
    unsigned char value = 0;
    const ssize_t length = ::getxattr(entry.path, kBackupExclusionAttribute, &value, 1);
    // `errno` has a meaning just when the call failed. A file system without user attributes skips
    // the rest, as nothing could be read back.
    if (length < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system has no user attributes";
    EXPECT_EQ(length, 1);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(entry.SetFlags(kFileFlagExcludeFromDeviceBackup, 0));
    // Clearing the bit removes the attribute and does not store a 0, so reading it has to fail.
    EXPECT_LT(::getxattr(entry.path, kBackupExclusionAttribute, &value, 1), 0);
}

TEST_F(LocalFileSystem, FreeSpaceOfAMissingPathPrintsTheFailure)
{
    CapturedLog log;
    uint64_t bytes = 0;
    EXPECT_TRUE(Local().GetFreeSpace(m_Folder.Path().c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(Local().GetFreeSpace(PathOf("nowhere").c_str(), bytes));
    // 2 is ENOENT on Linux. The message names the path so that the log alone shows which folder
    // was asked for.
    EXPECT_NE(log.Console().find("statvfs failed with errno=2; path was " + PathOf("nowhere") + "\n"), std::string::npos);
}

TEST_F(LocalFileSystem, UserConfigFolderIsMadeOnFirstUse)
{
    // `HOME` has to point at the test's folder before the first lookup, otherwise a folder would
    // be made in the real home.
    ScopedEnvironment home("HOME", m_Folder.Path());
    MakeFolder(".config");
    CapturedLog log;
    const core::string folder = Local().GetUserConfigPath();
    EXPECT_EQ(std::string(folder.c_str()), PathOf(".config/kestu3d"));
    EXPECT_NE(log.Console().find("Creating user config folder: " + PathOf(".config/kestu3d") + "\n"), std::string::npos);
    struct stat status;
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // The mask drops the file type bits. The remaining 0700 gives access to the owner and to
    // nobody else.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    log.Clear();
    Local().GetUserConfigPath();
    // The folder exists by now, so the second call must not report a creation again.
    EXPECT_EQ(log.Console(), "");
}

TEST_F(LocalFileSystem, DeviceFoldersComeFromTheBundleAndTheEnvironment)
{
    SetBundlePath("/bundle/Player.app");
    ScopedEnvironment data("XDG_DATA_HOME", PathOf("share"));
    ScopedEnvironment cache("XDG_CACHE_HOME", PathOf("cache"));
    ResetPlatformFolders();
    // Set again after the reset, so the expected paths do not depend on the bundle path surviving
    // it.
    SetBundlePath("/bundle/Player.app");
    EXPECT_EQ(std::string(Local().GetDataPath().c_str()), "/bundle/Player.app/Data");
    EXPECT_EQ(std::string(Local().GetManagedPath().c_str()), "/bundle/Player.app/Data/Managed");
    // The last two folders come from the environment with "kestu3d" appended, while the data and
    // managed folders above lie in the bundle.
    EXPECT_EQ(std::string(Local().GetPersistentPath().c_str()), PathOf("share/kestu3d"));
    EXPECT_EQ(std::string(Local().GetTemporaryCachePath().c_str()), PathOf("cache/kestu3d"));
    // Keeps this test's folders from being handed to later tests.
    ResetPlatformFolders();
}
}
