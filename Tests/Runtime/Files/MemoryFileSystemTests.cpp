/*
 * Exercises the in-memory file system at three levels: raw data objects, a MemoryFile over such
 * data, and whole paths opened through FileAccessor and FileEntry. The fixture mounts the handler
 * around each path test and offers helpers that write, read back and list entries, so expectations
 * can be stated as plain strings. The tests on data objects need no mounted handler; they create
 * each object with KESTU_NEW and give it up with Release. Listings are compared element by
 * element, so they also pin down the order of enumeration.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/MemoryFileData.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"
#include "Tests/Runtime/Files/FileSystemFixture.h"

namespace
{
// The root's memory file system, mounted so that "mem:/" entries reach it.
class MemoryFiles : public FileSystemFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the file system used on the next lines comes from
        // it.
        FileSystemFixture::SetUp();
        memory = &GetFileSystem().GetMemoryFileSystem();
        GetFileSystem().MountHandler(memory);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the handler is unmounted while the base fixture is still up.
        GetFileSystem().UnmountHandler(memory);
        FileSystemFixture::TearDown();
    }

    // True only if opening, writing and closing succeed in that order and the byte count matches,
    // so a short write counts as a failure. Empty contents pass, since zero written equals zero
    // requested.
    bool WriteFile(const char* path, const std::string& contents)
    {
        FileAccessor accessor;
        uint64_t written = 0;
        return accessor.Open(path, kFileModeWrite) && accessor.Write(contents.size(), contents.data(), &written) &&
               accessor.Close() && written == contents.size();
    }
    // Returns "<closed>" when the open fails, which keeps a missing or locked file distinct from
    // an empty one.
    std::string ReadFile(const char* path)
    {
        FileAccessor accessor;
        if (!accessor.Open(path, kFileModeRead))
            return "<closed>";
        std::string contents(accessor.Size(), '\0');
        uint64_t bytesRead = 0;
        // An empty file skips the read; bytesRead stays 0 and substr then yields an empty string.
        if (!contents.empty())
            accessor.ReadAt(0, contents.size(), contents.data(), &bytesRead);
        return contents.substr(0, bytesRead);
    }
    // Enumerate's result is not looked at, so a missing directory simply gives an empty vector.
    // The paths are copied out because the listing ends with this call.
    std::vector<std::string> List(const char* path, bool recursive, uint32_t filter = kEnumerateEverything)
    {
        dynamic_array<FileEntryInfo> listing(kMemTempAlloc);
        FileEntry entry(path);
        memory->Enumerate(entry, listing, recursive, nullptr, filter);
        std::vector<std::string> names;
        for (const FileEntryInfo& info : listing)
            names.push_back(info.path);
        return names;
    }

    // Borrowed from the file system, never deleted here; set in SetUp before a test body runs.
    MemoryFileSystem* memory = nullptr;
};

TEST_F(MemoryFiles, PathsIgnoreCase)
{
    ASSERT_TRUE(WriteFile("mem:/Folder/File.txt", "hello"));
    EXPECT_EQ(ReadFile("mem:/folder/FILE.TXT"), "hello");
    EXPECT_EQ(std::string(memory->MakeKey("mem:/Folder/File.txt").c_str()), "folder/file.txt");
    // The root test is case-sensitive: this path keeps its prefix in the key.
    EXPECT_EQ(std::string(memory->MakeKey("MEM:/folder/file.txt").c_str()), "mem:/folder/file.txt");
    // Both the doubled slash after the prefix and the trailing slash drop out of the key.
    EXPECT_EQ(std::string(memory->MakeKey("mem://dir/").c_str()), "dir");
    // Listings show the path in the letter case it was made with.
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Folder/File.txt"}));
}

TEST(MemoryFileData, MultiBlockWritesAllocateOnlyTheBlocksTheyTouch)
{
    MultiBlocksMemoryFileData* data = KESTU_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192);
    // With 8192-byte blocks, offset 20000 lies 3616 bytes into block 2, which starts at 16384. The
    // size becomes 20000 + 10, and 20010 bytes span three blocks, the first two of which stay
    // unallocated.
    EXPECT_EQ(data->Write(20000, 10, "0123456789"), 10u);
    EXPECT_EQ(data->Size(), 20010u);
    ASSERT_EQ(data->GetBlockCount(), 3u);
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_FALSE(data->IsBlockAllocated(1));
    EXPECT_TRUE(data->IsBlockAllocated(2));
    // Prefilled with 0xEE so that the zeros must come from Read: unallocated blocks read as zeros
    // and still count towards the bytes read.
    std::vector<uint8_t> head(16384, 0xEE);
    EXPECT_EQ(data->Read(0, head.size(), head.data()), head.size());
    EXPECT_EQ(std::count(head.begin(), head.end(), 0), 16384);
    // Bytes before the write inside block 2 are zero, never old heap contents.
    uint8_t gap[4] = {1, 1, 1, 1};
    data->Read(16384, 4, gap);
    EXPECT_EQ(gap[0] | gap[1] | gap[2] | gap[3], 0);
    data->Release();
}

TEST(MemoryFileData, ShrinkThenGrowReadsZerosPastTheOldEnd)
{
    MultiBlocksMemoryFileData* data = KESTU_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192);
    data->Write(0, 10, "ABCDEFGHIJ");
    // Cutting to 4 bytes and growing back to 10 stays within one block, yet "EFGHIJ" must not
    // reappear.
    data->Resize(4);
    data->Resize(10);
    char bytes[10];
    data->Read(0, 10, bytes);
    EXPECT_EQ(std::string(bytes, 10), std::string("ABCD") + std::string(6, '\0'));
    data->Release();

    SingleBlockMemoryFileData* single = KESTU_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 0, true);
    // Writing 2 bytes at offset 8 of an empty buffer grows it to 10 bytes, and the skipped bytes 0
    // to 7 must read as zeros.
    single->Write(8, 2, "xy");
    char grown[10];
    single->Read(0, 10, grown);
    EXPECT_EQ(std::string(grown, 10), std::string(8, '\0') + "xy");
    single->Resize(16);
    char tail[6] = {1, 1, 1, 1, 1, 1};
    single->Read(10, 6, tail);
    EXPECT_EQ(std::string(tail, 6), std::string(6, '\0'));
    single->Release();
}

TEST(MemoryFileData, LentBuffersDoNotGrow)
{
    char foreign[100] = {};
    // With false as the last argument the buffer keeps its 100 bytes. A write of 50 at offset 80
    // stores 20, and one at offset 100 stores none; the return value tells the caller how much
    // fitted.
    SingleBlockMemoryFileData* data = KESTU_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, foreign, sizeof(foreign), false);
    const std::string fifty(50, 'z');
    EXPECT_EQ(data->Write(80, 50, fifty.data()), 20u);
    EXPECT_EQ(data->Write(100, 50, fifty.data()), 0u);
    EXPECT_EQ(foreign[99], 'z');
    void* contents = nullptr;
    EXPECT_TRUE(data->Lock(contents));
    // Lock hands out the caller's own array here, not a copy of it.
    EXPECT_EQ(contents, foreign);
    data->Unlock(contents);
    data->Release();
}

TEST(MemoryFileData, LockGivesOneContiguousRun)
{
    // The text has 28 characters, so it fills one 16-byte block and 12 bytes of a second. Lock
    // must still present it as one run.
    MultiBlocksMemoryFileData* data = KESTU_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16);
    const std::string text = "a text longer than one block";
    data->Write(0, text.size(), text.data());
    void* contents = nullptr;
    ASSERT_TRUE(data->Lock(contents));
    EXPECT_EQ(std::string(static_cast<char*>(contents), text.size()), text);
    data->Unlock(contents);
    data->Release();
}

TEST(MemoryFile, SeekLimits)
{
    MemoryFile file(kMemFile, nullptr, kFileModeReadWrite);
    EXPECT_FALSE(file.Seek(1, kFileSeekBegin));
    uint64_t written = 0;
    file.Write(5, "abcde", &written);
    EXPECT_TRUE(file.Seek(0, kFileSeekEnd));
    EXPECT_EQ(file.Tell(), 5u);
    // From the end, a positive offset counts backwards: 5 - 2 = 3.
    EXPECT_TRUE(file.Seek(2, kFileSeekEnd));
    EXPECT_EQ(file.Tell(), 3u);
    EXPECT_FALSE(file.Seek(6, kFileSeekBegin));
    // A refused seek leaves the position alone. It is still 3, so -4 would land at -1; had the
    // line above moved it to 6, this seek would reach 2 and succeed.
    EXPECT_FALSE(file.Seek(-4, kFileSeekCurrent));

    // The open mode belongs to the MemoryFile, not to the data: this one shares the writable
    // file's data but refuses changes.
    MemoryFile readOnly(kMemFile, file.GetData(), kFileModeRead);
    EXPECT_FALSE(readOnly.WriteAt(0, 1, "x", &written));
    EXPECT_FALSE(readOnly.SetLength(0));
}

TEST_F(MemoryFiles, OpenRulesWhileAFileIsOpen)
{
    ASSERT_TRUE(WriteFile("mem:/doc", "v1"));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open("mem:/doc", kFileModeReadWrite));
    // The same entry is asked before and after the close, so IsLocked must report the present
    // state, not the one at construction.
    FileEntry probe("mem:/doc");
    EXPECT_TRUE(probe.IsLocked());
    FileAccessor secondWriter;
    EXPECT_FALSE(secondWriter.Open("mem:/doc", kFileModeWrite));
    FileAccessor reader;
    EXPECT_FALSE(reader.Open("mem:/doc", kFileModeRead));
    writer.Close();
    EXPECT_FALSE(probe.IsLocked());

    FileAccessor firstReader;
    ASSERT_TRUE(firstReader.Open("mem:/doc", kFileModeRead));
    // Only writing excludes others: an open reader does not keep a writer out.
    FileAccessor writerWhileReading;
    EXPECT_TRUE(writerWhileReading.Open("mem:/doc", kFileModeAppend));
}

TEST_F(MemoryFiles, CopiesShareDataUntilEitherSideIsWritten)
{
    ASSERT_TRUE(WriteFile("mem:/a", "original"));
    FileEntry a("mem:/a");
    FileEntry b("mem:/b");
    ASSERT_TRUE(memory->Copy(a, b));
    EXPECT_EQ(ReadFile("mem:/b"), "original");
    // The copy is written first, and the source in the second half, because a write on either side
    // must separate the shared data.
    ASSERT_TRUE(WriteFile("mem:/b", "changed b"));
    EXPECT_EQ(ReadFile("mem:/a"), "original");

    FileEntry c("mem:/c");
    ASSERT_TRUE(memory->Copy(a, c));
    ASSERT_TRUE(WriteFile("mem:/a", "changed a"));
    EXPECT_EQ(ReadFile("mem:/c"), "original");
    EXPECT_FALSE(memory->Copy(a, a));
    EXPECT_EQ(ReadFile("mem:/a"), "changed a");
}

TEST_F(MemoryFiles, DeleteOfDirectories)
{
    FileEntry d("mem:/d");
    FileEntry d2("mem:/d2");
    ASSERT_TRUE(d.MakeDirectory());
    ASSERT_TRUE(d2.MakeDirectory());
    // Non-recursive: fails whenever the next key begins with "d", also "d2".
    EXPECT_FALSE(d.Delete(false));
    ASSERT_TRUE(WriteFile("mem:/d/x", "x"));
    // The recursive delete takes "d/x" along but must spare "d2", which shares the leading letter
    // without being inside the directory.
    EXPECT_TRUE(d.Delete(true));
    EXPECT_FALSE(FileEntry("mem:/d/x").Exists());
    EXPECT_TRUE(d2.Exists());
    FileEntry root("mem:/");
    EXPECT_FALSE(root.Delete(true));
}

TEST_F(MemoryFiles, MoveOfADirectory)
{
    FileEntry dir("mem:/Dir");
    ASSERT_TRUE(dir.MakeDirectory());
    ASSERT_TRUE(WriteFile("mem:/Dir/inner.txt", "inside"));
    FileAccessor open;
    ASSERT_TRUE(open.Open("mem:/Dir/inner.txt", kFileModeAppend));
    FileEntry target("mem:/Moved");
    EXPECT_FALSE(memory->Move(dir, target));
    // The refused move must leave both entries under their old paths, with nothing half moved.
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Dir", "mem:/Dir/inner.txt"}));
    open.Close();

    ASSERT_TRUE(memory->Move(dir, target));
    EXPECT_EQ(List("mem:/", true), (std::vector<std::string>{"mem:/Moved", "mem:/Moved/inner.txt"}));
    EXPECT_EQ(ReadFile("mem:/moved/inner.txt"), "inside");
}

TEST_F(MemoryFiles, EnumerationStaysInsideItsDirectory)
{
    FileEntry("mem:/d").MakeDirectory();
    // In byte order '-' comes before '/', so "d-x" sorts between "d" and "d/one". The listing has
    // to pass over it without ending early.
    WriteFile("mem:/d-x", "");
    WriteFile("mem:/d/one", "");
    // No entry exists for "mem:/d/sub" itself: the flat listing shows nothing of it, and the
    // recursive one shows just the file below it.
    WriteFile("mem:/d/sub/two", "");
    WriteFile("mem:/d/.hidden~", "");
    WriteFile("mem:/e", "");
    EXPECT_EQ(List("mem:/d", false), (std::vector<std::string>{"mem:/d/.hidden~", "mem:/d/one"}));
    EXPECT_EQ(List("mem:/d", true), (std::vector<std::string>{"mem:/d/.hidden~", "mem:/d/one", "mem:/d/sub/two"}));
    EXPECT_EQ(List("mem:/d", true, kSkipHiddenAndBackupNames), (std::vector<std::string>{"mem:/d/one", "mem:/d/sub/two"}));
    EXPECT_EQ(List("mem:/missing", true), std::vector<std::string>{});
}

TEST_F(MemoryFiles, DirectoryOpensAsAnEmptyReadableFile)
{
    FileEntry("mem:/folder").MakeDirectory();
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open("mem:/folder", kFileModeRead));
    char byte;
    // Starts at 7 so that the 0 expected below must have been stored by ReadAt, which succeeds
    // even with nothing to read.
    uint64_t bytesRead = 7;
    EXPECT_TRUE(accessor.ReadAt(0, 1, &byte, &bytesRead));
    EXPECT_EQ(bytesRead, 0u);
    FileAccessor writer;
    EXPECT_FALSE(writer.Open("mem:/folder", kFileModeWrite));
}

TEST_F(MemoryFiles, FlagsAndParents)
{
    WriteFile("mem:/p/child", "");
    FileEntry child("mem:/p/child");
    // The first argument selects the bits to change and the second gives their new values, so
    // passing 0 second clears the bit.
    EXPECT_TRUE(child.SetFlags(kFileFlagBit2, kFileFlagBit2));
    EXPECT_TRUE(memory->IsFlagBit2Set(child));
    EXPECT_TRUE(child.SetFlags(kFileFlagBit2, 0));
    EXPECT_FALSE(memory->IsFlagBit2Set(child));
    core::string parent;
    // No parent entry is made with the file.
    EXPECT_FALSE(memory->Parent(child, parent));
    // The parent's path is filled in even though the call returned false.
    EXPECT_EQ(std::string(parent.c_str()), "mem:/p");
    EXPECT_FALSE(memory->ReservedOperation(child));
    EXPECT_EQ(child.error, kFileErrorNotSupported);
}

TEST_F(MemoryFiles, WrappedBuffersReadThroughAnAccessor)
{
    char text[] = "wrapped bytes";
    // The length leaves out the terminating zero: 13 bytes, not 14.
    FileEntry entry = MakeMemoryFileEntry(kMemFile, kFileModeRead, text, sizeof(text) - 1, false);
    EXPECT_EQ(entry.handler, nullptr);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileModeRead));
    EXPECT_EQ(accessor.Size(), sizeof(text) - 1);
    char out[32] = {};
    uint64_t bytesRead = 0;
    ASSERT_TRUE(accessor.Read(7, out, &bytesRead));
    EXPECT_EQ(std::string(out, bytesRead), "wrapped");
    EXPECT_TRUE(accessor.Close());
}
}
