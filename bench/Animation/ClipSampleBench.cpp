/*
 * Times the sampling of one large streamed clip over its full length, 600 samples per iteration.
 * The forward row keeps the sampling cache from one sample to the next, while the seek row resets
 * it before each sample. Both rows use the same clip, which is built once.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Runtime/Animation/Sampling/ClipSampleBuilder.h"

namespace
{
// A humanoid's worth of streamed curves (161), every curve re-keyed 30 times
// a second over 10 seconds, played at 60 samples a second.
constexpr uint32_t kCurves = 161;
// 300 key frames at 30 a second last 10 s, the same as 600 samples at 60 a second, so playback
// covers the keyed range once.
constexpr int kKeyFrames = 300;
constexpr float kKeyRate = 30.0f;
constexpr int kSamples = 600;
constexpr float kSampleStep = 1.0f / 60.0f;

struct StreamedHumanoidClip
{
    StreamedHumanoidClip()
    {
        builder.StreamedCurves(kCurves);
        std::vector<StreamedTestKey> keys(kCurves);
        for (int frame = 0; frame < kKeyFrames; ++frame)
        {
            // The last number changes with every frame, so no key repeats the one before it: curve
            // 5 at frame 9 gets 9 % 7 + 5 = 7.
            for (uint32_t curve = 0; curve < kCurves; ++curve)
                keys[curve] = {int32_t(curve), 0.01f * curve, -0.5f, 1.0f, float(frame % 7) + curve};
            builder.Frame(frame / kKeyRate, keys);
        }
        builder.EndFrame();
        // Only the address of the built clip is kept, so the builder stays a member beside it.
        clip = &builder.Build();
    }
    ClipSampleBuilder builder;
    const gaitrix::Clip* clip = nullptr;
};

const StreamedHumanoidClip& HumanoidClip()
{
    // Built on the first call, which comes before the timed loop.
    static const StreamedHumanoidClip instance;
    return instance;
}

template <bool kFromStart>
void SampleClip(benchmark::State& benchState)
{
    const gaitrix::Clip& clip = *HumanoidClip().clip;
    gaitrix::memory::GaitrixAllocator allocator;
    gaitrix::ClipSamplingState* state = gaitrix::CreateClipSamplingState(clip, kCurves, allocator);
    gaitrix::ClipSampleBuffer* buffer = gaitrix::CreateClipSampleBuffer(clip, allocator);
    for (auto _ : benchState)
    {
        for (int i = 0; i < kSamples; ++i)
        {
            if (kFromStart)
            {
                // Minus infinity lies before every sample time, so the cache never looks as if it
                // had already reached the requested one.
                state->cache.position = 0;
                state->cache.time = -std::numeric_limits<float>::infinity();
            }
            gaitrix::EvaluateClip(clip, i * kSampleStep, *state, *buffer);
            benchmark::DoNotOptimize(buffer->values[kCurves - 1]);
        }
        // The next pass plays the clip from its start again.
        state->cache.position = 0;
        state->cache.time = -std::numeric_limits<float>::infinity();
    }
    benchState.SetItemsProcessed(benchState.iterations() * kSamples);
    gaitrix::DestroyClipSamplingState(state, allocator);
    gaitrix::DestroyClipSampleBuffer(buffer, allocator);
}
} // namespace

BENCHMARK(SampleClip<false>)->Name("Animation/ClipSample161/forward")->Unit(benchmark::kMicrosecond);
BENCHMARK(SampleClip<true>)->Name("Animation/ClipSample161/seek")->Unit(benchmark::kMicrosecond);
