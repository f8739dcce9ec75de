/*
 * Runs an asset catalog handler that serves named assets as read-only files under the "res:"
 * prefix. The fixture fills the catalog, and EntryOf builds entries that the tests pass straight
 * to the handler; the last test also goes through the mounted file-system root. Catalog contents
 * and the class-available flag live outside the fixture, so they are set before a test's calls and
 * put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Foundation/NSDataAsset.h"
#include "Runtime/Files/AssetCatalog/AssetCatalogFileSystemHandler.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The length matters: sizes, end positions and short reads below are worked out from 120 bytes.
const std::string kLogo(120, 'L');

class AssetCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        SetAssetCatalogContents({{"icons/logo", kLogo}, {"empty", ""}});
    }
    void TearDown() override
    {
        // This state outlasts the fixture object. Without the reset, a test that switched the
        // class off would make lookups fail in the tests after it.
        SetAssetCatalogContents({});
        SetNSDataAssetClassAvailable(true);
        DestroyFileSystem();
    }

    // Attaching the entry by hand stands in for the lookup through the root, so a test can call
    // the handler without mounting it.
    FileEntry EntryOf(const char* path)
    {
        FileEntry entry;
        CopyFilePath(entry.path, path);
        handler.AttachEntry(entry);
        return entry;
    }

    AssetCatalogFileSystemHandler handler{"res:"};
};
}

TEST_F(AssetCatalogTest, OneOrMoreSlashesAfterThePrefixNameTheSameAsset)
{
    EXPECT_STREQ(handler.AssetName("res:icons/logo"), "icons/logo");
    EXPECT_STREQ(handler.AssetName("res://icons/logo"), "icons/logo");
    // A path shorter than the four-character prefix yields an empty name instead of a pointer past
    // its end.
    EXPECT_STREQ(handler.AssetName("re"), "");
    for (const char* path : {"res:icons/logo", "res://icons/logo"})
    {
        FileEntry entry = EntryOf(path);
        EXPECT_TRUE(handler.Exists(entry)) << path;
        EXPECT_EQ(handler.Size(entry), 120u) << path;
    }
    FileEntry missing = EntryOf("res:icons/other");
    EXPECT_FALSE(handler.Exists(missing));
    EXPECT_EQ(handler.Size(missing), 0u);
    // Opening a missing asset leaves the entry's error at none, so a caller has to go by the
    // return value.
    EXPECT_FALSE(handler.Open(missing, kFileModeRead, 0));
    EXPECT_EQ(missing.error, kFileErrorNone);
    EXPECT_TRUE(handler.Handles("res:x"));
    // The prefix counts only at the very start of the path; a leading slash is enough to miss it.
    EXPECT_FALSE(handler.Handles("/res:x"));
    EXPECT_STREQ(handler.Name(), "AssetCatalog");
}

TEST_F(AssetCatalogTest, ReadsStopAtTheEndAndSeeksStayInside)
{
    FileEntry entry = EntryOf("res:icons/logo");
    EXPECT_FALSE(handler.Open(entry, kFileModeWrite, 0));
    // The refused write open leaves nothing open, so closing fails too.
    EXPECT_FALSE(handler.Close(entry));
    ASSERT_TRUE(handler.Open(entry, kFileModeRead, 0));
    char buffer[100];
    uint64_t read = 0;
    // Only 120 - 90 = 30 bytes remain, and a short read still succeeds. It also moves the position
    // to 120, which is why the next Read gets 0 bytes.
    ASSERT_TRUE(handler.ReadAt(entry, 90, 100, buffer, &read));
    EXPECT_EQ(read, 30u);
    EXPECT_EQ(handler.Position(entry), 120u);
    EXPECT_EQ(std::string(buffer, 30), kLogo.substr(90));
    ASSERT_TRUE(handler.Read(entry, 10, buffer, &read));
    EXPECT_EQ(read, 0u);
    // An offset past the end is a successful read of nothing, not an error.
    EXPECT_TRUE(handler.ReadAt(entry, 500, 10, buffer, &read));
    EXPECT_EQ(read, 0u);

    // An end seek counts backwards from the size: 120 - 20 = 100.
    EXPECT_TRUE(handler.Seek(entry, 20, kFileSeekEnd));
    EXPECT_EQ(handler.Position(entry), 100u);
    // 100 + 30 = 130 lies past the end, so the seek is refused and the position stays. The next
    // one, 100 + 20 = 120, is allowed because the end itself is a valid position.
    EXPECT_FALSE(handler.Seek(entry, 30, kFileSeekCurrent));
    EXPECT_EQ(handler.Position(entry), 100u);
    EXPECT_TRUE(handler.Seek(entry, 20, kFileSeekCurrent));
    EXPECT_EQ(handler.Position(entry), 120u);
    // With an origin of 0 the offset of 7 has no effect; the seek succeeds and lands on 0.
    EXPECT_TRUE(handler.Seek(entry, 7, static_cast<FileSeekOrigin>(0)));
    EXPECT_EQ(handler.Position(entry), 0u);
    EXPECT_EQ(handler.Size(entry), 120u);
    uint64_t written = 0;
    EXPECT_FALSE(handler.Write(entry, 1, "x", &written));
    EXPECT_TRUE(handler.Close(entry));
    EXPECT_EQ(entry.handle, nullptr);
    // Close cleared the handle, so reading needs a new Open.
    EXPECT_FALSE(handler.ReadAt(entry, 0, 1, buffer, &read));
}

TEST_F(AssetCatalogTest, ManagementOperationsFail)
{
    FileEntry entry = EntryOf("res:icons/logo");
    FileEntry other = EntryOf("res:copy");
    EXPECT_TRUE(handler.Lock(entry, kFileLockExclusive));
    EXPECT_FALSE(handler.Delete(entry, false));
    // Lock and DeleteRecursive report success without acting on the asset, as the Exists check
    // after them shows; plain Delete reports failure.
    EXPECT_TRUE(handler.DeleteRecursive(entry));
    EXPECT_TRUE(handler.Exists(entry));
    EXPECT_FALSE(handler.IsDir(entry));
    dynamic_array<FileEntryInfo> list(kMemTempAlloc);
    EXPECT_FALSE(handler.Enumerate(entry, list, true, nullptr, 0));
    EXPECT_TRUE(list.empty());
    // Lambdas without captures convert to plain function pointers, so calls with one or two
    // entries fit one table.
    struct Case
    {
        const char* name;
        bool (*call)(AssetCatalogFileSystemHandler&, FileEntry&, FileEntry&);
    };
    const Case notSupported[] = {
        {"IsSymLink", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry&) { return h.IsSymLink(e); }},
        {"IsLocked", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry&) { return h.IsLocked(e); }},
        {"RealPath", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry& o) { return h.RealPath(e, o); }},
        {"Copy", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry& o) { return h.Copy(e, o); }},
        {"Move", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry& o) { return h.Move(e, o); }},
        {"Touch", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry&) { return h.Touch(e); }},
        {"ReservedOperation", [](AssetCatalogFileSystemHandler& h, FileEntry& e, FileEntry&) { return h.ReservedOperation(e); }},
    };
    for (const Case& c : notSupported)
    {
        // Cleared before each call, so a code left by the previous case can't satisfy the check.
        entry.error = kFileErrorNone;
        EXPECT_FALSE(c.call(handler, entry, other)) << c.name;
        EXPECT_EQ(entry.error, kFileErrorNotSupported) << c.name;
    }
    entry.error = kFileErrorNone;
    // The result is a time, not a bool, so failure shows as a zero time plus the error code.
    EXPECT_TRUE(handler.LastModified(entry).IsZero());
    EXPECT_EQ(entry.error, kFileErrorNotSupported);
}

TEST_F(AssetCatalogTest, WithoutTheClassEveryLookupSaysSoAndFails)
{
    SetNSDataAssetClassAvailable(false);
    CapturedLog log;
    FileEntry entry = EntryOf("res://icons/logo");
    EXPECT_FALSE(handler.Exists(entry));
    EXPECT_EQ(handler.Size(entry), 0u);
    EXPECT_FALSE(handler.Open(entry, kFileModeRead, 0));
    const std::string line = "Asset catalog file system is since iOS9 (path: \"icons/logo\")";
    // Exists, Size and Open each log the line once, with the asset name after the prefix and
    // slashes are removed.
    EXPECT_EQ(log.Console(), line + line + line);
}

TEST_F(AssetCatalogTest, AFolderCatalogKeepsNamesInsideItsFolder)
{
    TemporaryFolder bundle;
    TemporaryFolder::MakeFolder(bundle.Join("AssetCatalog"));
    TemporaryFolder::MakeFolder(bundle.Join("AssetCatalog/icons"));
    TemporaryFolder::WriteFile(bundle.Join("AssetCatalog/icons/logo"), "folder logo");
    // This file really exists beside the catalog folder, so a handler that followed ".." would
    // find it and fail the test.
    TemporaryFolder::WriteFile(bundle.Join("secret"), "outside");
    SetAssetCatalogFolder(bundle.Join("AssetCatalog"));
    // Besides the climbing paths, a "." segment is refused even though it would lead to a real
    // file, and so are a folder and an empty name.
    for (const char* outside : {"res:../secret", "res:icons/../../secret", "res:icons/./logo", "res:icons", "res:"})
    {
        FileEntry entry = EntryOf(outside);
        EXPECT_FALSE(handler.Exists(entry)) << outside;
    }
    // Through the root, once mounted.
    ASSERT_TRUE(GetFileSystem().MountHandler(&handler));
    core::string text;
    ASSERT_TRUE(ReadWholeFile(text, "res:icons/logo"));
    EXPECT_EQ(std::string(text.c_str()), "folder logo");
    EXPECT_TRUE(FileExists("res://icons/logo"));
    // The root refers to a handler owned by the fixture, so it is unmounted while that object is
    // still alive.
    EXPECT_TRUE(GetFileSystem().UnmountHandler(&handler));
}
