#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"

namespace
{
// A plain structure whose stream bytes are its memory bytes.
struct BenchPoint
{
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(BenchPoint)
    float x;
    float y;
    float z;
    float w;
};

template <class TransferFunction>
void BenchPoint::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
}

struct PointCloud
{
    DECLARE_SERIALIZE(PointCloud)
    dynamic_array<BenchPoint> points{kMemDefault};
};

template <class TransferFunction>
void PointCloud::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(points, "points");
}

constexpr size_t kArrayBytes = size_t(64) << 20;
constexpr size_t kPointCount = kArrayBytes / sizeof(BenchPoint);

// The stream of one PointCloud: the int32 count, then the points, laid out in
// one buffer and served in serialized-file-sized blocks.
struct StoredCloud
{
    StoredCloud()
    {
        bytes.resize(4 + kArrayBytes);
        const int32_t count = static_cast<int32_t>(kPointCount);
        std::memcpy(bytes.data(), &count, 4);
        for (size_t i = 4; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        for (size_t offset = 0; offset < bytes.size(); offset += kSerializedFileCacheBlockSize)
            blocks.push_back(bytes.data() + offset);
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> blocks;
};

const StoredCloud& Stored()
{
    static const StoredCloud stored;
    return stored;
}

void ReadArrayThroughStreamReadTransfer(benchmark::State& state)
{
    const StoredCloud& stored = Stored();
    MemoryCacherReadBlocks cacher(stored.blocks.data(), stored.bytes.size(), kSerializedFileCacheBlockSize);
    PointCloud cloud;
    const auto readOnce = [&] {
        StreamReadTransfer transfer(kTransferNoFlags, kMemDefault);
        transfer.GetCachedReader().InitRead(cacher, 0, stored.bytes.size());
        cloud.Transfer(transfer);
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        benchmark::DoNotOptimize(cloud.points.data());
    };
    // Warm-up: the first read allocates the 64 MiB array and faults its pages
    // in, which the memcpy peer does before its loop as well; timing it made
    // the page faults, not the read, most of the figure.
    readOnce();
    for (auto _ : state)
        readOnce();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPointCount));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArrayBytes));
}

void ReadArrayThroughMemcpy(benchmark::State& state)
{
    const StoredCloud& stored = Stored();
    std::vector<BenchPoint> points(kPointCount);
    for (auto _ : state)
    {
        std::memcpy(points.data(), stored.bytes.data() + 4, kArrayBytes);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPointCount));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArrayBytes));
}
}

BENCHMARK(ReadArrayThroughStreamReadTransfer)->Name("Transfer/ReadArray/StreamReadTransfer")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadArrayThroughMemcpy)->Name("Transfer/ReadArray/memcpy")->Unit(benchmark::kMillisecond);
