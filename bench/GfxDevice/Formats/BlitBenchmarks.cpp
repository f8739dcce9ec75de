/*
 * Measures three pixel operations on a 1024 x 1024 image, each as a pair: BlitImageData through
 * RunBlit, and a peer that does comparable work with memcpy, stb's resizer or a hand-written loop.
 * Buffers are filled by MakePixels before the timed loop, so only the pixel work counts. Both
 * sides of a pair report destination pixels per second.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <stb_image_resize.h>

#include "Runtime/GfxDevice/Formats/ImageBlitting.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
constexpr int kSide = 1024;
// 64-bit, so that sizes and totals derived from it don't overflow an int.
constexpr int64_t kPixels = int64_t{kSide} * kSide;

// Deterministic, not flat, so no kernel can shortcut it.
std::vector<uint8_t> MakePixels(int bytesPerPixel)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels * bytesPerPixel));
    uint32_t state = 12345;
    for (uint8_t& byte : pixels)
    {
        // A linear congruential step that wraps modulo 2^32. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

// Blits a kSide x kSide source into a view of the given side; items are
// destination pixels.
void RunBlit(benchmark::State& state, TextureFormat srcFormat, TextureFormat dstFormat, int dstSide, BlitMode mode)
{
    StartBenchObjectModel();
    const int srcBytes = GetBytesPerPixel(srcFormat), dstBytes = GetBytesPerPixel(dstFormat);
    std::vector<uint8_t> source = MakePixels(srcBytes), destination(static_cast<size_t>(dstSide) * dstSide * dstBytes);
    // Rows are tightly packed, so the stride is the width times the bytes per pixel: 1024 * 3 =
    // 3072 for an RGB24 source.
    const ImageReference src(kSide, kSide, kSide * srcBytes, srcFormat, source.data());
    const ImageReference dst(dstSide, dstSide, dstSide * dstBytes, dstFormat, destination.data());
    for (auto _ : state)
    {
        BlitImageData(src, dst, mode);
        benchmark::DoNotOptimize(destination.data());
        // Makes the compiler assume the written pixels are read, so it can't drop the stores or
        // merge iterations.
        benchmark::ClobberMemory();
    }
    // Counts what was written, not read: halving gives 512 * 512 = 262144 items per iteration, the
    // same as kPixels / 4 in the stb peer.
    state.SetItemsProcessed(state.iterations() * dstSide * dstSide);
}

void BM_CopyARGB32_kestu(benchmark::State& state)
{
    RunBlit(state, kTexFormatARGB32, kTexFormatARGB32, kSide, BlitMode::NoScale);
    state.SetBytesProcessed(state.iterations() * kPixels * 4);
}
BENCHMARK(BM_CopyARGB32_kestu)->Name("Blit/CopyARGB32/kestu");

void BM_CopyARGB32_memcpy(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(4), destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetBytesProcessed(state.iterations() * kPixels * 4);
}
BENCHMARK(BM_CopyARGB32_memcpy)->Name("Blit/CopyARGB32/memcpy");

void BM_BilinearHalveARGB32_kestu(benchmark::State& state)
{
    RunBlit(state, kTexFormatARGB32, kTexFormatARGB32, kSide / 2, BlitMode::Bilinear);
}
BENCHMARK(BM_BilinearHalveARGB32_kestu)->Name("Blit/BilinearHalveARGB32/kestu");

// stb's resizer with its triangle (bilinear) filter, clamped edges and no
// colour-space or alpha handling: the closest it comes to the same work.
void BM_BilinearHalveARGB32_stb(benchmark::State& state)
{
    // Half of each side leaves a quarter of the bytes: 4194304 / 4 = 1048576, which is 512 * 512 *
    // 4.
    std::vector<uint8_t> source = MakePixels(4), destination(source.size() / 4);
    for (auto _ : state)
    {
        // Strides are in bytes: kSide * 4 = 4096 for the source and kSide * 2 = 2048 for 512
        // destination pixels of 4 bytes. With no alpha channel named, all four channels are
        // filtered alike.
        stbir_resize_uint8_generic(source.data(), kSide, kSide, kSide * 4, destination.data(), kSide / 2, kSide / 2, kSide * 2, 4,
                                   STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR,
                                   nullptr);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels / 4);
}
BENCHMARK(BM_BilinearHalveARGB32_stb)->Name("Blit/BilinearHalveARGB32/stb");

void BM_RGB24ToARGB32_kestu(benchmark::State& state)
{
    RunBlit(state, kTexFormatRGB24, kTexFormatARGB32, kSide, BlitMode::NoScale);
}
BENCHMARK(BM_RGB24ToARGB32_kestu)->Name("Blit/RGB24ToARGB32/kestu");

// The byte shuffle written out per pixel.
void BM_RGB24ToARGB32_naive(benchmark::State& state)
{
    std::vector<uint8_t> source = MakePixels(3), destination(static_cast<size_t>(kPixels * 4));
    for (auto _ : state)
    {
        const uint8_t* src = source.data();
        uint8_t* dst = destination.data();
        for (int64_t i = 0; i < kPixels; ++i, src += 3, dst += 4)
        {
            // Alpha comes first in ARGB32, so the colour bytes move up by one: 10, 20, 30 becomes
            // 255, 10, 20, 30.
            dst[0] = 255;
            dst[1] = src[0];
            dst[2] = src[1];
            dst[3] = src[2];
        }
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_RGB24ToARGB32_naive)->Name("Blit/RGB24ToARGB32/naive");
} // namespace
