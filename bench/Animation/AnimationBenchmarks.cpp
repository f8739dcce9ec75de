/*
 * Times two pairs of benchmarks: loading a large clip constant through the stream reader against a
 * bare memcpy of the same bytes, and building many small records in a ChainedAllocator against
 * separate aligned_alloc and free calls. The read pair shares one stored stream, built on first
 * use, and reports bytes per second. The allocation pair shares its size and alignment tables and
 * reports items per second.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
using gaitrix::ClipMuscleConstant;
using gaitrix::memory::ChainedAllocator;

// A muscle clip of about 1 MB: a dense clip of 256K samples.
constexpr uint32_t kSampleCount = 256 * 1024;

// The stream of the size field and the constant, laid out in one buffer and
// served in serialized-file-sized blocks.
struct StoredConstant
{
    // Builds the constant in a temporary chain, writes it through the write transfer and keeps the
    // resulting bytes. The chain and the writer's blocks are released when the constructor ends.
    StoredConstant()
    {
        StartBenchObjectModel();
        ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
        ClipMuscleConstant* root = allocator.Construct<ClipMuscleConstant>();
        root->m_Clip = allocator.Construct<gaitrix::Clip>();
        gaitrix::DenseClip& dense = root->m_Clip->m_DenseClip;
        dense.m_SampleArraySize = kSampleCount;
        dense.m_SampleArray = allocator.ConstructArray<float>(kSampleCount);
        for (uint32_t i = 0; i < kSampleCount; ++i)
            dense.m_SampleArray[i] = static_cast<float>(i) * 0.25f;
        // The samples alone take 262144 * 4 = 1048576 bytes; the root constant and 4096 spare
        // bytes come on top.
        size = static_cast<uint32_t>(sizeof(ClipMuscleConstant) + kSampleCount * sizeof(float) + 4096);
        BlockMemoryCacheWriter blocksOut(kMemTempAlloc);
        StreamWriteTransfer writer(kTransferNoFlags);
        writer.GetCachedWriter().InitWrite(blocksOut);
        gaitrix::TransferConstant(writer, allocator, size, root, "m_MuscleClipSize", "m_MuscleClip");
        writer.GetCachedWriter().CompleteWriting();
        bytes.resize(blocksOut.GetFileLength());
        MemoryCacherReadBlocks copy(blocksOut.GetBlocks(), bytes.size(), blocksOut.GetBlockSize());
        copy.ReadDirect(bytes.data(), 0, bytes.size());
        // The block pointers point into bytes rather than at copies, so bytes must not be resized
        // after this. The last block may be shorter than the rest, which is why readers also pass
        // the total length.
        for (size_t offset = 0; offset < bytes.size(); offset += kSerializedFileCacheBlockSize)
            blocks.push_back(bytes.data() + offset);
    }
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> blocks;
};

// A function-local static is built once, on the first call. Both read benchmarks call this before
// their loops, so the setup is not timed.
const StoredConstant& Stored()
{
    static const StoredConstant stored;
    return stored;
}

void ReadConstantThroughStreamReadTransfer(benchmark::State& state)
{
    const StoredConstant& stored = Stored();
    MemoryCacherReadBlocks cacher(stored.blocks.data(), stored.bytes.size(), kSerializedFileCacheBlockSize);
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    // Each read loads the constant as a clip does: into a fresh chain.
    const auto readOnce = [&] {
        // Drops the constant of the previous pass, so memory does not grow with the number of
        // iterations.
        allocator.Reset();
        ClipMuscleConstant* root = nullptr;
        uint32_t size = 0;
        StreamReadTransfer transfer(kTransferNoFlags, kMemAnimation);
        transfer.GetCachedReader().InitRead(cacher, 0, stored.bytes.size());
        gaitrix::TransferConstant(transfer, allocator, size, root, "m_MuscleClipSize", "m_MuscleClip");
        // Handing both results to the benchmark library keeps the compiler from discarding the
        // read as unused.
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        benchmark::DoNotOptimize(root);
    };
    // One untimed read comes first, so that first-use costs do not fall into the measured passes.
    readOnce();
    for (auto _ : state)
        readOnce();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stored.bytes.size()));
}

void ReadConstantThroughMemcpy(benchmark::State& state)
{
    const StoredConstant& stored = Stored();
    // Allocated once outside the loop, so the copy alone is timed, whereas the stream read also
    // builds its result in the allocator on each pass.
    std::vector<uint8_t> copy(stored.size);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), stored.bytes.data(), stored.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be removed.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stored.bytes.size()));
}

// The records of a controller-sized constant: small sizes at 4-, 8- and
// 16-byte alignment, built and then released together.
constexpr int kRecords = 4096;
// Both tables have eight entries and are indexed by the same i % 8, so they must keep equal
// lengths: record 1 is 48 bytes at alignment 16. One round adds up to 408 bytes, and 4096 records
// make 512 rounds, or 208896 bytes per pass before padding.
constexpr size_t kRecordSizes[] = {12, 48, 8, 96, 24, 16, 200, 4};
constexpr size_t kRecordAlignments[] = {4, 16, 8, 16, 4, 8, 16, 4};

void AllocateThroughChainedAllocator(benchmark::State& state)
{
    StartBenchObjectModel();
    ChainedAllocator allocator(ChainedAllocator::kDefaultBlockSize, kMemAnimation);
    for (auto _ : state)
    {
        for (int i = 0; i < kRecords; ++i)
            benchmark::DoNotOptimize(allocator.Allocate(kRecordSizes[i % 8], kRecordAlignments[i % 8]));
        // Releasing is inside the timed loop, as the calls to free are in the malloc variant.
        allocator.Reset();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
}

void AllocateThroughMalloc(benchmark::State& state)
{
    std::vector<void*> records(kRecords);
    for (auto _ : state)
    {
        for (int i = 0; i < kRecords; ++i)
        {
            // aligned_alloc expects a size that is a multiple of the alignment. Rounding up to 16
            // gives that for each alignment in the table: 12 becomes 16 and 200 becomes 208.
            records[static_cast<size_t>(i)] = std::aligned_alloc(kRecordAlignments[i % 8], (kRecordSizes[i % 8] + 15) & ~size_t(15));
            benchmark::DoNotOptimize(records[static_cast<size_t>(i)]);
        }
        // Freed only after all records exist, to match the allocator's single release at the end
        // of a pass.
        for (void* record : records)
            std::free(record);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
}
} // namespace

// The two variants of a pair share a name prefix, so one filter such as Animation/BlobRead runs
// both side by side.
BENCHMARK(ReadConstantThroughStreamReadTransfer)->Name("Animation/BlobRead/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadConstantThroughMemcpy)->Name("Animation/BlobRead/memcpy")->Unit(benchmark::kMicrosecond);
BENCHMARK(AllocateThroughChainedAllocator)->Name("Animation/ChainedAlloc/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(AllocateThroughMalloc)->Name("Animation/ChainedAlloc/malloc")->Unit(benchmark::kMicrosecond);
