/*
 * Writes small archives into a temporary Data folder, mounts them on an ArchiveFileSystem and
 * checks what can be reached through it. Most tests go through two helpers that turn a whole read
 * or a listing into plain strings, with markers such as "<closed>" for failures, so one comparison
 * covers both outcome and content. The last test goes through the global file system instead, to
 * see the archive and loose files side by side.
 */
#include <algorithm>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class ArchiveFileSystemTest : public ArchiveTest
{
protected:
    // The archives are written into the mount folder itself, so the mount point and the archive's
    // own folder are the same path unless a test mounts on another name such as "archive:".
    void SetUp() override
    {
        ArchiveTest::SetUp();
        TemporaryFolder::MakeFolder(m_Folder.Join("Data"));
        m_MountPoint = m_Folder.Join("Data");
    }

    // A path ending in a slash becomes a directory: "dir/" is added as "dir" and its bytes are
    // ignored. Paths must not be empty, because back() is called on them.
    std::string WriteArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                             ArchiveWriterSettings settings = ArchiveWriterSettings())
    {
        ArchiveWriter writer(settings);
        for (const auto& [path, bytes] : files)
        {
            if (path.back() == '/')
                writer.AddDirectory(path.substr(0, path.size() - 1));
            else
                writer.AddFile(path, bytes);
        }
        const std::string path = m_Folder.Join("Data/" + name);
        // An ASSERT cannot stand here, since it returns without a value and this function returns
        // a string.
        EXPECT_TRUE(writer.WriteFile(path));
        return path;
    }

    // The whole file through the handler, "<closed>" when it does not open.
    static std::string ReadThrough(ArchiveFileSystem& system, const std::string& path)
    {
        FileEntry entry;
        CopyFilePath(entry.path, path.c_str());
        system.AttachEntry(entry);
        if (!system.Open(entry, kFileModeRead, 0))
            return "<closed>";
        std::string bytes(system.Size(entry), '\0');
        uint64_t read = 0;
        // An empty file is not read at all: read stays 0 and the result is "", which keeps it
        // apart from "<closed>" and "<failed>". A short read shows up as a shorter string, because
        // only the bytes reported as read are returned.
        const bool ok = bytes.empty() || system.Read(entry, bytes.size(), bytes.data(), &read);
        EXPECT_TRUE(system.Close(entry));
        return ok ? bytes.substr(0, read) : "<failed>";
    }

    // A refused enumeration gives the single entry "<false>", so it cannot be mistaken for a
    // listing that succeeds with no entries. Directories get a trailing slash. Nothing is sorted
    // here, so the expected lists also pin down the order Enumerate delivers.
    static std::vector<std::string> List(ArchiveFileSystem& system, const char* path, bool recursive = false, uint32_t filter = 0)
    {
        FileEntry entry;
        CopyFilePath(entry.path, path);
        dynamic_array<FileEntryInfo> list(kMemTempAlloc);
        if (!system.Enumerate(entry, list, recursive, nullptr, filter))
            return {"<false>"};
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : list)
            paths.push_back(std::string(info.path) + (info.isDirectory ? "/" : ""));
        return paths;
    }

    std::string m_MountPoint;
};

// Gives a test an attached entry to keep, so that it can look at the entry's error or reuse it
// across several calls.
FileEntry EntryOf(ArchiveFileSystem& system, const std::string& path)
{
    FileEntry entry;
    CopyFilePath(entry.path, path.c_str());
    system.AttachEntry(entry);
    return entry;
}
}

TEST_F(ArchiveFileSystemTest, APathMountsOnce)
{
    const std::string archive = WriteArchive("data.kestu3d", {{"level0", "zero"}});
    ArchiveFileSystem system((m_MountPoint + "/").c_str());
    EXPECT_EQ(std::string(system.GetMountPoint().c_str()), m_MountPoint);
    ASSERT_TRUE(system.MountArchive(archive.c_str()));
    // The second mount of the same path is refused, and the archive mounted first goes on serving
    // its files.
    EXPECT_FALSE(system.MountArchive(archive.c_str()));
    EXPECT_EQ(ReadThrough(system, "level0"), "zero");

    CapturedLog log;
    EXPECT_FALSE(system.MountArchive(m_Folder.Join("missing.kestu3d").c_str()));
    EXPECT_EQ(log.CountContaining("Unable to open archive file: "), 1u);
    EXPECT_EQ(ReadThrough(system, "level0"), "zero");
}

TEST_F(ArchiveFileSystemTest, PathsResolveUnderTheMountPointWithOneSlashDropped)
{
    const std::string archive = WriteArchive("data.kestu3d", {{"level0", "zero"}});
    ArchiveFileSystem system((m_MountPoint + "/").c_str());
    ASSERT_TRUE(system.MountArchive(archive.c_str()));
    EXPECT_EQ(ReadThrough(system, m_MountPoint + "/level0"), "zero");
    EXPECT_EQ(ReadThrough(system, "level0"), "zero");
    // One slash is dropped after the mount point, which leaves "/level0" here, and no node has
    // that path.
    EXPECT_EQ(ReadThrough(system, m_MountPoint + "//level0"), "<closed>");
    // Handles looks at the mount point alone: nothing called "anything" is in the archive.
    EXPECT_TRUE(system.Handles((m_MountPoint + "/anything").c_str()));
    EXPECT_FALSE(system.Handles("/elsewhere/level0"));
    FileEntry entry = EntryOf(system, "level0");
    EXPECT_TRUE(system.Exists(entry));
    EXPECT_EQ(system.Size(entry), 4u);
    EXPECT_STREQ(system.Name(), "Archive");
    EXPECT_EQ(std::string(system.ToAbsolute("level0").c_str()), m_MountPoint + "/level0");
}

TEST_F(ArchiveFileSystemTest, TheLastMountedArchiveWins)
{
    const std::string first = WriteArchive("first.kestu3d", {{"x.assets", "first"}, {"only-first", "1"}});
    const std::string second = WriteArchive("second.kestu3d", {{"x.assets", "second"}});
    ArchiveFileSystem system(m_MountPoint.c_str());
    ASSERT_TRUE(system.MountArchive(first.c_str()));
    ASSERT_TRUE(system.MountArchive(second.c_str(), nullptr));
    EXPECT_EQ(ReadThrough(system, "x.assets"), "second");
    // A name the later archive lacks is still found in the earlier one.
    EXPECT_EQ(ReadThrough(system, "only-first"), "1");
}

TEST_F(ArchiveFileSystemTest, ANamePrefixGoesBeforeEveryNodePath)
{
    const std::string archive = WriteArchive("bundle.kestu3d", {{"scene", "s"}});
    ArchiveFileSystem system("archive:");
    // The prefix is joined to the node path with no separator, so "scene" is reachable only as
    // "BuildPlayer-scene".
    ASSERT_TRUE(system.MountArchive(archive.c_str(), "BuildPlayer-"));
    EXPECT_EQ(ReadThrough(system, "archive:/BuildPlayer-scene"), "s");
    EXPECT_EQ(ReadThrough(system, "archive:/scene"), "<closed>");
    // Under the archive's own folder too.
    EXPECT_EQ(ReadThrough(system, m_MountPoint + "/BuildPlayer-scene"), "s");
}

TEST_F(ArchiveFileSystemTest, ListingComparesOnlyTheListedKeysLength)
{
    const std::string archive = WriteArchive(
        "data.kestu3d", {{"dir/", ""}, {"dir/a", "a"}, {"dir/sub/", ""}, {"dir/sub/b", "b"}, {"dir2/", ""}, {"dir2/a", "c"}, {"top.TMP", "t"},
                         {"b.tmp/", ""}, {"level0", "l"}});
    ArchiveFileSystem system(m_MountPoint.c_str());
    ASSERT_TRUE(system.MountArchive(archive.c_str()));
    using Paths = std::vector<std::string>;
    // Only the first three characters are compared with "dir", so "dir2/" is listed as well. Its
    // content "dir2/a" lies a level deeper and appears only in the recursive listing below. Asking
    // for "dir/" gives the same result as "dir".
    EXPECT_EQ(List(system, "dir"), (Paths{"dir/a", "dir/sub/", "dir2/"}));
    EXPECT_EQ(List(system, "dir/"), (Paths{"dir/a", "dir/sub/", "dir2/"}));
    EXPECT_EQ(List(system, "dir", true), (Paths{"dir/a", "dir/sub/", "dir/sub/b", "dir2/", "dir2/a"}));
    EXPECT_EQ(List(system, ""), (Paths{"b.tmp/", "dir/", "dir2/", "level0", "top.TMP"}));
    EXPECT_EQ(List(system, "", false, kSkipVisibleFiles), (Paths{"b.tmp/", "dir/", "dir2/"}));
    // "top.TMP" counts as temporary despite its capitals, while "b.tmp/" stays because the filter
    // leaves directories alone.
    EXPECT_EQ(List(system, "", false, kSkipTemporaryFiles), (Paths{"b.tmp/", "dir/", "dir2/", "level0"}));
    EXPECT_EQ(List(system, "nothing"), (Paths{"<false>"}));
    // An absolute path lists full paths.
    EXPECT_EQ(List(system, (m_MountPoint + "/dir/sub").c_str()), (Paths{m_MountPoint + "/dir/sub/b"}));

    FileEntry directory = EntryOf(system, "dir/sub");
    EXPECT_TRUE(system.IsDir(directory));
    core::string parent;
    EXPECT_TRUE(system.Parent(directory, parent));
    EXPECT_EQ(std::string(parent.c_str()), "dir");
    FileEntry file = EntryOf(system, "level0");
    EXPECT_FALSE(system.IsDir(file));
}

TEST_F(ArchiveFileSystemTest, EverythingButReadingFails)
{
    const std::string archive = WriteArchive("data.kestu3d", {{"level0", "zero"}});
    ArchiveFileSystem system(m_MountPoint.c_str());
    ASSERT_TRUE(system.MountArchive(archive.c_str()));
    FileEntry entry = EntryOf(system, "level0");
    for (FileOpenMode mode : {kFileModeWrite, kFileModeReadWrite, kFileModeAppend})
        EXPECT_FALSE(system.Open(entry, mode, 0));
    // Refused opens for writing leave the entry's error untouched, and since none of them opened
    // it, the Close that follows fails.
    EXPECT_EQ(entry.error, kFileErrorNone);
    EXPECT_FALSE(system.Close(entry));
    EXPECT_FALSE(system.SetLength(entry, 1));
    EXPECT_FALSE(system.Delete(entry, true));
    EXPECT_FALSE(system.MakeDirectory(entry));
    EXPECT_FALSE(system.CreateEmptyFile(entry));
    EXPECT_FALSE(system.Lock(entry, kFileLockShared));
    EXPECT_TRUE(system.LastModified(entry).IsZero());
    FileEntry other = EntryOf(system, "moved");
    EXPECT_FALSE(system.Move(entry, other));
    // By now the refused calls have left their error in the entry, unlike the opens above.
    EXPECT_EQ(entry.error, kFileErrorNotSupported);
    EXPECT_FALSE(system.Copy(entry, other));
    EXPECT_FALSE(system.ReservedOperation(other));
    EXPECT_EQ(other.error, kFileErrorNotSupported);
    EXPECT_TRUE(system.ReservedRecord(entry).IsZero());
    EXPECT_EQ(ReadThrough(system, "level0"), "zero");

    // The entry still carries that error, yet it opens for reading. Write is refused even on an
    // open entry, and Close then succeeds.
    ASSERT_TRUE(system.Open(entry, kFileModeRead, 0));
    uint64_t written = 0;
    EXPECT_FALSE(system.Write(entry, 1, "x", &written));
    EXPECT_TRUE(system.Close(entry));
}

TEST_F(ArchiveFileSystemTest, AWebStreamArchiveMountsWithNoVisibleFiles)
{
    const std::string archive = WriteArchive("web.kestu3d", {{"level0", "zero"}}, StreamForm(ArchiveWriterForm::WebStream, 3));
    ArchiveFileSystem system(m_MountPoint.c_str());
    ASSERT_TRUE(system.MountArchive(archive.c_str()));
    // The node list of a web stream becomes known only once its data is read, and mounting does
    // not read it. The listing therefore succeeds but is empty, and level0 cannot be opened.
    EXPECT_EQ(List(system, ""), std::vector<std::string>{});
    EXPECT_EQ(ReadThrough(system, "level0"), "<closed>");
}

TEST_F(ArchiveFileSystemTest, ThePlayerDataArchiveIsAskedBeforeTheLocalFiles)
{
    TemporaryFolder::WriteFile(m_Folder.Join("Data/level0"), "loose");
    TemporaryFolder::WriteFile(m_Folder.Join("Data/loose-only"), "local");
    WriteArchive("data.kestu3d", {{"level0", "packed"}, {"globalgamemanagers", "managers"}});
    ASSERT_TRUE(GetFileSystem().InstallPlayerDataArchive(m_MountPoint.c_str(), (m_MountPoint + "/data.kestu3d").c_str()));
    EXPECT_TRUE(FileExists((m_MountPoint + "/globalgamemanagers").c_str()));
    // The length tells the two files apart: "packed" has 6 bytes, the loose file of the same name
    // only 5. A name the archive lacks, such as loose-only, falls through to the local files.
    EXPECT_EQ(GetFileLength((m_MountPoint + "/level0").c_str()), 6u);
    core::string text;
    ASSERT_TRUE(ReadWholeFile(text, (m_MountPoint + "/level0").c_str()));
    EXPECT_EQ(std::string(text.c_str()), "packed");
    ASSERT_TRUE(ReadWholeFile(text, (m_MountPoint + "/loose-only").c_str()));
    EXPECT_EQ(std::string(text.c_str()), "local");
}
