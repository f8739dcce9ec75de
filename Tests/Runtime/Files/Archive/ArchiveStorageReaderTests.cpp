/*
 * Builds archives in memory and reads them through ArchiveStorageReader, checking how it
 * decompresses, caches and shares blocks. A decompressor that counts its calls takes the place of
 * the LZMA one where a test must know how often work was done or must stop it midway. Other tests
 * feed in damaged or unsupported blocks, follow the open and reference counts that ArchiveReadFile
 * keeps on the reader, and run several threads over one archive.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveReadFile.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tools/ArchiveWriter/BigEndianBytes.h"

namespace
{
// An LZMA decompressor that counts its calls and can hold the first whole
// decompression until released.
class CountingDecompressor final : public IDecompressor
{
public:
    int GetCompressionType() const override { return kCompressionLzma; }
    bool Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize) override
    {
        ++decompressions;
        // Set before the wait, so a test can tell that a thread is inside the decompression while
        // it is still held there.
        entered = true;
        // released is never reset, so once it is set later calls pass straight through.
        while (holdFirst && !released)
            Thread::Sleep(0.001);
        return inner.Decompress(source, sourceSize, destination, destinationSize);
    }
    bool CreateStreamState(DecompressorStreamState*& state) override
    {
        // Each new stream state means a streamed block begun from its start, which makes this the
        // count of restarts.
        ++streamStarts;
        return inner.CreateStreamState(state);
    }
    void DestroyStreamState(DecompressorStreamState* state) override { inner.DestroyStreamState(state); }
    bool DecompressStream(DecompressorStreamState* state, const void* source, size_t* sourceSize, void* destination,
                          size_t* destinationSize, bool isFinal) override
    {
        return inner.DecompressStream(state, source, sourceSize, destination, destinationSize, isFinal);
    }

    // Atomic because the reading threads change them while the test thread looks on.
    std::atomic<int> decompressions{0};
    std::atomic<int> streamStarts{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    // Not atomic, so it has to be set before any reading thread starts.
    bool holdFirst = false;

private:
    LzmaDecompressor inner;
};

// A block size of 0 puts all data into one block, which several tests rely on.
ArchiveWriterSettings Blocks(int kind, uint32_t blockSize, bool streamed = false)
{
    ArchiveWriterSettings settings;
    settings.blockCompression = kind;
    settings.blockSize = blockSize;
    settings.streamedBlocks = streamed;
    // Keeps random data in the requested kind. Blocks stored plain would bypass the decompressor
    // under test.
    settings.storeIncompressibleBlocks = false;
    return settings;
}

std::string OneFile(const ArchiveWriterSettings& settings, const std::string& path, const std::string& bytes)
{
    ArchiveWriter writer(settings);
    writer.AddFile(path, bytes);
    return writer.Build();
}
}

using ArchiveStorageReaderTest = ArchiveTest;

TEST_F(ArchiveStorageReaderTest, ReadsStopAtTheEndOfTheData)
{
    ArchiveStorageReader* reader = Open(OneFile(Blocks(kCompressionLz4, 400), "a", PatternText(1000)));
    char byte = 0;
    uint64_t read = 0;
    EXPECT_TRUE(reader->ReadData(999, 1, &byte, &read));
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(byte, PatternText(1000)[999]);
    // Position 1000 is the end of the data, so a read starting there fails. A read of zero bytes
    // inside the data succeeds, and one that starts inside but runs over the end returns the part
    // that exists.
    EXPECT_FALSE(reader->ReadData(1000, 1, &byte, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(reader->ReadData(500, 0, &byte, &read));
    EXPECT_EQ(read, 0u);
    // Past the end, what is there comes back.
    char tail[16];
    EXPECT_TRUE(reader->ReadData(990, sizeof(tail), tail, &read));
    EXPECT_EQ(read, 10u);
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, ThreeCompressedBlocksComeBackInOrderLeavingTheLastCached)
{
    const std::string data = PatternText(3000);
    ArchiveStorageReader* reader = Open(OneFile(Blocks(kCompressionLz4, 1000), "a", data));
    ASSERT_EQ(reader->GetHeader().blocks.size(), 3u);
    for (const ArchiveBlock& block : reader->GetHeader().blocks)
        EXPECT_EQ(block.GetCompressionKind(), kCompressionLz4);
    std::string out(3000, '\0');
    uint64_t read = 0;
    ASSERT_TRUE(reader->ReadData(0, out.size(), out.data(), &read));
    EXPECT_EQ(read, 3000u);
    EXPECT_EQ(out, data);
    // One thread reading in order needs a single cache entry, which moves on from block to block
    // and ends at index 2.
    EXPECT_EQ(reader->GetCachedBlockCount(), 1u);
    EXPECT_EQ(reader->GetCachedBlockIndex(0), 2u);
    reader->CloseFile();
    // Closing the file empties the cache too.
    EXPECT_EQ(reader->GetCachedBlockCount(), 0u);
}

TEST_F(ArchiveStorageReaderTest, ASecondReaderOfABlockBeingFilledWaitsAndSharesIt)
{
    const std::string data = PatternText(50000);
    ArchiveStorageReader* reader = Open(OneFile(Blocks(kCompressionLzma, 0), "a", data));
    CountingDecompressor* counting = KESTU_NEW(CountingDecompressor, kMemFile)();
    counting->holdFirst = true;
    reader->SetDecompressor(kCompressionLzma, counting);

    std::string first(1000, '\0'), second(1000, '\0');
    bool firstOk = false, secondOk = false;
    std::thread filler([&] {
        uint64_t read = 0;
        firstOk = reader->ReadData(0, first.size(), first.data(), &read);
    });
    // The second reader must not start until the first is inside the decompression, otherwise it
    // could become the one that fills the block.
    while (!counting->entered)
        Thread::Sleep(0.001);
    std::thread waiter([&] {
        uint64_t read = 0;
        secondOk = reader->ReadData(20000, second.size(), second.data(), &read);
    });
    // Give the second reader time to find the block busy; it must not fill it itself.
    Thread::Sleep(0.05);
    counting->released = true;
    // Both joins must come before the checks, since the results and buffers are plain variables
    // written by the threads.
    filler.join();
    waiter.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(first, data.substr(0, 1000));
    EXPECT_EQ(second, data.substr(20000, 1000));
    // Offsets 0 and 20000 lie in the same block, so two reads cost one decompression.
    EXPECT_EQ(counting->decompressions, 1);
    EXPECT_EQ(reader->GetCachedBlockCount(), 1u);
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, AStreamedBlockReadBackwardsStartsAgainFromItsBeginning)
{
    const std::string data = PatternText(200000) + RandomText(20000, 9);
    ArchiveStorageReader* reader = Open(OneFile(Blocks(kCompressionLzma, 0, true), "a", data));
    ASSERT_EQ(reader->GetHeader().blocks.size(), 1u);
    ASSERT_TRUE(reader->GetHeader().blocks[0].IsStreamed());
    CountingDecompressor* counting = KESTU_NEW(CountingDecompressor, kMemFile)();
    reader->SetDecompressor(kCompressionLzma, counting);

    std::string out(100, '\0');
    uint64_t read = 0;
    ASSERT_TRUE(reader->ReadData(70000, out.size(), out.data(), &read));
    EXPECT_EQ(out, data.substr(70000, 100));
    ASSERT_TRUE(reader->ReadData(70100, out.size(), out.data(), &read));
    EXPECT_EQ(out, data.substr(70100, 100));
    EXPECT_EQ(counting->streamStarts, 1); // forward: the same stream goes on
    // A stream only runs forward: from 70200 back to 10 means a new state, hence the second start.
    ASSERT_TRUE(reader->ReadData(10, out.size(), out.data(), &read));
    EXPECT_EQ(out, data.substr(10, 100));
    EXPECT_EQ(counting->streamStarts, 2);
    // Streamed blocks go through DecompressStream and never through the whole-block call.
    EXPECT_EQ(counting->decompressions, 0);
    // Across the windows up to the end.
    std::string all(data.size(), '\0');
    ASSERT_TRUE(reader->ReadData(0, all.size(), all.data(), &read));
    EXPECT_EQ(all, data);
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, TheWebStreamsSizeFieldIsNeverHandedToTheDecoder)
{
    ArchiveWriter writer(StreamForm(ArchiveWriterForm::WebStream, 5));
    writer.AddFile("level0", PatternText(100000));
    std::string bytes = writer.Build();
    int32_t result = 0;
    // Opened only to learn where the data starts, then closed before the changed archive is
    // opened.
    ArchiveStorageReader* probe = Open(bytes, &result, "probe.kestu3d");
    ASSERT_EQ(result, 0);
    const uint64_t start = probe->GetDataStart();
    probe->CloseFile();
    // Scrambling the 8 bytes after the property bytes changes nothing.
    for (uint64_t i = start + 5; i < start + 13; ++i)
        bytes[i] = static_cast<char>(0xA5);
    ArchiveStorageReader* reader = Open(bytes, &result);
    ASSERT_EQ(result, 0);
    std::string out(100000, '\0');
    uint64_t read = 0;
    // The directory with its one node needs 4 + 15 = 19 bytes, so these 64 complete it.
    ASSERT_TRUE(reader->ReadData(0, 64, out.data(), &read));
    ASSERT_TRUE(reader->IsDirectoryComplete());
    ASSERT_EQ(reader->GetHeader().nodes.size(), 1u);
    EXPECT_EQ(ReadNode(*reader, reader->GetHeader().nodes[0]), PatternText(100000));
    reader->CloseFile();
}

TEST_F(ArchiveStorageReaderTest, BlockKindsTheReaderCannotDecompress)
{
    // One block with a single node over its whole claimed size, while the stored size and the kind
    // can be chosen to disagree with the data.
    auto oneBlock = [](uint32_t size, uint32_t stored, uint16_t flags, const std::string& data) {
        BigEndianBytes section;
        section.Zeros(16).U32(1).U32(size).U32(stored).U16(flags).U32(1).U64(0).U64(size).U32(0).String("n");
        return HandLaidArchive(section.bytes, kArchiveDirectoryWithBlocksInfo, data);
    };
    char buffer[8];
    uint64_t read = 0;
    {
        // Equal sizes: the stored bytes are the block, whatever the kind.
        ArchiveStorageReader* reader = Open(oneBlock(5, 5, kCompressionLzma, "hello"), nullptr, "equal.kestu3d");
        ASSERT_TRUE(reader->ReadData(0, 5, buffer, &read));
        EXPECT_EQ(std::string(buffer, read), "hello");
        reader->CloseFile();
    }
    {
        CapturedLog log;
        ArchiveStorageReader* reader = Open(oneBlock(8, 5, 4, "hello"), nullptr, "four.kestu3d");
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        // One message for each of the two reads: a failed block is not remembered, so the second
        // read tries it again.
        EXPECT_EQ(log.CountContaining("Decompressing this format (4) is not supported on this platform."), 2u);
        reader->CloseFile();
    }
    {
        ArchiveStorageReader* reader = Open(oneBlock(8, 5, 0x3F, "hello"), nullptr, "outside.kestu3d");
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        reader->CloseFile();
    }
    {
        // LZ4 has no stream operations.
        ArchiveStorageReader* reader = Open(OneFile(Blocks(kCompressionLz4, 0, true), "a", PatternText(500)), nullptr, "lz4s.kestu3d");
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        reader->CloseFile();
    }
    {
        // Corrupt LZMA data fails, and the next read tries again.
        std::string broken = OneFile(Blocks(kCompressionLzma, 0), "a", PatternText(5000));
        for (size_t i = broken.size() - 200; i < broken.size(); ++i)
            broken[i] = static_cast<char>(i * 37);
        ArchiveStorageReader* reader = Open(broken, nullptr, "broken.kestu3d");
        // Even the first 5 bytes are lost, because a block that is not streamed is decompressed
        // whole before any of it is handed out.
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, ReadFilesHoldTheArchiveFileOpenUntilTheLastCloses)
{
    ArchiveWriter writer(Blocks(kCompressionLz4, 300));
    writer.AddFile("inner", PatternText(700, 1));
    writer.AddFile("last", PatternText(600, 2));
    ArchiveStorageReader* reader = Open(writer.Build());
    reader->CloseFile();
    EXPECT_EQ(reader->GetOpenCount(), 0);
    // The header outlives CloseFile, so its nodes can still be referred to here.
    const ArchiveNode& inner = reader->GetHeader().nodes[0];
    const ArchiveNode& last = reader->GetHeader().nodes[1];

    ArchiveReadFile* a = KESTU_NEW(ArchiveReadFile, kMemFile)(reader, &inner);
    ArchiveReadFile* b = KESTU_NEW(ArchiveReadFile, kMemFile)(reader, &last);
    EXPECT_EQ(reader->GetOpenCount(), 2);
    // The test's own reference plus one for each read file.
    EXPECT_EQ(reader->GetRefCount(), 3);
    char buffer[700];
    uint64_t read = 9;
    ASSERT_TRUE(a->ReadAt(0, 700, buffer, &read));
    EXPECT_EQ(std::string(buffer, read), PatternText(700, 1));
    EXPECT_EQ(a->Tell(), 700u);
    // At the size: nothing to read, fine inside the stream, a failure for the
    // node that ends it; beyond the size always a failure.
    EXPECT_TRUE(a->ReadAt(700, 10, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(b->ReadAt(600, 10, buffer, &read));
    EXPECT_FALSE(a->ReadAt(701, 10, buffer, &read));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(b->ReadAt(590, 100, buffer, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_FALSE(a->Write(1, "x", &read));
    EXPECT_FALSE(a->SetLength(3));

    // A seek must land before the size: 700 is refused and 699 accepted, although a read may leave
    // the position at 700.
    EXPECT_FALSE(a->Seek(0, kFileSeekEnd));
    EXPECT_TRUE(a->Seek(699, kFileSeekBegin));
    EXPECT_EQ(a->Tell(), 699u);
    EXPECT_TRUE(a->Seek(5, kFileSeekBegin));
    EXPECT_TRUE(a->Seek(2, kFileSeekCurrent));
    EXPECT_EQ(a->Tell(), 7u);
    // Offsets from the end count backwards: 700 - 20 = 680.
    EXPECT_TRUE(a->Seek(20, kFileSeekEnd));
    EXPECT_EQ(a->Tell(), 680u);
    ASSERT_TRUE(a->Read(5, buffer, &read));
    EXPECT_EQ(std::string(buffer, 5), PatternText(700, 1).substr(680, 5));

    KESTU_DELETE(a, kMemFile);
    EXPECT_EQ(reader->GetOpenCount(), 1);
    // The other read file still holds the archive open, so the cached blocks stay. Deleting it
    // closes the file and drops them.
    EXPECT_GT(reader->GetCachedBlockCount(), 0u);
    KESTU_DELETE(b, kMemFile);
    EXPECT_EQ(reader->GetOpenCount(), 0);
    EXPECT_EQ(reader->GetCachedBlockCount(), 0u);
    EXPECT_FALSE(reader->ReadData(0, 5, buffer, &read));

    // A new read file opens the archive again after the last one closed it.
    ArchiveReadFile again(reader, &inner);
    ASSERT_TRUE(again.ReadAt(0, 5, buffer, &read));
    EXPECT_EQ(std::string(buffer, 5), PatternText(700, 1).substr(0, 5));
    again.Close();
    EXPECT_FALSE(again.IsOpen());
    // Close gives back the reference at once, before the object itself is destroyed.
    EXPECT_EQ(reader->GetRefCount(), 1);
}

TEST_F(ArchiveStorageReaderTest, ManyThreadsReadTheSameArchive)
{
    const std::string data = PatternText(300000, 5) + RandomText(100000, 6);
    for (int kind : {kCompressionLz4, kCompressionLzma})
    {
        SCOPED_TRACE(kind);
        ArchiveStorageReader* reader = Open(OneFile(Blocks(kind, 32768), "a", data), nullptr, "threads" + std::to_string(kind));
        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back([&, t] {
                // Seeded with the thread's index, so every run asks for the same reads.
                std::mt19937 random(static_cast<uint32_t>(t));
                std::string out;
                for (int i = 0; i < 40; ++i)
                {
                    // The offset always lies inside the data, so each read must succeed. A count
                    // of up to 70000 over blocks of 32768 can touch four of them.
                    const size_t offset = random() % data.size();
                    const size_t count = 1 + random() % 70000;
                    out.assign(count, '\0');
                    uint64_t read = 0;
                    if (!reader->ReadData(offset, count, out.data(), &read) || out.substr(0, read) != data.substr(offset, read) ||
                        read != std::min(count, data.size() - offset))
                        ++mismatches;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(mismatches, 0);
        // At most one entry for each of the four threads.
        EXPECT_LE(reader->GetCachedBlockCount(), 4u);
        reader->CloseFile();
    }
}

TEST_F(ArchiveStorageReaderTest, ALongReadPassesOverCachedAndUncachedBlocksAlike)
{
    for (int kind : {kCompressionLz4, kCompressionLzma})
    {
        SCOPED_TRACE(kind);
        // LZ4: more stored bytes than one fetch ahead takes; LZMA (slow to
        // encode) a smaller sample of the same.
        const std::string data = PatternText(1 << 19, 8) + RandomText(kind == kCompressionLz4 ? 1200000 : 100000, 8);
        ArchiveStorageReader* reader = Open(OneFile(Blocks(kind, 64 * 1024), "a", data), nullptr, "long" + std::to_string(kind));
        std::string out(data.size(), '\0');
        uint64_t read = 0;
        // Block 5 is cached first; the long read copies it from the cache.
        ASSERT_TRUE(reader->ReadData(5 * 65536 + 10, 100, out.data(), &read));
        ASSERT_TRUE(reader->ReadData(3, data.size() - 3, out.data(), &read));
        EXPECT_EQ(read, data.size() - 3);
        // Compared as a bool so that a failure does not print both strings in full.
        EXPECT_TRUE(out.substr(0, read) == data.substr(3)) << "the bytes differ";
        // The one cache entry now holds the block the read ended in.
        EXPECT_EQ(reader->GetCachedBlockCount(), 1u);
        EXPECT_EQ(reader->GetCachedBlockIndex(0), reader->GetHeader().blocks.size() - 1);
        reader->CloseFile();
    }
}
