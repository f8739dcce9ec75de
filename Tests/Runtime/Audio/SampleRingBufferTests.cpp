/*
 * Checks SampleRingBuffer: its capacity rule, its handling of whole frames at the end of the
 * storage, and its use by one writer and one reader on two threads. Samples carry a running tag in
 * their bits, so each test can compare what it reads with the tags expected at that place in the
 * stream. Requests and results are counted in floats, while capacity and positions are in bytes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Audio/SampleRingBuffer.h"

namespace
{
// Sample c of frame k carries the bits k × 8 + c, so any moved, lost or torn sample shows.
uint32_t Tag(uint32_t frame, int channel) { return frame * 8u + static_cast<uint32_t>(channel); }

// Builds interleaved frames numbered from first, so successive blocks form one stream. The tags
// are copied in as raw bits, not converted; frame 1, channel 2 holds the bits 10. Channels must
// stay below 8, or the tags of neighbouring frames would overlap.
std::vector<float> Frames(uint32_t first, uint32_t count, int channels)
{
    std::vector<float> samples(static_cast<size_t>(count) * channels);
    for (uint32_t k = 0; k < count; ++k)
        for (int c = 0; c < channels; ++c)
        {
            const uint32_t tag = Tag(first + k, c);
            std::memcpy(&samples[static_cast<size_t>(k) * channels + c], &tag, sizeof(tag));
        }
    return samples;
}

// Compares as integers what was stored as bits: as floats, a NaN would differ from itself and 0
// would equal -0.
std::vector<uint32_t> Bits(const float* samples, size_t count)
{
    std::vector<uint32_t> bits(count);
    std::memcpy(bits.data(), samples, count * sizeof(float));
    return bits;
}
std::vector<uint32_t> Bits(const std::vector<float>& samples) { return Bits(samples.data(), samples.size()); }

TEST(SampleRingBuffer, CapacityIsTheLargestPowerOfTwoBelowTwoSecondsOfSamplesAndNoneOnOverflow)
{
    struct Case
    {
        int32_t channels, rate;
        uint32_t capacity;
    };
    // Two seconds of 4-byte samples, then the next power of two strictly below: 6 × 48000 × 8 =
    // 2304000 gives 2097152, and 1 × 1 × 8 = 8 gives 4, not 8. Counts or rates that are zero or
    // negative give 0.
    const Case cases[] = {
        {2, 48000, 524288},
        {6, 48000, 2097152},
        {1, 1, 4},
        {8, 1 << 26, 1u << 31},  // 2^32 bytes − 1: still 32-bit positions
        {16, 1 << 26, 0},        // 2^33 bytes would overflow them
        {INT32_MAX, INT32_MAX, 0},
        {0, 48000, 0},
        {2, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleRingBuffer::CapacityFor(c.channels, c.rate), c.capacity) << c.channels << " x " << c.rate;
    SampleRingBuffer ring;
    // 1000 is no power of two, and 2 is one but cannot hold a single 4-byte float.
    EXPECT_FALSE(ring.Allocate(1000, kMemAudio));
    EXPECT_FALSE(ring.Allocate(2, kMemAudio));
    EXPECT_TRUE(ring.Allocate(1024, kMemAudio));
}

TEST(SampleRingBuffer, ASixChannelRingNeverSplitsAFrameAcrossTheEndOfItsStorage)
{
    // 1024 bytes hold 42 frames of 24 bytes and a 16-byte tail both sides skip.
    constexpr int kChannels = 6;
    SampleRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(1024, kMemAudio));
    uint32_t written = 0, read = 0;
    std::vector<float> out(kChannels * 5);
    for (int round = 0; round < 40; ++round)
    {
        const std::vector<float> in = Frames(written, 5, kChannels);
        const uint32_t stored = ring.Write(in.data(), static_cast<uint32_t>(in.size()), kChannels);
        ASSERT_EQ(stored % kChannels, 0u);
        // The next block starts after the frames really stored, so a short write would leave no
        // hole in the tags.
        written += stored / kChannels;
        const uint32_t got = ring.Read(out.data(), static_cast<uint32_t>(out.size()), kChannels);
        ASSERT_EQ(got % kChannels, 0u);
        EXPECT_EQ(Bits(out.data(), got), Bits(Frames(read, got / kChannels, kChannels))) << round;
        read += got / kChannels;
    }
    EXPECT_EQ(read, written);
    // More than four times the 42 frames of one lap have gone through, so the end of the storage
    // was crossed several times.
    EXPECT_GT(written, 42u * 4);
    // Positions count the skipped tails: four wraps of 1024 bytes so far hold 4 × 42 frames.
    EXPECT_EQ(ring.GetReadPosition(), ring.GetWritePosition());
    // Turns a position back into sample bytes. For 200 frames the position is 4 × 1024 + 32 × 24 =
    // 4864, and 4 × 1008 + 768 = 4800 = 200 × 24.
    EXPECT_EQ(ring.GetWritePosition() / 1024 * 42 * 24 + ring.GetWritePosition() % 1024, written * 24u);
    // The tail is never written.
    const float* storage = ring.GetStorage();
    // 42 frames of 6 floats fill indices 0 to 251, so the tail is 252 to 255 and still holds its
    // zeros.
    for (int i = 252; i < 256; ++i)
        EXPECT_EQ(storage[i], 0.0f) << i;
}

TEST(SampleRingBuffer, AnEmptyRingGivesNothingAndKeepsItsReadPosition)
{
    SampleRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(256, kMemAudio));
    // The filler of -1 shows that an empty read leaves the caller's buffer as it was.
    std::vector<float> out(8, -1.0f);
    EXPECT_EQ(ring.Read(out.data(), 8, 2), 0u);
    EXPECT_EQ(ring.GetReadPosition(), 0u);
    EXPECT_EQ(out, std::vector<float>(8, -1.0f));
}

TEST(SampleRingBuffer, ARequestLargerThanTheDataGivesTheWholeFramesThere)
{
    SampleRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(256, kMemAudio));
    const std::vector<float> in = Frames(0, 3, 2);
    ASSERT_EQ(ring.Write(in.data(), 6, 2), 6u);
    std::vector<float> out(20, -1.0f);
    // Ten frames are asked for and three are there: 6 floats, which move the read position by 24
    // bytes.
    EXPECT_EQ(ring.Read(out.data(), 20, 2), 6u);
    EXPECT_EQ(Bits(out.data(), 6), Bits(in));
    EXPECT_EQ(ring.GetReadPosition(), 24u);
}

TEST(SampleRingBuffer, RequestsOfPartFramesOrBeyondTheStorageMoveWholeFramesOnly)
{
    constexpr int kChannels = 6;
    SampleRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(1024, kMemAudio));
    const std::vector<float> in = Frames(0, 50, kChannels);
    // 256 floats would fill the storage but end inside a frame: 42 frames go in.
    EXPECT_EQ(ring.Write(in.data(), static_cast<uint32_t>(in.size()), kChannels), 42u * kChannels);
    std::vector<float> out(in.size());
    // 13 floats are two frames and one sample over; the odd sample stays in the ring, so the
    // position moves by 12 × 4 = 48 bytes.
    EXPECT_EQ(ring.Read(out.data(), 13, kChannels), 12u);
    EXPECT_EQ(ring.GetReadPosition(), 48u);
    // Two of the 42 frames are gone, so 40 are left however much is asked for.
    EXPECT_EQ(ring.Read(out.data() + 12, 1000, kChannels), 40u * kChannels);
    EXPECT_EQ(Bits(out.data(), 42 * kChannels), Bits(Frames(0, 42, kChannels)));
}

TEST(SampleRingBuffer, AFullRingTakesOnlyTheFramesThatFitAndLeavesNoGapForTheReader)
{
    constexpr int kChannels = 6;
    SampleRingBuffer ring;
    ASSERT_TRUE(ring.Allocate(1024, kMemAudio));
    const std::vector<float> first = Frames(0, 40, kChannels);
    ASSERT_EQ(ring.Write(first.data(), static_cast<uint32_t>(first.size()), kChannels), first.size());
    std::vector<float> out(kChannels * 39);
    // One frame, number 39, stays unread on purpose, so the ring is neither empty nor back at its
    // start.
    ASSERT_EQ(ring.Read(out.data(), static_cast<uint32_t>(out.size()), kChannels), out.size());
    // 1024 − 24 bytes are free, but only to the tail then from the start.
    const std::vector<float> more = Frames(40, 50, kChannels);
    const uint32_t stored = ring.Write(more.data(), static_cast<uint32_t>(more.size()), kChannels);
    EXPECT_EQ(stored % kChannels, 0u);
    EXPECT_LT(stored, more.size());
    std::vector<float> rest(kChannels * 60);
    const uint32_t got = ring.Read(rest.data(), static_cast<uint32_t>(rest.size()), kChannels);
    // The expected stream begins with that unread frame and goes on with as many new ones as were
    // stored, whatever that number is.
    std::vector<float> all = Frames(39, 1 + stored / kChannels, kChannels);
    uint32_t total = got;
    // A second read collects what the first may have left beyond the end of the storage.
    total += ring.Read(rest.data() + got, static_cast<uint32_t>(rest.size() - got), kChannels);
    EXPECT_EQ(Bits(rest.data(), total), Bits(all));
}

TEST(SampleRingBuffer, AProducerAndAConsumerOnTwoThreadsLoseAndTearNoFrame)
{
    // KESTU_RING_STRESS_SECONDS runs it for that long as well.
    const char* seconds = std::getenv("KESTU_RING_STRESS_SECONDS");
    const auto minimum = std::chrono::duration<double>(seconds != nullptr ? std::atof(seconds) : 0.0);
    constexpr int kChannels = 6;
    constexpr uint32_t kMinFrames = 400000;
    SampleRingBuffer ring;
    // 4096 bytes hold 170 frames and a 16-byte tail, so 400000 frames go round more than 2300
    // times.
    ASSERT_TRUE(ring.Allocate(4096, kMemAudio));
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    // A plain integer is enough: only the producer thread touches it until join, and this thread
    // reads it afterwards.
    uint32_t produced = 0;
    std::thread producer([&] {
        std::vector<float> block;
        while (produced < kMinFrames || std::chrono::steady_clock::now() - start < minimum)
        {
            block = Frames(produced, 7, kChannels);
            // A full ring takes fewer frames or none; the next pass builds its block again from
            // the first frame not stored.
            produced += ring.Write(block.data(), static_cast<uint32_t>(block.size()), kChannels) / kChannels;
        }
        done.store(true, std::memory_order_release);
    });
    uint32_t consumed = 0;
    bool intact = true;
    // Reads of up to 11 frames against writes of 7 keep the two sides from moving in step.
    std::vector<float> out(kChannels * 11);
    for (;;)
    {
        // Must be read before the ring. If the producer had finished by then, an empty read proves
        // that nothing is left; asked afterwards, frames written in between could be missed.
        const bool finished = done.load(std::memory_order_acquire);
        const uint32_t got = ring.Read(out.data(), static_cast<uint32_t>(out.size()), kChannels);
        for (uint32_t i = 0; i < got && intact; ++i)
        {
            uint32_t tag = 0;
            std::memcpy(&tag, &out[i], sizeof(tag));
            intact = tag == Tag(consumed + i / kChannels, static_cast<int>(i % kChannels));
        }
        consumed += got / kChannels;
        if (!intact || (finished && got == 0))
            break;
    }
    producer.join();
    RecordProperty("frames", static_cast<int>(consumed));
    EXPECT_TRUE(intact) << "at frame " << consumed;
    EXPECT_EQ(consumed, produced);
}
} // namespace
