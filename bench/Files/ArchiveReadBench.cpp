/*
 * Measures reading one compressed archive node in full, through the engine's archive reader and
 * through direct calls to the LZ4 and LZMA decoders. A fixture per compression kind writes a
 * temporary archive from seeded data, opens it with the reader and also keeps a plain descriptor
 * on it for the direct path. Both fixtures are built on first use, live until the process exits
 * and then delete their files. A run whose read or decode falls short is reported as an error.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lz4.h>
#include <lzma/LzmaDec.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Archive/ArchiveReadFile.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Tools/ArchiveWriter/ArchiveWriter.h"

// Reading one node of an archive through the archive reader (stored bytes
// read from the file, decompressed into the block cache, copied out) against
// the library's own decoder over the same stored blocks read from the same
// file straight into the output. Reports bytes and blocks per second.

namespace
{
constexpr uint32_t kBlockSize = 128 * 1024;

// Text-like data with some noise: compresses a few times, as game data does.
std::string BenchData(size_t size)
{
    std::mt19937 random(42);
    std::string data;
    data.reserve(size);
    while (data.size() < size)
    {
        data += "object " + std::to_string(random() % 5000) + " position " + std::to_string(random() % 100000) + "\n";
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<char>(random()));
    }
    // The loop appends whole records and can overshoot, so the tail is cut to reach the exact
    // size.
    data.resize(size);
    return data;
}

struct ArchiveBench
{
    ArchiveBench(int kind, size_t size) : data(BenchData(size))
    {
        if (!FileSystemExists())
            CreateFileSystem();
        char pattern[] = "/tmp/kestu-bench-archive-XXXXXX";
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array
        // and not a string literal. The name it returns is copied into the string before the array
        // goes out of scope.
        folder = mkdtemp(pattern);
        path = folder + "/bench.kestu3d";
        ArchiveWriterSettings settings;
        settings.blockCompression = kind;
        settings.blockSize = kBlockSize;
        // Keeps each block in compressed form, on which the library path relies: it hands all
        // blocks to the decoder without checking for raw ones.
        settings.storeIncompressibleBlocks = false;
        ArchiveWriter writer(settings);
        writer.AddFile("level0", data);
        writer.WriteFile(path);
        reader = KESTU_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
        reader->ReadHeader(path.c_str());
        // A second handle on the same file for the library path, independent of the reader's own.
        descriptor = open(path.c_str(), O_RDONLY);
    }
    ~ArchiveBench()
    {
        close(descriptor);
        reader->CloseFile();
        reader->Release();
        // The file has to go before its folder, because rmdir removes only empty directories.
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }

    std::string data;
    std::string folder;
    std::string path;
    ArchiveStorageReader* reader;
    int descriptor;
};

ArchiveBench& Lz4Bench()
{
    // 16 << 20 is 16 MiB, or 128 blocks of 128 KiB. Building happens on the first call, which the
    // benchmarks make before their timed loop.
    static ArchiveBench bench(kCompressionLz4, 16 << 20);
    return bench;
}

ArchiveBench& LzmaBench()
{
    static ArchiveBench bench(kCompressionLzma, 4 << 20);
    return bench;
}

void ReadThroughArchive(benchmark::State& state, ArchiveBench& bench)
{
    // The fixture adds a single file, so node 0 is the whole content.
    const ArchiveNode& node = bench.reader->GetHeader().nodes[0];
    ArchiveReadFile file(bench.reader, &node);
    std::vector<char> out(node.size);
    for (auto _ : state)
    {
        // Starts at zero for each read, so a call that fails without setting it is caught by the
        // size check below.
        uint64_t read = 0;
        file.ReadAt(0, out.size(), out.data(), &read);
        benchmark::DoNotOptimize(out.data());
        if (read != node.size)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * node.size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * bench.reader->GetHeader().blocks.size()));
}

// The peer: each block's stored bytes read from the file, then decoded by the library.
template <class Decode>
void ReadWithLibrary(benchmark::State& state, ArchiveBench& bench, Decode decode)
{
    const ArchiveHeader& header = bench.reader->GetHeader();
    std::vector<char> out(bench.data.size());
    std::vector<char> stored;
    for (auto _ : state)
    {
        // Blocks lie back to back, so both positions are running sums. If the first block takes
        // 40000 stored bytes and yields 131072, the second is read at the data start plus 40000
        // and written at out + 131072.
        uint64_t storedOffset = bench.reader->GetDataStart();
        size_t produced = 0;
        bool ok = true;
        for (const ArchiveBlock& block : header.blocks)
        {
            stored.resize(block.compressedSize);
            // Once ok is false, the && skips the remaining reads and decodes, so stale bytes in
            // stored are never decoded.
            ok = ok && pread(bench.descriptor, stored.data(), stored.size(), static_cast<off_t>(storedOffset)) == static_cast<ssize_t>(stored.size());
            ok = ok && decode(stored, out.data() + produced, block.uncompressedSize);
            storedOffset += block.compressedSize;
            produced += block.uncompressedSize;
        }
        benchmark::DoNotOptimize(out.data());
        if (!ok)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench.data.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * header.blocks.size()));
}

void* AllocateForBench(void*, size_t size)
{
    return std::malloc(size);
}
void FreeForBench(void*, void* address)
{
    std::free(address);
}
// The allocation callbacks LzmaDecode uses for its working memory; their first parameter is the
// context pointer, which is not needed here.
ISzAlloc s_BenchAllocator = {&AllocateForBench, &FreeForBench};

void BM_ReadLz4Ours(benchmark::State& state)
{
    ReadThroughArchive(state, Lz4Bench());
}

void BM_ReadLz4Library(benchmark::State& state)
{
    ReadWithLibrary(state, Lz4Bench(), [](const std::vector<char>& stored, char* out, uint32_t size) {
        // The decoder returns the number of bytes written or a negative value for malformed input,
        // so one comparison catches errors and short output alike.
        return LZ4_decompress_safe(stored.data(), out, static_cast<int>(stored.size()), static_cast<int>(size)) == static_cast<int>(size);
    });
}

void BM_ReadLzmaOurs(benchmark::State& state)
{
    ReadThroughArchive(state, LzmaBench());
}

void BM_ReadLzmaLibrary(benchmark::State& state)
{
    ReadWithLibrary(state, LzmaBench(), [](const std::vector<char>& stored, char* out, uint32_t size) {
        SizeT produced = size;
        // The first five bytes hold the LZMA properties and the stream follows, so a stored block
        // of 1000 bytes has 995 to decode. A block must be at least five bytes long, or the
        // unsigned subtraction wraps.
        SizeT consumed = stored.size() - 5;
        ELzmaStatus status;
        const Byte* bytes = reinterpret_cast<const Byte*>(stored.data());
        // Both sizes go in as limits and come back as the amounts used. LZMA_FINISH_ANY accepts a
        // stream that ends early at an end mark, so SZ_OK alone does not prove a full block;
        // produced must equal size too.
        return LzmaDecode(reinterpret_cast<Byte*>(out), &produced, bytes + 5, &consumed, bytes, 5, LZMA_FINISH_ANY, &status,
                          &s_BenchAllocator) == SZ_OK &&
               produced == size;
    });
}
}

BENCHMARK(BM_ReadLz4Ours)->Name("Archive/ReadLZ4/ours");
BENCHMARK(BM_ReadLz4Library)->Name("Archive/ReadLZ4/LZ4_decompress_safe");
BENCHMARK(BM_ReadLzmaOurs)->Name("Archive/ReadLZMA/ours");
BENCHMARK(BM_ReadLzmaLibrary)->Name("Archive/ReadLZMA/LzmaDecode");
