#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxCommandDecoder.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"

// The device command ring between the writing main thread and a reading
// render thread, through the 8 MiB ring the client uses: matrix-and-draw
// pairs (pairs per second) and streamed 16 MiB uploads (bytes per second),
// each beside a memcpy of the same bytes. The timed part ends when the
// reader has decoded everything written.

namespace
{
constexpr uint32_t kRingSize = 0x800000;
constexpr uint32_t kPairsPerIteration = 4096;
constexpr uint32_t kUploadSize = 16u << 20;
// Id and matrix, then id and three words.
constexpr size_t kPairBytes = 4 + 64 + 4 + 12;

// Counts draws and uploaded bytes; the count becomes visible to the writer
// in batches, as the worker publishes its reads in batches.
struct CountingVisitor
{
    uint64_t done = 0;
    bool quit = false;
    bool flushed = false;

    template <typename Command>
    void operator()(const Command& command)
    {
        if constexpr (std::is_same_v<Command, GfxCmdQuit>)
            quit = true;
        else if constexpr (std::is_same_v<Command, GfxCmdSetComputeBufferData>)
            done += command.data.bytes.size();
        else if constexpr (std::is_same_v<Command, GfxCmdDrawNullGeometry>)
            ++done;
        else if constexpr (std::is_same_v<Command, GfxCmdFlushCommands>)
            flushed = true;
    }
};

// The render thread's side: decodes until the quit command.
struct RingReader
{
    ThreadedStreamBuffer stream{ThreadedStreamBuffer::kModeThreaded, kRingSize};
    std::atomic<uint64_t> done{0};
    std::thread thread;

    RingReader()
    {
        thread = std::thread([this] {
            GfxStreamReader reader;
            reader.stream = &stream;
            CountingVisitor visitor;
            uint32_t commands = 0;
            while (!visitor.quit && DecodeGfxCommand(reader, visitor))
            {
                // Reads are released every 128 commands and at each flush, which the writer waits for.
                if ((++commands & 127) == 0 || visitor.flushed)
                {
                    stream.PublishReads();
                    done.store(visitor.done, std::memory_order_release);
                    visitor.flushed = false;
                }
            }
        });
    }
    void WaitFor(uint64_t count) const
    {
        while (done.load(std::memory_order_acquire) < count)
            std::this_thread::yield();
    }
    ~RingReader()
    {
        GfxStreamWriter writer;
        writer.stream = &stream;
        GfxEncode::Quit(writer);
        thread.join();
    }
};

void MatrixDrawStream(benchmark::State& state)
{
    RingReader ring;
    GfxStreamWriter writer;
    writer.stream = &ring.stream;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    uint64_t written = 0;
    for (auto _ : state)
    {
        for (uint32_t pair = 0; pair < kPairsPerIteration; ++pair)
        {
            matrix.m_Data[12] = static_cast<float>(pair);
            GfxEncode::SetWorldMatrix(writer, matrix);
            GfxEncode::DrawNullGeometry(writer, 0, 3, 1);
            // Draws are where the client publishes in practice, not every one.
            if ((pair & 63) == 63)
                writer.Publish();
        }
        GfxEncode::FlushCommands(writer);
        written += kPairsPerIteration;
        ring.WaitFor(written);
    }
    state.SetItemsProcessed(static_cast<int64_t>(written));
}

void MatrixDrawMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(kPairsPerIteration * kPairBytes, 1);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state)
    {
        // One copy per pair, as the commands are made one by one.
        for (uint32_t pair = 0; pair < kPairsPerIteration; ++pair)
            std::memcpy(target.data() + pair * kPairBytes, source.data() + pair * kPairBytes, kPairBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPairsPerIteration);
}

void UploadStream(benchmark::State& state)
{
    RingReader ring;
    GfxStreamWriter writer;
    writer.stream = &ring.stream;
    std::vector<uint8_t> upload(kUploadSize, 7);
    uint64_t written = 0;
    for (auto _ : state)
    {
        GfxEncode::SetComputeBufferData(writer, 1, kUploadSize, 0, upload.data());
        GfxEncode::FlushCommands(writer);
        written += kUploadSize;
        ring.WaitFor(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(written));
}

void UploadMemcpy(benchmark::State& state)
{
    std::vector<uint8_t> source(kUploadSize, 7);
    std::vector<uint8_t> target(kUploadSize);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), kUploadSize);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kUploadSize);
}
}

BENCHMARK(MatrixDrawStream)->Name("GfxStream/RingMatrixDraw/stream")->UseRealTime();
BENCHMARK(MatrixDrawMemcpy)->Name("GfxStream/RingMatrixDraw/memcpy");
BENCHMARK(UploadStream)->Name("GfxStream/RingUpload16MiB/stream")->UseRealTime();
BENCHMARK(UploadMemcpy)->Name("GfxStream/RingUpload16MiB/memcpy");
