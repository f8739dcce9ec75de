#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Audio/mixer/MixerEffectUnits.h"

namespace
{
constexpr unsigned kBlock = 1024;
constexpr int kChannels = 2;

constexpr float kRate = 48000.0f;
constexpr float kThresholdDb = -30.0f;

// Music under a voice: a 220 Hz tone, and a 3 Hz-modulated 440 Hz tone on the side chain.
void FillSignals(std::vector<float>& in, std::vector<float>& side)
{
    in.resize(kBlock * kChannels);
    side.resize(kBlock * kChannels);
    for (size_t i = 0; i < in.size(); ++i)
    {
        const double t = static_cast<double>(i / kChannels) / kRate;
        in[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 220.0 * t));
        side[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * 3.0 * t) * std::sin(2.0 * 3.14159265358979 * 440.0 * t));
    }
}

float FollowCoefficientPlain(float samples) { return samples > 0.0f ? 1.0f - std::pow(0.00999999f, 1.0f / samples) : 1.0f; }

void BM_DuckVolume_Kestu(benchmark::State& state)
{
    std::vector<float> in, side, out(kBlock * kChannels);
    FillSignals(in, side);
    EffectState effect{};
    effect.sampleRate = static_cast<int>(kRate);
    DuckVolumeCreate(&effect);
    DuckVolumeSetParameter(&effect, kDuckThreshold, kThresholdDb);
    effect.sideChainBuffer = side.data();
    for (auto _ : state)
    {
        DuckVolumeProcess(&effect, in.data(), out.data(), kBlock, kChannels, kChannels);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    DuckVolumeRelease(&effect);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}

void BM_DuckVolume_GainLoop(benchmark::State& state)
{
    std::vector<float> in(kBlock * kChannels, 0.25f), out(kBlock * kChannels);
    float gain = 0.5f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = in[i] * gain;
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(gain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}
// The same ducking written as it reads, sample by sample: the detector's
// envelope, then the gain from the power over the threshold with a log and
// a power per sample, at the default ratio, times, knee and mix.
void BM_DuckVolume_Plain(benchmark::State& state)
{
    std::vector<float> in, side, out(kBlock * kChannels);
    FillSignals(in, side);
    const float attack = FollowCoefficientPlain(kChannels * 0.1f * kRate);
    const float release = FollowCoefficientPlain(kChannels * 0.3f * kRate);
    const float threshold = std::pow(10.0f, -0.1f * kThresholdDb);
    const float knee = 10.0f;
    const float kneeFactor = std::pow(10.0f, -0.1f * knee);
    const float exponent = (1.0f / 2.0f - 1.0f) * 0.5f;
    const float kneeCurve = exponent * 0.025f / knee;
    float envelope = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float detector = side[i];
            const float power = detector * detector + 1e-11f;
            envelope += (power - envelope) * (power > envelope ? attack : release) + 1e-16f;
            const float over = threshold * envelope;
            float gain = 1.0f;
            if (over >= 1.0f / kneeFactor)
                gain = std::pow(over, exponent);
            else if (over >= kneeFactor)
            {
                const float a = 10.0f * std::log10(over) + knee;
                gain = std::pow(10.0f, a * a * kneeCurve);
            }
            out[i] = in[i] * gain;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}

// The detector's envelope alone, followed in order: one step of it depends
// on the one before, so no ducking that follows it sample after sample runs
// faster than this recurrence (the unit composes runs of steps instead).
void BM_DuckVolume_Envelope(benchmark::State& state)
{
    std::vector<float> in, side, out(kBlock * kChannels);
    FillSignals(in, side);
    const float attack = FollowCoefficientPlain(kChannels * 0.1f * kRate);
    const float release = FollowCoefficientPlain(kChannels * 0.3f * kRate);
    float envelope = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < side.size(); ++i)
        {
            const float power = side[i] * side[i] + 1e-11f;
            envelope += (power - envelope) * (power > envelope ? attack : release) + 1e-16f;
            out[i] = envelope;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlock * kChannels);
}
} // namespace

BENCHMARK(BM_DuckVolume_Kestu)->Name("Audio/DuckVolume/kestu");
BENCHMARK(BM_DuckVolume_GainLoop)->Name("Audio/DuckVolume/gainloop");
BENCHMARK(BM_DuckVolume_Plain)->Name("Audio/DuckVolume/plain");
BENCHMARK(BM_DuckVolume_Envelope)->Name("Audio/DuckVolume/envelope");
