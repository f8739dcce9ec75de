/*
 * Reads serialized objects and raw resources back from real files in a temporary folder. The
 * fixture sets up the file system and the asynchronous read manager around each test, and its
 * helper serializes an object into memory blocks and saves them behind some filler bytes. The
 * tests then read through a cacher with 64-byte blocks, with and without prefetch, or load a file
 * whole, and one cuts a file short while it is open to see how missing bytes are handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The folder is a member, so it exists before SetUp uses its path and outlives the services that
// TearDown destroys.
class FileCacher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        // Lets a test open a file by its bare name, as the prefetch test does with "object.bin".
        SetCurrentDirectory(m_Folder.Path().c_str());
        CreateAsyncReadManager();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the read manager goes before the file system it was created
        // after.
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // A file of `before` filler bytes followed by the object's bytes.
    std::string WriteObjectFile(const std::string& name, EveryFieldKind& object, size_t before, size_t& objectSize)
    {
        BlockMemoryCacheWriter blocks(kMemTempAlloc);
        StreamWriteTransfer transfer(kTransferNoFlags);
        transfer.GetCachedWriter().InitWrite(blocks);
        object.Transfer(transfer);
        // Completes the stream before the length and the blocks are taken from the block writer,
        // so that both describe the whole object.
        transfer.GetCachedWriter().CompleteWriting();
        objectSize = blocks.GetFileLength();
        std::string contents(before, '#');
        // Makes room for the object behind the filler, because ReadDirect copies into the string's
        // existing buffer and can't enlarge it.
        contents.resize(before + objectSize);
        MemoryCacherReadBlocks reader(blocks.GetBlocks(), objectSize, blocks.GetBlockSize());
        reader.ReadDirect(contents.data() + before, 0, objectSize);
        TemporaryFolder::WriteFile(m_Folder.Join(name), contents);
        return m_Folder.Join(name);
    }

    TemporaryFolder m_Folder;
};

TEST_F(FileCacher, ObjectsReadFromAFileWithPrefetch)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    size_t objectSize = 0;
    // Position 200. As a multiple of 4 it keeps 4-byte alignment at the same bytes of the object,
    // whether counted from the file's start or the object's.
    const size_t start = 3 * 64 + 8; // a multiple of 4, inside block 3
    const std::string path = WriteObjectFile("object.bin", original, start, objectSize);
    for (bool prefetch : {false, true})
    {
        SCOPED_TRACE(prefetch);
        FileCacherRead cacher(kMemTempAlloc, "object.bin", 64, prefetch);
        EXPECT_EQ(cacher.GetFileLength(), start + objectSize);
        // The cacher was opened by a relative name but must report the full path.
        EXPECT_EQ(std::string(cacher.GetPathName().c_str()), path);
        StreamReadTransfer transfer(kTransferNoFlags, kMemTempAlloc);
        transfer.GetCachedReader().InitRead(cacher, start, objectSize);
        EveryFieldKind read;
        read.Transfer(transfer);
        // End gives a position in the file, so equality means the object consumed exactly the
        // bytes it was written with.
        EXPECT_EQ(transfer.GetCachedReader().End(), start + objectSize);
        EXPECT_TRUE(read == original);
    }
}

TEST_F(FileCacher, AFileThatShrankReadsAsZerosAndIsReportedOnce)
{
    const std::string path = m_Folder.Join("shrinking.bin");
    TemporaryFolder::WriteFile(path, std::string(1000, 'z'));
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 64, true);
    // The file shrinks after the cacher has opened it. Block 0 is still whole, but block 1 keeps
    // just 36 of its 64 bytes (64 to 99), so loading it comes up short.
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);

    CapturedLog log;
    StreamReadTransfer transfer(kTransferNoFlags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, 0, 1000);
    // Value by value, so every byte comes through a cache block.
    std::vector<uint32_t> words(75, 0xEEEEEEEE);
    // 75 words are 300 bytes, reaching into block 4. The first 16 fill block 0 and hold 'z' (0x7A)
    // four times; words 16 to 24 are zero as well, though their bytes are still in the file.
    for (uint32_t& word : words)
        transfer.TransferBasicData(word);
    transfer.GetCachedReader().End();
    for (size_t i = 0; i < 16; ++i)
        ASSERT_EQ(words[i], 0x7A7A7A7Au) << i;
    // Block 1 was read short: zeros, never the buffer's old bytes; and so is everything after.
    for (size_t i = 16; i < words.size(); ++i)
        ASSERT_EQ(words[i], 0u) << i;
    EXPECT_EQ(log.CountContaining("shrinking.bin' is corrupted!"), 1u);
}

TEST_F(FileCacher, ResourceImagesHoldTheWholeFile)
{
    TemporaryFolder::WriteFile(m_Folder.Join("image.resS"), "resource bytes");
    ResourceImage image(m_Folder.Join("image.resS").c_str());
    ASSERT_EQ(image.GetSize(), 14u);
    // The size is passed along with the pointer, so the check doesn't depend on a terminator after
    // the file's 14 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()), "resource bytes");
}
}
