/*
 * Drives a stream buffer in its three forms: a fixed ring shared by one writer and one reader
 * thread, a growable recording, and a read-only view over the caller's memory. Written data
 * reaches the reader once it is published, and ring space returns to the writer once the reads are
 * published, so most tests turn on where those publishes come. Wait notifiers tell the tests when
 * a side has gone to sleep, and results gathered on another thread are checked after its join.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
// Holds only bytes, so it has no padding and can be written with an alignment of 1, which keeps
// the expected positions exact.
struct Bytes40
{
    uint8_t bytes[40];
};

// Set by the writer's wait notifier, so a test knows the writer is asleep
// without guessing how long a loaded machine takes to get it there.
std::atomic<bool> s_WriterAsleep{false};
void NoteWriterWait(bool waiting)
{
    if (waiting)
        s_WriterAsleep = true;
}
}

TEST(ThreadedStreamBuffer, AWriterBlocksUntilTheReaderReleasesAndThenWrapsToTheStart)
{
    // One value leaves 64 - 40 = 24 bytes, too few for the second. The writer has to wrap to
    // offset 0, where the first value still lies unread, and so it must wait. After the wrap the
    // write position is 40 and the writer's base has moved on by the ring's 64 bytes.
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64);
    s_WriterAsleep = false;
    ring.SetWriterWaitNotifier(&NoteWriterWait);
    Bytes40 first{};
    first.bytes[0] = 1;
    ring.WriteValueType(first, 1);
    ring.PublishWrites();

    std::atomic<bool> secondWritten{false};
    std::thread writer([&] {
        Bytes40 second{};
        second.bytes[0] = 2;
        ring.WriteValueType(second, 1);
        ring.PublishWrites();
        secondWritten = true;
    });
    // Also stops when the second write has gone through, so a writer that fails to block shows up
    // as a failed check and not as an endless loop.
    while (!s_WriterAsleep && !secondWritten)
        Thread::Sleep(0.001);
    EXPECT_FALSE(secondWritten.load());
    EXPECT_EQ(ring.ReadValueType<Bytes40>(1).bytes[0], 1);
    // Hands the first value's bytes back to the writer, which can then finish; joining it before
    // this would hang.
    ring.PublishReads();
    writer.join();
    EXPECT_EQ(ring.GetWritePosition(), 40u); // the second value sits at offset 0
    EXPECT_EQ(ring.GetWriterBase(), 64u);
    EXPECT_EQ(ring.ReadValueType<Bytes40>(1).bytes[0], 2);
    EXPECT_EQ(ring.GetReaderBase(), 64u);
    EXPECT_GT(ring.GetWriterWaitTime(), 0.0);
}

TEST(ThreadedStreamBuffer, AValueEndingAtTheBufferEndStaysAndOneByteMoreWraps)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64);
    uint8_t block[32] = {};
    ring.WriteData(block, 32);
    ring.WriteData(block, 32);
    EXPECT_EQ(ring.GetWritePosition(), 64u);
    EXPECT_EQ(ring.GetWriterBase(), 0u);
    ring.PublishWrites();
    // Writer and reader share one thread here, so the full ring has to be emptied and released
    // before the next write, which would otherwise wait forever.
    ring.ReadData(block, 32);
    ring.ReadData(block, 32);
    ring.PublishReads();
    ring.WriteData(block, 1);
    EXPECT_EQ(ring.GetWritePosition(), 1u);
    EXPECT_EQ(ring.GetWriterBase(), 64u);
}

TEST(ThreadedStreamBuffer, APayloadLargerThanTheRingStreamsThroughIt)
{
    struct Case
    {
        uint32_t ring;
        uint32_t size;
        uint32_t chunk;
        uint32_t alignment;
    };
    // The cases cover a chunk as large as the ring, a chunk that does not divide the payload, a
    // chunk eight times the size of its ring, and a payload of 3 bytes that is smaller than one
    // chunk.
    const Case cases[] = {{4096, 10000, 4096, 4}, {4096, 10000, 1000, 16}, {1024, 50000, 8192, 4}, {65536, 3, 4096, 4}};
    for (const Case& c : cases)
    {
        ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, c.ring);
        std::vector<uint8_t> source(c.size);
        std::iota(source.begin(), source.end(), uint8_t(7));
        std::vector<uint8_t> destination(c.size, 0);
        uint32_t before = 0;
        std::thread reader([&] {
            before = ring.ReadValueType<uint32_t>();
            ring.ReadStreamingData(destination.data(), c.size, c.alignment, c.chunk);
            ring.PublishReads();
        });
        ring.WriteValueType<uint32_t>(99); // something before the payload, unpublished
        // No PublishWrites follows, so this call has to publish the value written before it and
        // the payload down to its last byte, or the reader would never finish.
        ring.WriteStreamingData(source.data(), c.size, c.alignment, c.chunk);
        reader.join();
        EXPECT_EQ(before, 99u);
        EXPECT_EQ(destination, source) << "ring " << c.ring << " chunk " << c.chunk;
    }
}

TEST(ThreadedStreamBuffer, SkippingAStreamedPayloadLeavesThePositionsWhereACopyWould)
{
    std::vector<uint8_t> payload(300, 5);
    ThreadedStreamBuffer copied(ThreadedStreamBuffer::kModeGrowable, 0);
    ThreadedStreamBuffer skipped(ThreadedStreamBuffer::kModeGrowable, 0);
    for (ThreadedStreamBuffer* buffer : {&copied, &skipped})
    {
        buffer->WriteStreamingData(payload.data(), 300, 16, 128);
        buffer->WriteValueType<uint32_t>(77);
        buffer->PublishWrites();
    }
    std::vector<uint8_t> destination(300);
    copied.ReadStreamingData(destination.data(), 300, 16, 128);
    // A null destination skips the payload without copying. The size, alignment and chunk still
    // have to match the write, because the read position is worked out from them; the 77 read
    // below shows that it ends in the right place.
    skipped.ReadStreamingData(nullptr, 300, 16, 128);
    EXPECT_EQ(copied.GetReadPosition(), skipped.GetReadPosition());
    EXPECT_EQ(destination, payload);
    EXPECT_EQ(skipped.ReadValueType<uint32_t>(), 77u);
}

TEST(ThreadedStreamBuffer, AGrowableBufferGrowsByItsStepOrToTheValue)
{
    ThreadedStreamBuffer recording(ThreadedStreamBuffer::kModeGrowable, 0);
    uint8_t bytes[20] = {1};
    recording.WriteData(bytes, 20);
    EXPECT_EQ(recording.GetBufferSize(), 8192u);
    EXPECT_EQ(recording.GetRecordedSize(), 20u);
    std::vector<uint8_t> big(20000, 3);
    // The first 20 bytes took one step of 8192. This write needs 20 + 20000 = 20020 bytes, more
    // than another step would give, so the buffer grows to exactly that size.
    recording.WriteData(big.data(), 20000);
    EXPECT_EQ(recording.GetBufferSize(), 20020u);

    recording.ResetGrowable();
    EXPECT_EQ(recording.GetRecordedSize(), 0u);
    recording.WriteValueType<uint64_t>(42);
    recording.PublishWrites();
    EXPECT_EQ(recording.ReadValueType<uint64_t>(), 42u);
}

TEST(ThreadedStreamBuffer, AReadOnlyViewReadsItsWholeMemoryWithoutWaiting)
{
    uint8_t memory[100];
    std::iota(memory, memory + 100, uint8_t(0));
    ThreadedStreamBuffer view;
    view.CreateReadOnly(memory, 100);
    uint8_t copy[100] = {};
    view.ReadData(copy, 100);
    EXPECT_EQ(copy[99], 99);
    EXPECT_EQ(view.GetReaderWaitTime(), 0.0);
    EXPECT_EQ(view.GetBuffer(), memory);
    view.Destroy();
    EXPECT_EQ(memory[0], 0); // not owned, not freed
}

TEST(ThreadedStreamBuffer, ManyValuesPassBetweenTwoThreadsInOrder)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256);
    constexpr uint32_t kCount = 20000;
    uint64_t sum = 0;
    bool inOrder = true;
    std::thread reader([&] {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const uint32_t value = ring.ReadValueType<uint32_t>();
            const uint64_t wide = ring.ReadValueType<uint64_t>();
            // Once false, inOrder stays false, so a single misplaced pair anywhere in the run
            // fails the test.
            inOrder = inOrder && value == i && wide == uint64_t(i) * 3;
            sum += value;
            ring.PublishReads();
        }
    });
    for (uint32_t i = 0; i < kCount; ++i)
    {
        ring.WriteValueType(i);
        ring.WriteValueType(uint64_t(i) * 3);
        // Publishing on every seventh pair makes the reader meet batches as well as an empty ring.
        if (i % 7 == 0)
            ring.PublishWrites();
    }
    ring.PublishWrites();
    reader.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(sum, uint64_t(kCount) * (kCount - 1) / 2);
}

namespace
{
// Payloads the reader has read whole, and how many it had read when it last
// fell asleep (-1 before it ever did).
std::atomic<int> s_PayloadsRead{0};
std::atomic<int> s_AsleepAfter{-1};
void NoteReaderWait(bool waiting)
{
    if (waiting)
        s_AsleepAfter = s_PayloadsRead.load();
}
}

// Each payload starts while the reader sleeps: its chunks, and the payload's
// closing publish, must wake it, whatever moment it fell asleep at.
TEST(ThreadedStreamBuffer, StreamedPayloadsReachAReaderThatSleepsBetweenThem)
{
    constexpr int kPayloads = 12;
    constexpr uint32_t kSize = 20000;
    constexpr uint32_t kChunk = 1024;
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 65536);
    s_PayloadsRead = 0;
    s_AsleepAfter = -1;
    ring.SetReaderWaitNotifier(&NoteReaderWait);
    std::vector<std::vector<uint8_t>> received(kPayloads, std::vector<uint8_t>(kSize));
    std::thread reader([&] {
        for (std::vector<uint8_t>& payload : received)
        {
            ring.ReadStreamingData(payload.data(), kSize, 4, kChunk);
            ring.PublishReads();
            // Counted before the next payload's read can fall asleep, so the notifier records i
            // when the reader sleeps waiting for payload i. A sleep in the middle of payload i - 1
            // records i - 1 and does not let the writer go on.
            ++s_PayloadsRead;
        }
    });
    std::vector<uint8_t> source(kSize);
    for (int i = 0; i < kPayloads; ++i)
    {
        // The reader, done with the payloads before, waits asleep (or is just
        // going to sleep) for this one.
        while (s_AsleepAfter.load() != i)
            Thread::Sleep(0.0005);
        // The starting value shifts with i, so each payload differs from the one before in every
        // byte and a stale copy cannot pass for the new one.
        std::iota(source.begin(), source.end(), uint8_t(i));
        ring.WriteStreamingData(source.data(), kSize, 4, kChunk);
    }
    reader.join();
    for (int i = 0; i < kPayloads; ++i)
    {
        std::iota(source.begin(), source.end(), uint8_t(i));
        EXPECT_EQ(received[i], source) << "payload " << i;
    }
}
