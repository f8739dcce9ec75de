/*
 * Times CopyTexture between two cubemaps and std::memcpy between two vectors, with all set-up and
 * tear-down outside the timed loops. One side takes its byte count from the texture data, the
 * other computes it from the face size and format, and both report throughput in bytes so the two
 * figures compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/TextureCopy.h"
#include "bench/Support/BenchObjectModel.h"

// A whole readable cubemap copied into another (512 x 512 RGBA32 faces with
// their mip chains, no device), beside a plain memcpy of the same bytes.
// Items are bytes.

namespace
{
constexpr int32_t kCopyFaceSize = 512;

Cubemap* MakeCopyCubemap(uint8_t fill)
{
    StartBenchObjectModel();
    Cubemap* cube = static_cast<Cubemap*>(Object::CreateFromType(&NativeType::Cubemap, kInstanceIDNone, kMemTexture));
    cube->Reset();
    cube->InitTexture(kCopyFaceSize, kCopyFaceSize, kTexFormatRGBA32, kTextureInitMipmap, 6, -1);
    // Writing the whole image block here touches its memory before timing starts, so first-use
    // page costs stay out of the loop. Source and destination get different values, 1 and 2.
    std::memset(cube->GetTextureData()->GetData(), fill, cube->GetTextureData()->GetImagesByteSize());
    return cube;
}

void BM_CopyCubemapReadableKestu(benchmark::State& state)
{
    Cubemap* source = MakeCopyCubemap(1);
    Cubemap* destination = MakeCopyCubemap(2);
    const size_t bytes = source->GetTextureData()->GetImagesByteSize();
    for (auto _ : state)
    {
        CopyTexture(source, destination);
        benchmark::DoNotOptimize(destination->GetTextureData()->GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    Object::DestroyObjectImmediately(source);
    Object::DestroyObjectImmediately(destination);
}

void BM_CopyCubemapReadableMemcpy(benchmark::State& state)
{
    // The size function covers one face with its mips, hence the factor of six. The top level of a
    // face alone is 512 * 512 * 4 = 1048576 bytes.
    const size_t bytes = ComputeFullMipChainSize(kCopyFaceSize, kCopyFaceSize, kTexFormatRGBA32) * 6;
    std::vector<uint8_t> source(bytes, 1);
    std::vector<uint8_t> destination(bytes, 2);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
} // namespace

BENCHMARK(BM_CopyCubemapReadableKestu)->Name("Texture/CopyCubemapReadable/kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyCubemapReadableMemcpy)->Name("Texture/CopyCubemapReadable/memcpy")->Unit(benchmark::kMicrosecond);
