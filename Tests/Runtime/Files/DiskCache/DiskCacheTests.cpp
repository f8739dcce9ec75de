/*
 * Checks the disk cache from its info files up to the registry, against real folders in a
 * temporary home. The fixture points the data folder at that home, so `GetCacheRoot` and
 * `CleanTempFolder` work inside it. Tests lay out item folders, let a `DiskCache` index them or
 * add entries by hand, and then compare the folders left on disk with the byte counts the cache
 * reports. Locks matter twice: a locked file keeps an item from eviction and a staging element
 * from cleaning.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/DiskCache/CacheRegistry.h"
#include "Runtime/Files/DiskCache/DiskCache.h"
#include "Runtime/Files/DiskCache/DiskCacheInfo.h"
#include "Runtime/Files/DiskCache/DiskCacheLimits.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Local/PlatformFolders.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Holds an exclusive lock on a file as another holder would.
class HeldLock
{
public:
    // `flock` ties the lock to this open file description, so an attempt through another
    // descriptor conflicts even within the same process. A read-only descriptor is enough for an
    // exclusive lock. If the open fails, `flock` gets -1 and the expectation reports it.
    explicit HeldLock(const std::string& path) : descriptor(open(path.c_str(), O_RDONLY)) { EXPECT_EQ(flock(descriptor, LOCK_EX), 0); }
    // Closing the one descriptor also drops the lock, so the lock lasts exactly as long as the
    // object. A copy would close the same descriptor twice, hence the deleted copy operations.
    ~HeldLock() { close(descriptor); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int descriptor;
};

// In seconds, the unit of the access times and of `DiskCacheNow`.
constexpr int64_t kDay = 24 * 60 * 60;

class DiskCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable has to be in place before the reset, so that the folders looked up
        // afterwards come from the temporary home and match `m_Root`.
        setenv("XDG_DATA_HOME", m_Home.Path().c_str(), 1);
        ResetPlatformFolders();
        CreateFileSystem();
        SetCurrentDirectory(m_Home.Path().c_str());
        m_Root = m_Home.Join("kestu3d/KestuCache");
        m_Shared = m_Root + "/Shared";
        std::filesystem::create_directories(m_Shared);
    }
    void TearDown() override
    {
        DestroyFileSystem();
        ResetPlatformFolders();
        unsetenv("XDG_DATA_HOME");
    }

    // An item folder under the shared cache holding one file of size bytes.
    std::string MakeItem(const std::string& name, size_t size)
    {
        const std::string folder = m_Shared + "/" + name;
        // Creates parent folders too, so a name such as "nested/recent" gives an item below the
        // top level of the cache.
        std::filesystem::create_directories(folder);
        TemporaryFolder::WriteFile(folder + "/data", std::string(size, 'd'));
        return folder;
    }

    // Name, path and limit are set here, before the caller starts the index read. The caller owns
    // the cache and gives it up with `Release`.
    DiskCache* MakeCache(uint64_t maximumSize)
    {
        DiskCache* cache = KESTU_NEW(DiskCache, kMemDefault)();
        cache->SetName("Shared");
        cache->SetPath(core::string(m_Shared.c_str()));
        cache->SetMaximumSize(maximumSize);
        return cache;
    }

    static void WaitForIndex(DiskCache& cache)
    {
        // Polls for up to 5000 pauses of 2 ms, about ten seconds, so a read that does not finish
        // fails the test and does not hang it.
        for (int i = 0; i < 5000 && !cache.IsIndexReady(); ++i)
            Thread::Sleep(0.002);
        ASSERT_TRUE(cache.IsIndexReady());
    }

    TemporaryFolder m_Home;
    std::string m_Root;
    std::string m_Shared;
};

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}
}

TEST_F(DiskCacheTest, TheIndexReadDropsItemsUnusedForMoreThan150Days)
{
    // The four items cover one past the limit (151 days), one just inside it (149 days), one whose
    // info file says time 0, and one with no info file. Time 0 means unknown here, not 1970, or
    // "zero" would be dropped as well.
    const std::string old = MakeItem("old", 10);
    const std::string recent = MakeItem("nested/recent", 20);
    const std::string zero = MakeItem("zero", 5);
    const std::string bare = MakeItem("bare", 7);
    ASSERT_NE(WriteItemInfo(old.c_str(), {}, static_cast<int32_t>(DiskCacheNow() - 151 * kDay)), 0);
    ASSERT_NE(WriteItemInfo(recent.c_str(), {core::string("data")}, static_cast<int32_t>(DiskCacheNow() - 149 * kDay)), 0);
    ASSERT_NE(WriteItemInfo(zero.c_str(), {}, 0), 0);

    DiskCache* cache = MakeCache(kDiskCacheUnlimitedSize);
    // With true the read is followed by a wait; the tests that pass false use the cache straight
    // away.
    ASSERT_TRUE(cache->StartIndexRead(true));
    WaitForIndex(*cache);
    EXPECT_FALSE(Exists(old));
    const std::vector<DiskCacheEntry> entries = cache->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Oldest first: the two without a time, then the recent one.
    EXPECT_EQ(entries[0].lastAccess, 0);
    EXPECT_EQ(entries[1].lastAccess, 0);
    EXPECT_EQ(std::string(entries[2].path.c_str()), recent);
    // An item's size includes its info file. With a ten-digit time, "recent" has an info file of 3
    // + 11 + 2 + 5 = 21 bytes, so it counts as 20 + 21 = 41. "bare" has no info file and adds just
    // its 7 bytes below.
    const uint64_t recentSize = 20 + std::filesystem::file_size(recent + "/__info");
    const uint64_t zeroSize = 5 + std::filesystem::file_size(zero + "/__info");
    EXPECT_EQ(entries[2].size, recentSize);
    EXPECT_EQ(cache->GetBytesUsed(), recentSize + zeroSize + 7);

    // The cache info file: expiration time, 1, the oldest item's time.
    int64_t expiration = 0, oldest = -5;
    ASSERT_TRUE(ReadCacheInfo(m_Shared.c_str(), &expiration, &oldest));
    EXPECT_EQ(expiration, cache->GetExpirationTime());
    // Allows five seconds between the moment the cache took the time and this call.
    EXPECT_GE(expiration, DiskCacheNow() + kDiskCacheExpirationDelaySeconds - 5);
    // Two items without a time make 0 the oldest. Starting from -5 proves that the 0 was read from
    // the file.
    EXPECT_EQ(oldest, 0);
    cache->Release();
}

TEST_F(DiskCacheTest, EnsureSpaceDeletesTheOldestUnlockedItemsUntilEnoughIsFree)
{
    for (bool firstLocked : {false, true})
    {
        SCOPED_TRACE(firstLocked ? "oldest locked" : "none locked");
        DiskCache* cache = MakeCache(100);
        // The folder is still empty at this point, so the entries come from the `AddEntry` calls
        // below and not from the read.
        ASSERT_TRUE(cache->StartIndexRead(false));
        std::vector<std::string> items;
        for (int i = 1; i <= 3; ++i)
        {
            items.push_back(MakeItem("item" + std::to_string(i), 30));
            cache->AddEntry(items.back().c_str(), 30);
        }
        // Given in the wrong order: the times decide.
        cache->TouchEntry(items[2].c_str(), 3);
        cache->TouchEntry(items[0].c_str(), 1);
        cache->TouchEntry(items[1].c_str(), 2);
        // Touching an unknown path must not add it. Had it been added with time 0, there would be
        // four entries and the first would be older than 1.
        cache->TouchEntry("not/indexed", 0);
        EXPECT_EQ(cache->GetEntries().size(), 3u);
        EXPECT_EQ(cache->GetEntries()[0].lastAccess, 1);
        {
            // A lock on a file inside the folder protects the whole item. The block ends the lock
            // right after the call, so the later `EnsureSpace` calls run without it.
            std::unique_ptr<HeldLock> lock = firstLocked ? std::make_unique<HeldLock>(items[0] + "/data") : nullptr;
            // The items use 90 of 100 bytes and 50 are wanted, so usage has to fall to 50 or less.
            // Deleting one leaves 60, deleting two leaves 30. With the oldest locked, the second
            // and third go in its place.
            EXPECT_TRUE(cache->EnsureSpace(50));
        }
        EXPECT_EQ(Exists(items[0]), firstLocked);
        EXPECT_FALSE(Exists(items[1]));
        EXPECT_EQ(Exists(items[2]), !firstLocked);
        EXPECT_EQ(cache->GetBytesUsed(), 30u);
        // 30 used plus 70 wanted is exactly the limit of 100, which still fits without a deletion.
        EXPECT_TRUE(cache->EnsureSpace(70));
        // One byte more no longer fits beside the survivor. Either a refusal or a deletion of that
        // item passes; success with the item still present does not.
        EXPECT_FALSE(cache->EnsureSpace(71) && Exists(items[firstLocked ? 0 : 2]));
        // Empties the shared folder so that the second round starts with no items from the first.
        std::filesystem::remove_all(m_Shared);
        std::filesystem::create_directories(m_Shared);
        cache->Release();
    }
}

TEST_F(DiskCacheTest, SizesOfTwoGigabytesAndMoreStayPositive)
{
    DiskCache* cache = MakeCache(kDiskCacheUnlimitedSize);
    cache->StartIndexRead(false);
    // The index takes the size it is given, not the one byte on disk. 3 << 30 is 3221225472, above
    // the signed 32-bit maximum of 2147483647, and would turn negative in such an integer.
    cache->AddEntry(MakeItem("huge", 1).c_str(), 3ull << 30);
    EXPECT_EQ(cache->GetBytesUsed(), 3ull << 30);
    EXPECT_TRUE(cache->EnsureSpace(1ull << 40));
    cache->Release();
}

TEST_F(DiskCacheTest, TheStagingFolderKeepsOnlyElementsHoldingALockedLockFile)
{
    const std::string staging = m_Root + "/Temp";
    // One element has a lock file that gets locked, one has a lock file nobody holds, one is a
    // folder without a lock file and one is a plain file. The mere presence of "__lock" therefore
    // does not save an element.
    std::filesystem::create_directories(staging + "/held");
    std::filesystem::create_directories(staging + "/released");
    std::filesystem::create_directories(staging + "/plain");
    TemporaryFolder::WriteFile(staging + "/held/__lock", "");
    TemporaryFolder::WriteFile(staging + "/released/__lock", "");
    TemporaryFolder::WriteFile(staging + "/loose", "x");
    {
        HeldLock lock(staging + "/held/__lock");
        CleanTempFolder();
    }
    EXPECT_TRUE(Exists(staging + "/held"));
    EXPECT_FALSE(Exists(staging + "/released"));
    EXPECT_FALSE(Exists(staging + "/plain"));
    EXPECT_FALSE(Exists(staging + "/loose"));
}

TEST_F(DiskCacheTest, InfoFilesAreReadLineByLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool accepted;
        // The value expected in the output even when the file is refused, as the reader fills its
        // outputs while it goes.
        int32_t time;
        std::vector<std::string> names;
    };
    // An accepted file has a negative first line, then the time, the count and at least that many
    // names. In the first case reading stops at the "1", so the time stays 0 although the next
    // line is 5. In the second, time 5 and both names are delivered although the result is false.
    // The count of 2000000000 must yield the one name present, so it says nothing about how many
    // names to expect in memory.
    const Case items[] = {
        {"a first line that is not negative", "1\n5\n0\n", false, 0, {}},
        {"fewer names than the count", "-1\n5\n3\na\nb\n", false, 5, {"a", "b"}},
        {"more names than the count", "-1\n5\n3\na\nb\nc\nd\n", true, 5, {"a", "b", "c"}},
        {"blank lines do not count", "-1\n\n7\n\n1\n\nname\n", true, 7, {"name"}},
        {"no count", "-1\n5\n", false, 5, {}},
        {"a count of zero", "-1\n5\n0\n", true, 5, {}},
        {"a negative count", "-1\n5\n-4\n", true, 5, {}},
        {"a count beyond any file", "-1\n5\n2000000000\nonly\n", false, 5, {"only"}},
    };
    const std::string folder = m_Shared + "/info";
    std::filesystem::create_directories(folder);
    for (const Case& c : items)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolder::WriteFile(folder + "/__info", c.text);
        // Fresh outputs for each case, since a refused file may leave them untouched.
        int32_t time = 0;
        std::vector<core::string> names;
        EXPECT_EQ(ReadItemInfo(folder.c_str(), &time, &names), c.accepted);
        EXPECT_EQ(time, c.time);
        std::vector<std::string> got;
        for (const core::string& name : names)
            got.emplace_back(name.c_str());
        EXPECT_EQ(got, c.names);
    }

    int64_t expiration = 0, oldest = 0;
    // The expiration time may stand alone. If more follows, the second line must be 1 and a third
    // must be there, which is why "0" and a lone "1" are refused below.
    TemporaryFolder::WriteFile(m_Shared + "/__info", "12345\n");
    EXPECT_TRUE(ReadCacheInfo(m_Shared.c_str(), &expiration, &oldest));
    EXPECT_EQ(expiration, 12345);
    TemporaryFolder::WriteFile(m_Shared + "/__info", "12345\n0\n99\n");
    EXPECT_FALSE(ReadCacheInfo(m_Shared.c_str(), &expiration, &oldest));
    TemporaryFolder::WriteFile(m_Shared + "/__info", "12345\n1\n");
    EXPECT_FALSE(ReadCacheInfo(m_Shared.c_str(), &expiration, &oldest));
    TemporaryFolder::WriteFile(m_Shared + "/__info", "");
    EXPECT_FALSE(ReadCacheInfo(m_Shared.c_str(), &expiration, &oldest));

    // A cache whose info file holds only the expiration time keeps it.
    TemporaryFolder::WriteFile(m_Shared + "/__info", "777\n");
    DiskCache* cache = MakeCache(100);
    cache->StartIndexRead(false);
    // 777 lies long in the past, yet it is taken from the file and not replaced by a newly
    // computed time.
    EXPECT_EQ(cache->GetExpirationTime(), 777);
    cache->Release();
}

TEST_F(DiskCacheTest, ItemInfoFilesAreWrittenAsTheReaderExpects)
{
    const std::string folder = MakeItem("written", 1);
    const int32_t length = WriteItemInfo(folder.c_str(), {core::string("a.bin"), core::string("sub/b.bin")}, 1234);
    EXPECT_EQ(TemporaryFolder::ReadFile(folder + "/__info"), "-1\n1234\n2\na.bin\nsub/b.bin\n");
    // The result is the number of bytes written: 3 + 5 + 2 + 6 + 10 = 26, line ends included.
    EXPECT_EQ(length, 26);
    // Zero stands for failure. The missing folder is not created for the file.
    EXPECT_EQ(WriteItemInfo(m_Home.Join("missing/folder").c_str(), {}, 1), 0);
}

TEST_F(DiskCacheTest, TheRegistryServesTheSharedCacheUnderTheLibraryFolder)
{
    EXPECT_EQ(std::string(GetCacheRoot().c_str()), m_Root);
    // An empty name gives the root itself; the flag set to true in the next call creates the
    // folder.
    EXPECT_EQ(std::string(GetCacheFolder("", false).c_str()), m_Root);
    EXPECT_EQ(std::string(GetCacheFolder("Made", true).c_str()), m_Root + "/Made");
    EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/Made"));

    CacheRegistry registry;
    registry.Initialize();
    DiskCache* cache = registry.GetActiveCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(std::string(cache->GetName().c_str()), "Shared");
    EXPECT_EQ(std::string(cache->GetPath().c_str()), m_Shared);
    EXPECT_EQ(cache->GetMaximumSize(), kDiskCacheUnlimitedSize);
    EXPECT_EQ(std::string(cache->GetItemPath("0123abcd", true).c_str()), m_Shared + "/0123abcd");
    // Lets the read started by the registry finish before more caches are added.
    WaitForIndex(*cache);
    ASSERT_TRUE(registry.AddCache("Second", 10));
    // A newly added cache becomes the active one, while the first stays valid and keeps its
    // smaller ID.
    EXPECT_EQ(std::string(registry.GetActiveCache()->GetName().c_str()), "Second");
    EXPECT_GT(registry.GetActiveCache()->GetID(), cache->GetID());
    // `cache` must not be used after this call.
    registry.ClearCaches();
    EXPECT_EQ(registry.GetActiveCache(), nullptr);
}
