/*
 * Exercises the cached stream reader and writer on top of block cachers, with block sizes and
 * positions chosen so that reads and writes start, end or cross at block edges. The reader is
 * given a cacher and a byte range, locks one block at a time, and copies whole blocks straight
 * from the cacher when a read is large enough. A read outside the range, or from a block that
 * can't be loaded, puts the reader in a lasting failed state that is logged once. The remaining
 * tests write through the stream into memory blocks, or read blocks in memory back directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CachedStreamReader.h"
#include "Runtime/Serialize/CachedStreamWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Tests/Support/Serialize/ByteCacher.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// The tests count this text to check that one reader reports its first failure and stays quiet
// about those that follow.
const char kCorrupted[] = "The file 'bytes.bin' is corrupted! Remove it and launch kestu again!\n[Position out of bounds!]";

TEST(CachedStreamReader, RangeEndingInsideTheFirstBlock)
{
    ByteCacher cacher(CountingBytes(64), 16);
    CachedStreamReader reader;
    // The range covers positions 4 to 9, although block 0 goes on to 15. The sixth byte is
    // therefore 9, and the next read fails on the range's end while the block still has bytes.
    reader.InitRead(cacher, 4, 6);
    CapturedLog log;
    uint8_t bytes[6];
    reader.Read(bytes, 6);
    EXPECT_EQ(bytes[5], 9);
    // Preset to a nonzero value, so the check shows that a failed read writes zero and doesn't
    // just leave its destination alone.
    uint8_t past = 0xEE;
    reader.Read(past);
    EXPECT_EQ(past, 0);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(log.CountContaining(kCorrupted), 1u);
    reader.End();
}

TEST(CachedStreamReader, LargeReadGoesStraightFromTheCacherForWholeBlocks)
{
    ByteCacher cacher(CountingBytes(200), 16);
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, 200);
    reader.SetPosition(11);
    // 58 bytes from position 11 split into 5 from block 0, 48 from blocks 1 to 3 and 5 from block
    // 4. The middle part is whole blocks, so it is copied in one direct read from 16 without being
    // locked.
    std::vector<uint8_t> out(3 * 16 + 10);
    reader.Read(out.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], static_cast<uint8_t>(11 + i)) << i;
    ASSERT_EQ(cacher.directReads.size(), 1u);
    EXPECT_EQ(cacher.directReads[0].first, 16u);
    EXPECT_EQ(cacher.directReads[0].second, 48u);
    EXPECT_EQ(cacher.locks.back(), 4u); // the last 5 bytes come from block 4
    // End returns the position in the cacher's bytes, here 11 + 58 = 69.
    EXPECT_EQ(reader.End(), 11u + out.size());
}

TEST(CachedStreamReader, ReadAtAnEarlierBlockLocksIt)
{
    ByteCacher cacher(CountingBytes(64), 16);
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, 64);
    // Position 40 is in block 2, so the read at 4 below has to go back and lock block 0.
    reader.SetPosition(40);
    uint32_t value = 0;
    reader.ReadAt(value, 4);
    EXPECT_EQ(value, 0x07060504u);
    EXPECT_EQ(cacher.locks.back(), 0u);
    // An int32 straddling a block edge is assembled from both blocks.
    reader.ReadAt(value, 14);
    // Bytes 14 and 15 come from block 0, and 16 and 17 from block 1; the first byte is the lowest
    // of the value.
    EXPECT_EQ(value, 0x11100F0Eu);
    reader.End();
}

TEST(CachedStreamReader, AfterAFailureTheLockedBlockStillReads)
{
    ByteCacher cacher(CountingBytes(64), 16);
    CachedStreamReader reader;
    // The range is 16 to 47, which is blocks 1 and 2. Positions count from the start of the
    // cacher's bytes, so position 8 lies before the range.
    reader.InitRead(cacher, 16, 32);
    CapturedLog log;
    uint8_t before = 0;
    reader.ReadAt(before, 8); // before the range
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.SetPosition(20); // no longer moves
    uint8_t inside = 0;
    reader.Read(inside);
    EXPECT_EQ(inside, 16u + 0); // the cursor stayed at the range start in block 1
    uint8_t rest[15];
    reader.Read(rest, sizeof(rest)); // fits in block 1
    uint32_t beyond = 0xFFFFFFFF;
    // Positions 32 to 35 are inside the range, but after a failure no further block is locked, so
    // they read as zeros. This second failed read adds no message.
    reader.Read(beyond); // crosses into block 2: zeros
    EXPECT_EQ(rest[14], 31u);
    EXPECT_EQ(beyond, 0u);
    EXPECT_EQ(log.CountContaining(kCorrupted), 1u);
    reader.End();
}

TEST(CachedStreamReader, ABlockThatCannotBeReadIsReportedAndReadsAsZeros)
{
    ByteCacher cacher(CountingBytes(64), 16);
    cacher.failingBlocks.insert(1);
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, 64);
    CapturedLog log;
    uint8_t bytes[32];
    reader.Read(bytes, 14);
    uint32_t straddling = 0xFFFFFFFF;
    // Starts at 14: the two bytes from block 0 are kept in the low half, and the two that block 1
    // should have supplied become zero.
    reader.Read(straddling);
    EXPECT_EQ(straddling & 0xFFFF, 0x0F0Eu);
    EXPECT_EQ(straddling >> 16, 0u);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(log.CountContaining(kCorrupted), 1u);
    reader.End();
}

TEST(CachedStreamReader, CountsAreBoundedByTheBytesLeft)
{
    ByteCacher cacher(CountingBytes(64), 16);
    CachedStreamReader reader;
    reader.InitRead(cacher, 0, 40);
    reader.SetPosition(8);
    EXPECT_EQ(reader.GetBytesLeft(), 32u);
    // 8 elements of 4 bytes use up exactly the 32 bytes left and are accepted; 9 would need 36. A
    // negative count is refused too, and the two refusals together log one message.
    EXPECT_TRUE(reader.CheckCount(8, 4));
    CapturedLog log;
    EXPECT_FALSE(reader.CheckCount(9, 4));
    EXPECT_FALSE(reader.CheckCount(-1, 1));
    EXPECT_EQ(log.CountContaining(kCorrupted), 1u);
    reader.End();
}

TEST(MemoryCacherReadBlocks, LastBlockIsShort)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CachedStreamWriter stream;
    stream.InitWrite(writer);
    const std::vector<uint8_t> bytes = CountingBytes(600);
    stream.Write(bytes.data(), bytes.size());
    ASSERT_TRUE(stream.CompleteWriting());
    EXPECT_EQ(writer.GetFileLength(), 600u);
    // 600 bytes fill two blocks of 256 and leave 88 in the third, which is the length LockBlock
    // must report for block 2.
    EXPECT_EQ(writer.GetBlockCount(), 3u);

    MemoryCacherReadBlocks blocks(writer.GetBlocks(), 600, 256);
    const uint8_t* begin;
    const uint8_t* end;
    ASSERT_TRUE(blocks.LockBlock(2, begin, end));
    EXPECT_EQ(end - begin, 88);
    std::vector<uint8_t> out(600);
    ASSERT_TRUE(blocks.ReadDirect(out.data(), 0, 600));
    EXPECT_EQ(out, bytes);
}

// Blocks of one buffer are copied as runs, blocks elsewhere one by one: the
// bytes come out the same for every layout and range, the short last block
// included.
TEST(MemoryCacherReadBlocks, DirectReadsMatchTheBytesWhereverTheBlocksLie)
{
    constexpr size_t kBlock = 256, kLength = 1000; // four blocks, the last 232 bytes
    const std::vector<uint8_t> bytes = CountingBytes(kLength);
    std::vector<uint8_t> contiguous(bytes);
    // Each block gets a buffer of its own. The layouts below hold bare pointers into these
    // vectors, so they are taken once the vectors are filled, and the vectors must not change
    // afterwards.
    std::vector<std::vector<uint8_t>> apart;
    for (size_t start = 0; start < kLength; start += kBlock)
        apart.emplace_back(bytes.begin() + start, bytes.begin() + std::min(kLength, start + kBlock));
    struct Layout
    {
        const char* name;
        std::vector<uint8_t*> blocks;
    };
    const std::vector<Layout> layouts = {
        {"one buffer", {contiguous.data(), contiguous.data() + 256, contiguous.data() + 512, contiguous.data() + 768}},
        {"apart", {apart[0].data(), apart[1].data(), apart[2].data(), apart[3].data()}},
        {"two runs", {contiguous.data(), contiguous.data() + 256, apart[2].data(), contiguous.data() + 768}},
        {"runs broken by a block elsewhere", {contiguous.data(), apart[1].data(), contiguous.data() + 512, contiguous.data() + 768}},
    };
    // Among the ranges are the whole length, exactly block 1 {256, 256}, a piece inside it {300,
    // 10}, two bytes across an edge {255, 2}, and the very last byte {999, 1}.
    const std::pair<size_t, size_t> ranges[] = {{0, kLength}, {5, kLength - 12}, {256, 256}, {300, 10}, {255, 2}, {700, 300}, {999, 1}};
    for (const Layout& layout : layouts)
    {
        MemoryCacherReadBlocks blocks(layout.blocks.data(), kLength, kBlock);
        for (const auto& [position, size] : ranges)
        {
            std::vector<uint8_t> out(size, 0xEE);
            ASSERT_TRUE(blocks.ReadDirect(out.data(), position, size)) << layout.name << " at " << position;
            EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin() + position, bytes.begin() + position + size))
                << layout.name << " at " << position << ", " << size << " bytes";
        }
    }
}

TEST(CachedStreamWriter, WriteReachingTheBlockEndMovesToTheNextBlock)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CachedStreamWriter stream;
    stream.InitWrite(writer);
    const std::vector<uint8_t> bytes = CountingBytes(256);
    stream.Write(bytes.data(), bytes.size());
    EXPECT_EQ(stream.GetPosition(), 256u);
    // The write fills block 0 exactly, and the stream has already taken block 1 although no byte
    // is in it yet.
    EXPECT_EQ(writer.GetBlockCount(), 2u);
    // Padding from a position 1 past a multiple of 4 is 3 zero bytes.
    stream.Write(uint8_t(7));
    stream.Align4();
    EXPECT_EQ(stream.GetPosition(), 260u);
    stream.CompleteWriting();
    // The length counts bytes written, padding included: 256 + 1 + 3 = 260, not the 512 bytes of
    // the two blocks.
    EXPECT_EQ(writer.GetFileLength(), 260u);
    EXPECT_EQ(writer.GetBlocks()[1][0], 7);
    EXPECT_EQ(writer.GetBlocks()[1][3], 0);
}
}
