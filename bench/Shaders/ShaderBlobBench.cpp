/*
 * Measures unpacking an LZ4 block and reading a serialized shader, each beside a version with less
 * work around the same data. ProgramData and CompressBlock make the input for all four benchmarks,
 * so both sides of a pair unpack identical bytes. For the load pair, WriteVariantsParsedForm
 * serializes a synthetic shader into memory blocks; one side parses them through a cacher, the
 * other flattens them once and then only copies. Compression and serialization happen before the
 * timed loops.
 */
#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstring>
#include <vector>

#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShaderTransfer.h"
#include "Runtime/Shaders/Serialized/ShaderBlob.h"
#include "bench/Support/BenchObjectModel.h"

// Shader program blobs and parsed forms:
// - Shader/DecompressBlob: one 256 KiB program-data entry unpacked through
//   the engine's entry decompression against a bare LZ4_decompress_safe of
//   the same block (bytes per second);
// - Shader/Load: the parsed form of a shader with 200 variants read by the
//   stream reader, and its program entry unpacked (shaders per second),
//   against copying the same stream bytes and a bare LZ4_decompress_safe of
//   the same entry: the floor for touching that much data.

namespace
{
// Fills a buffer with a fixed pattern, the same on every run. Byte 100 is 700 ^ 3 = 703, cut to
// 191. The pattern repeats every 8192 bytes, well inside LZ4's 64 KB match window, so larger
// buffers compress well.
std::vector<uint8_t> ProgramData(size_t size)
{
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    return data;
}

ShaderVector<uint8_t> CompressBlock(const std::vector<uint8_t>& data)
{
    // With a destination of LZ4_compressBound bytes the compressor cannot run out of room. The
    // input length must fit an int, as the LZ4 interface takes its sizes that way.
    ShaderVector<uint8_t> out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(out.data()),
                                             static_cast<int>(data.size()), static_cast<int>(out.size()));
    // Trims the buffer from the worst-case bound to the bytes written, because callers pass
    // blob.size() as the compressed length.
    out.resize(static_cast<size_t>(written));
    return out;
}

constexpr size_t kEntryBytes = 256 * 1024;

void ShaderDecompressBlobKestu(benchmark::State& state)
{
    const ShaderVector<uint8_t> blob = CompressBlock(ProgramData(kEntryBytes));
    Lz4Decompressor lz4;
    // Declared outside the loop, so the same array receives every unpacking; the load benchmark
    // makes a new one per iteration instead.
    dynamic_array<uint8_t> programData;
    for (auto _ : state)
    {
        DecompressShaderBlobEntry(lz4, blob, programData, kEntryBytes, static_cast<uint32_t>(blob.size()), 0);
        benchmark::DoNotOptimize(programData.data());
    }
    // Counts unpacked bytes, not compressed ones, as the bare LZ4 version does, so the two rates
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntryBytes));
}
BENCHMARK(ShaderDecompressBlobKestu)->Name("Shader/DecompressBlob/kestu");

void ShaderDecompressBlobLz4(benchmark::State& state)
{
    const ShaderVector<uint8_t> blob = CompressBlock(ProgramData(kEntryBytes));
    // Allocated once at the full unpacked size, which is also the capacity given to
    // LZ4_decompress_safe as its write limit.
    std::vector<char> programData(kEntryBytes);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(blob.data()), programData.data(), static_cast<int>(blob.size()),
                                                     static_cast<int>(kEntryBytes)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntryBytes));
}
BENCHMARK(ShaderDecompressBlobLz4)->Name("Shader/DecompressBlob/LZ4_decompress_safe");

// Writes a parsed form with 200 variants over two stages into blocks; answers its length.
size_t WriteVariantsParsedForm(BlockMemoryCacheWriter& blocks)
{
    SerializedShader parsed;
    parsed.m_Name = "Bench/Variants";
    // The reference stays good because no further subshader or pass is added after this line.
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    // 6 is binary 110: bits 1 and 2, matching the two program kinds the loop below fills.
    pass.m_ProgramMask = 6;
    for (int kind = 1; kind <= 2; ++kind)
    {
        for (uint32_t i = 0; i < 100; ++i)
        {
            SerializedSubProgram& program = pass.m_Programs[kind].m_SubPrograms.emplace_back();
            // Interleaves the two kinds so that all 200 indices differ: kind 1 takes the even
            // numbers 0 to 198, kind 2 the odd ones 1 to 199.
            program.m_BlobIndex = i * 2 + static_cast<uint32_t>(kind - 1);
            // The first index lies in 0 to 7 and the second in 8 to 12, so the two never coincide.
            // For i = 13 they are 5 and 11; the pairs repeat after 40 variants.
            program.m_KeywordIndices = {static_cast<uint16_t>(i % 8), static_cast<uint16_t>(8 + i % 5)};
            // Default entries are enough to give the reader work: over 200 programs they come to
            // 800 vector and 400 texture parameters.
            program.m_VectorParams.resize(4);
            program.m_TextureParams.resize(2);
        }
    }
    StreamWriteTransfer writer(kTransferNoFlags);
    // The writer is attached to the blocks before the transfer and completed after it; the length
    // is read last, when the whole form has been written.
    writer.GetCachedWriter().InitWrite(blocks);
    parsed.Transfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return blocks.GetFileLength();
}

constexpr size_t kLoadEntryBytes = 64 * 1024;

void ShaderLoadKestu(benchmark::State& state)
{
    StartBenchObjectModel(); // property and tag names start with the runtime
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    const size_t length = WriteVariantsParsedForm(blocks);
    // Reads straight from the writer's blocks, so the length and block size must come from that
    // same writer.
    MemoryCacherReadBlocks cacher(blocks.GetBlocks(), length, blocks.GetBlockSize());
    const ShaderVector<uint8_t> blob = CompressBlock(ProgramData(kLoadEntryBytes));
    Lz4Decompressor lz4;
    for (auto _ : state)
    {
        // The shader and the program array below are made and destroyed within the iteration, so
        // their allocation and release count towards a load.
        SerializedShader read;
        StreamReadTransfer transfer(kTransferNoFlags, kMemShader);
        transfer.GetCachedReader().InitRead(cacher, 0, length);
        read.Transfer(transfer);
        dynamic_array<uint8_t> programData;
        DecompressShaderBlobEntry(lz4, blob, programData, kLoadEntryBytes, static_cast<uint32_t>(blob.size()), 0);
        benchmark::DoNotOptimize(programData.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(ShaderLoadKestu)->Name("Shader/Load/kestu");

void ShaderLoadMemcpy(benchmark::State& state)
{
    StartBenchObjectModel();
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    // The call in the constructor argument does two jobs: it fills the blocks and returns the
    // length that sizes this vector. The cacher below depends on it having run.
    std::vector<uint8_t> bytes(WriteVariantsParsedForm(blocks));
    MemoryCacherReadBlocks cacher(blocks.GetBlocks(), bytes.size(), blocks.GetBlockSize());
    // Joins the blocks into one contiguous buffer before timing, leaving a single memcpy in the
    // loop.
    cacher.ReadDirect(bytes.data(), 0, bytes.size());
    const ShaderVector<uint8_t> blob = CompressBlock(ProgramData(kLoadEntryBytes));
    for (auto _ : state)
    {
        // Allocated anew each time, as the engine side allocates its results. A vector of a given
        // size is also zero-filled, so that cost is in the figure too.
        std::vector<uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        std::vector<char> programData(kLoadEntryBytes);
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(blob.data()), programData.data(), static_cast<int>(blob.size()),
                                                     static_cast<int>(kLoadEntryBytes)));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(ShaderLoadMemcpy)->Name("Shader/Load/memcpy_LZ4");
}
