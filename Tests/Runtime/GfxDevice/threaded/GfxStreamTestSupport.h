#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/threaded/ClientStreamObjects.h"
#include "Runtime/GfxDevice/threaded/GfxClientWorker.h"
#include "Runtime/GfxDevice/threaded/GfxCommandDump.h"

// The renderer number the tests register the recording device under.
inline constexpr GfxDeviceRenderer kRecordingRenderer = static_cast<GfxDeviceRenderer>(16);

// A stream that a test writes with the generated encoders and reads back on
// the same thread: a ring (zeroed, so skipped bytes compare) or a recording.
struct TestStream
{
    explicit TestStream(uint32_t size = 65536, ThreadedStreamBuffer::Mode mode = ThreadedStreamBuffer::kModeThreaded)
    {
        stream.Create(mode, size);
        if (size != 0)
            std::memset(const_cast<void*>(stream.GetBuffer()), 0, size);
        writer.stream = &stream;
        writer.recording = mode == ThreadedStreamBuffer::kModeGrowable;
    }

    ThreadedStreamBuffer stream;
    GfxStreamWriter writer;
};

// The bytes of the stream's first lap, up to its write position.
inline std::vector<uint8_t> WrittenBytes(const ThreadedStreamBuffer& stream)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetBuffer());
    return std::vector<uint8_t>(bytes, bytes + stream.GetWritePosition());
}

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// 32-bit words as the stream lays them out (little-endian).
inline std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

inline void AppendWords(std::vector<uint8_t>& bytes, std::initializer_list<uint32_t> words)
{
    const std::vector<uint8_t> more = Words(words);
    bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void AppendPointer(std::vector<uint8_t>& bytes, const void* pointer)
{
    uint8_t raw[8];
    std::memcpy(raw, &pointer, 8);
    bytes.insert(bytes.end(), raw, raw + 8);
}

// Publishes what was written and dumps it from where the last read stopped.
inline std::vector<std::string> DumpStream(ThreadedStreamBuffer& stream, bool recording = false)
{
    stream.PublishWrites();
    static ClientStreamObjects objects;
    GfxStreamReader reader;
    reader.stream = &stream;
    reader.recording = recording;
    reader.objects = &objects;
    std::vector<std::string> lines;
    DumpGfxStream(reader, lines);
    return lines;
}

// A worker that only counts what the client waits for; its fence counter is set by the test.
struct CountingWorker : GfxClientWorker
{
    int replies = 0;
    int presents = 0;
    int fenceWaits = 0;
    uint32_t executedFence = 0;

    void WaitForReply() override { ++replies; }
    void WaitForPresent() override { ++presents; }
    void WaitForFence() override
    {
        ++fenceWaits;
        ++executedFence;
    }
    uint32_t GetExecutedFence() const override { return executedFence; }
    void CopyStats(GfxDeviceStats&) override {}
    void Wake() override {}
};
