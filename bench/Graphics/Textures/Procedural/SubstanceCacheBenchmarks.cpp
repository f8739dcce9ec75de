#include <benchmark/benchmark.h>

#include <lz4.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Graphics/Textures/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

// Reading one generation cache file (open, header checks, LZ4 block into a
// buffer that becomes the result image) against the library's decoder over
// the same file read whole into memory and decoded into a reused buffer.
// Both read the file each iteration. Reports bytes of image per second.

namespace
{
constexpr int32_t kSide = 512;

struct CacheFileBench
{
    CacheFileBench()
    {
        char pattern[] = "/tmp/kestu-bench-substance-XXXXXX";
        folder = mkdtemp(pattern);
        output.texture = 1;
        output.substanceTextureUID = uint64_t{7} << 32;
        // A smooth gradient with a little noise, as generated textures are.
        const size_t size = static_cast<size_t>(kSide) * kSide * 4;
        std::vector<uint8_t> pixels(size);
        uint32_t noise = 1;
        for (size_t i = 0; i < size; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            pixels[i] = static_cast<uint8_t>((i / 4 % kSide) / 2 + ((noise >> 28) & 3));
        }
        SubstanceGeneratedImage image;
        image.pixels = pixels.data();
        image.packed = SubstanceGeneratedImage::Pack(kSide, kSide, 0, 0, 1);
        data.loadingBehavior = kProceduralLoadingCache;
        // Writing needs an engine cache for room; the bench lays the file out itself.
        std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))));
        const int c = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), block.data(), static_cast<int>(size), static_cast<int>(block.size()));
        path = folder + "/7.cache";
        FILE* file = std::fopen(path.c_str(), "wb");
        const uint32_t header[5] = {kSubstanceCacheMagic, static_cast<uint32_t>(kSide) | static_cast<uint32_t>(kSide) << 16, 1u << 16, static_cast<uint32_t>(c),
                                    static_cast<uint32_t>(size)};
        std::fwrite(header, sizeof(header), 1, file);
        std::fwrite(block.data(), static_cast<size_t>(c), 1, file);
        std::fclose(file);
        imageSize = size;
    }
    ~CacheFileBench() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::string path;
    ProceduralMaterialData data;
    SubstanceOutputDesc output;
    size_t imageSize = 0;
};

void Substance_CacheRead_kestu(benchmark::State& state)
{
    CacheFileBench bench;
    for (auto _ : state)
    {
        SubstanceImageMap images;
        std::string path;
        if (!ReadCacheFile(bench.data, path, images, bench.folder, bench.output, false))
            state.SkipWithError("the cache file did not read");
        benchmark::DoNotOptimize(images[1].pixels);
        SubstanceFreeImage(images[1].pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.imageSize));
}

void Substance_CacheRead_LZ4_decompress_safe(benchmark::State& state)
{
    CacheFileBench bench;
    std::vector<char> out(bench.imageSize);
    for (auto _ : state)
    {
        FILE* file = std::fopen(bench.path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long length = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        std::vector<char> bytes(static_cast<size_t>(length));
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        const int produced = LZ4_decompress_safe(bytes.data() + 20, out.data(), static_cast<int>(read) - 20, static_cast<int>(out.size()));
        benchmark::DoNotOptimize(produced);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.imageSize));
}
} // namespace

BENCHMARK(Substance_CacheRead_kestu)->Name("Substance/CacheRead/kestu");
BENCHMARK(Substance_CacheRead_LZ4_decompress_safe)->Name("Substance/CacheRead/LZ4_decompress_safe");
