/*
 * Times mip generation, image resampling and streamed texture uploads, each next to a simpler peer
 * doing comparable work. The mip and resampling benchmarks start from a noise image with a fixed
 * seed, so both sides of a pair see the same pixels. The upload benchmarks share StreamFixture,
 * which writes a temporary resource file and points sixteen textures at slices of it. The engine
 * side begins all uploads and then alternates between running device uploads and waiting for
 * reads, while the peer reads the same slices in a plain loop.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// Mip chains, high-quality resampling and streamed uploads, each beside a
// peer: stb's resizer level by level, stb's resizer, and plain pread of the
// same bytes. Items are pixels (mips, resampling) or bytes (uploads).

namespace
{
std::vector<uint8_t> NoiseImage(int width, int height)
{
    std::mt19937 random(7);
    // Sized for the full mip chain plus four bytes, as the mip benchmarks write the smaller levels
    // behind the base one. The loop below fills just the base level; the rest stays zero.
    std::vector<uint8_t> pixels(ComputeFullMipChainSize(width, height, kTexFormatRGBA32) + 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i)
        pixels[i] = static_cast<uint8_t>(random());
    return pixels;
}

void BM_MipsKestu(benchmark::State& state)
{
    std::vector<uint8_t> pixels = NoiseImage(2048, 2048);
    for (auto _ : state)
    {
        CreateMipMap(pixels.data(), 2048, 2048, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

void BM_MipsStb(benchmark::State& state)
{
    std::vector<uint8_t> pixels = NoiseImage(2048, 2048);
    for (auto _ : state)
    {
        uint8_t* level = pixels.data();
        // Each level is made from the one before it. Sizes run from 2048 down to 2, which makes 11
        // resizes, the last of them writing the 1 x 1 level.
        for (int size = 2048; size > 1; size /= 2)
        {
            // Levels lie back to back with no padding: the 1024 level starts 2048 * 2048 * 4 =
            // 16777216 bytes in.
            uint8_t* next = level + static_cast<size_t>(size) * size * 4;
            stbir_resize_uint8(level, size, size, 0, next, size / 2, size / 2, 0, 4);
            level = next;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 2048 * 2048);
}

void BM_ResampleKestu(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = NoiseImage(1024, 1024);
    // The reference takes a mutable pointer, hence the cast; the image serves as the source and
    // has to outlive the reference.
    ImageReference source(1024, 1024, 1024 * 4, kTexFormatRGBA32, const_cast<uint8_t*>(pixels.data()));
    Image destination(512, 512, kTexFormatRGBA32);
    for (auto _ : state)
    {
        ResampleImage(source, destination);
        benchmark::DoNotOptimize(destination.GetImageData());
    }
    // Counts source pixels, not the 512 x 512 written, and the stb peer does the same, so the
    // rates compare.
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

void BM_ResampleStb(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = NoiseImage(1024, 1024);
    std::vector<uint8_t> destination(512 * 512 * 4);
    for (auto _ : state)
    {
        // Channel 3 is named as alpha, and the premultiplied flag keeps stb from weighting the
        // colours by it. Both axes use the Mitchell filter with clamped edges.
        stbir_resize(pixels.data(), 1024, 1024, 0, destination.data(), 512, 512, 0, STBIR_TYPE_UINT8, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                     STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}

// 64 MiB in 16 textures of 1024 x 1024 RGBA32, in one resource file.
constexpr int kStreamTextureCount = 16;
constexpr size_t kStreamTextureBytes = 1024 * 1024 * 4;

// Writes the stream file and sets up the textures that read from it. The benchmark library may run
// a function several times to settle the iteration count, so a fixture has to leave the process
// ready for the next one.
struct StreamFixture
{
    std::string folder;
    std::string file;
    RecordingGfxDevice device;
    std::vector<Texture2D*> textures;

    StreamFixture()
    {
        StartBenchObjectModel();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kestu-bench-XXXXXX";
        folder = mkdtemp(pattern);
        file = folder + "/stream.resS";
        std::vector<uint8_t> bytes(kStreamTextureBytes * kStreamTextureCount);
        std::mt19937 random(3);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        // The file system and both managers are shared by the whole process and the destructor
        // leaves them alive, so a later fixture finds them and must not create them again.
        if (!FileSystemExists())
            CreateFileSystem();
        // The textures name their file by the bare "stream.resS", which is relative to this
        // folder.
        SetCurrentDirectory(folder.c_str());
        if (!AsyncReadManagerExists())
            CreateAsyncReadManager();
        if (GetAsyncUploadManagerPtr() == nullptr)
            CreateAsyncUploadManager();
        SetGfxDevice(&device);
        for (int i = 0; i < kStreamTextureCount; ++i)
        {
            Texture2D* texture = CreateTexture2DObject(kMemBaseObject, 32);
            texture->InitTexture(1024, 1024, kTexFormatRGBA32, 0, 1, -1);
            // Texture i owns slice i of the file: texture 3 starts at byte 12582912. The last
            // offset, 62914560, still fits the 32-bit field.
            texture->SetStreamedPixels(StreamingInfo{static_cast<uint32_t>(i * kStreamTextureBytes), kStreamTextureBytes, "stream.resS"});
            texture->SetIsReadable(false);
            textures.push_back(texture);
        }
    }
    ~StreamFixture()
    {
        for (Texture2D* texture : textures)
            Object::DestroyObjectImmediately(texture);
        SetGfxDevice(nullptr);
        // The file goes before the folder, since rmdir removes only empty directories.
        std::remove(file.c_str());
        rmdir(folder.c_str());
    }
};

void BM_AsyncUploadKestu(benchmark::State& state)
{
    StreamFixture fixture;
    AsyncUploadManager& manager = GetAsyncUploadManager();
    for (auto _ : state)
    {
        // Starts all sixteen uploads before waiting for any, so they are pending together.
        for (Texture2D* texture : fixture.textures)
            texture->BeginStreamedUpload(1, 0);
        Texture2D* last = fixture.textures.back();
        // Polls just the texture queued last, so the end of the loop stands for the whole burst as
        // long as uploads finish in the order they were begun.
        while (!AsyncUploadManager::IsDone(last->GetPendingUploadCommand(), last->GetPendingUploadFence()))
        {
            fixture.device.ExecuteAsyncUploads(1000, 64, 0);
            manager.WaitForCurrentRead();
        }
        fixture.device.ClearLog();
    }
    // The slice that frees the ring once all is done.
    fixture.device.ExecuteAsyncUploads(1000, 64, 0);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStreamTextureBytes * kStreamTextureCount));
}

void BM_AsyncUploadPread(benchmark::State& state)
{
    StreamFixture fixture;
    for (auto _ : state)
    {
        // The manager's ring exists only while uploads are pending, so each
        // burst reads into new memory: the peer takes the same block.
        uint8_t* buffer = AllocateAsyncUploadRingData(kStreamTextureBytes * kStreamTextureCount);
        const int descriptor = open(fixture.file.c_str(), O_RDONLY);
        for (int i = 0; i < kStreamTextureCount; ++i)
        {
            // pread takes its own offset, so no seek is needed, and each slice lands in the buffer
            // at the place it has in the file.
            const ssize_t read = pread(descriptor, buffer + i * kStreamTextureBytes, kStreamTextureBytes, static_cast<off_t>(i * kStreamTextureBytes));
            benchmark::DoNotOptimize(read);
        }
        close(descriptor);
        benchmark::DoNotOptimize(buffer);
        FreeAsyncUploadRingData(buffer);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStreamTextureBytes * kStreamTextureCount));
}
} // namespace

BENCHMARK(BM_MipsKestu)->Name("Mips/RGBA32_2048/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipsStb)->Name("Mips/RGBA32_2048/stb")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleKestu)->Name("Resample/RGBA32_1024to512/kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleStb)->Name("Resample/RGBA32_1024to512/stb")->Unit(benchmark::kMillisecond);
// Reports rates by wall time: a thread waiting for a read uses hardly any CPU time, so CPU time
// would hide most of the wait.
BENCHMARK(BM_AsyncUploadKestu)->Name("AsyncUpload/Stream64MiB/kestu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsyncUploadPread)->Name("AsyncUpload/Stream64MiB/pread")->Unit(benchmark::kMillisecond)->UseRealTime();
