/*
 * Compares getting a frame's worth of temporary render textures from a pool with creating and
 * destroying them outright. Both benchmarks stand on a BloomBenchDevice, which installs a
 * recording device and the capabilities, and both take their sizes from the same chain table. A
 * frame acquires the whole chain before giving any of it back, then clears the device log so it
 * does not grow with the iterations.
 */
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchObjectModel.h"

// One frame of the bloom effect's temporary textures at 1136 x 640: the
// prefilter at half size, four levels down and two back up, each got and
// then released. The pool, once warm, creates nothing; the peer makes and
// destroys the same render textures every frame. Items are textures.

namespace
{
constexpr int kChainLength = 7;
// Starts at half of 1136 x 640 and halves with rounding down, so 71 x 40 leads to 35 x 20. The
// last two sizes repeat earlier ones, but those are still held at that point, so the pool needs
// seven separate textures.
constexpr int32_t kChainSizes[kChainLength][2] = {{568, 320}, {284, 160}, {142, 80}, {71, 40}, {35, 20}, {71, 40}, {142, 80}};

// The device and capabilities both implementations run on.
struct BloomBenchDevice
{
    BloomBenchDevice()
    {
        StartBenchObjectModel();
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GraphicsCaps& caps = GetGraphicsCaps();
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.npotRenderTextures = 2;
        SetGfxDevice(&device);
        RenderTexture::CreateSurfaceMap();
    }
    ~BloomBenchDevice()
    {
        // Undoes the constructor in reverse: the surface map goes while the device is still set.
        RenderTexture::DestroySurfaceMap();
        SetGfxDevice(nullptr);
    }
    RecordingGfxDevice device;
};

RenderTextureDescriptor ChainDesc(int index)
{
    RenderTextureDescriptor desc;
    desc.width = kChainSizes[index][0];
    desc.height = kChainSizes[index][1];
    desc.depthFormat = 0;
    desc.colorFormat = 7;
    return desc;
}

void BM_BloomChainPool(benchmark::State& state)
{
    BloomBenchDevice bench;
    RenderTexturePool pool;
    RenderTexture* chain[kChainLength];
    auto frame = [&] {
        for (int i = 0; i < kChainLength; ++i)
        {
            RenderTextureDescriptor desc = ChainDesc(i);
            chain[i] = pool.GetTempBufferWithDesc(desc);
        }
        for (RenderTexture* texture : chain)
            pool.ReleaseTempBuffer(texture);
        // Ageing runs every frame, so its cost is part of the pool's time.
        pool.GarbageCollect(kRenderTexturePoolMaxAge);
        bench.device.ClearLog();
    };
    // An untimed frame fills the pool. The count taken after it is subtracted below, so "created"
    // shows just what the timed frames had to add.
    frame();
    const int32_t warm = pool.GetCreatedCount();
    for (auto _ : state)
    {
        frame();
        benchmark::DoNotOptimize(chain);
    }
    state.counters["created"] = static_cast<double>(pool.GetCreatedCount() - warm);
    state.SetItemsProcessed(state.iterations() * kChainLength);
    // Empties the pool while the bench device is still installed.
    pool.ReleaseAll();
}

void BM_BloomChainCreateDestroy(benchmark::State& state)
{
    BloomBenchDevice bench;
    RenderTexture* chain[kChainLength];
    for (auto _ : state)
    {
        for (int i = 0; i < kChainLength; ++i)
        {
            RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateFromType(&NativeType::RenderTexture, kInstanceIDNone, kMemBaseObject));
            texture->Reset();
            // The description has to be in place before AwakeAfterLoad and CreateInternal run on
            // the object.
            texture->SetRenderTextureDesc(ChainDesc(i));
            texture->AwakeAfterLoad(kCreatedFromCodeAwakeMode);
            texture->CreateInternal();
            chain[i] = texture;
        }
        for (RenderTexture* texture : chain)
            Object::DestroyObjectImmediately(texture);
        bench.device.ClearLog();
        benchmark::DoNotOptimize(chain);
    }
    // A total over the run, not a rate: 100 iterations give 700.
    state.counters["created"] = static_cast<double>(state.iterations() * kChainLength);
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
} // namespace

BENCHMARK(BM_BloomChainPool)->Name("RenderTexture/BloomChain/pool")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BloomChainCreateDestroy)->Name("RenderTexture/BloomChain/createdestroy")->Unit(benchmark::kMicrosecond);
