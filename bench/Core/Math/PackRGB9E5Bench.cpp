/*
 * Times packing of float colours into a 32-bit shared-exponent format, the engine's encoder
 * against a plain scalar reference. Both benchmarks build the same seeded colours before the timed
 * loop and write to a preallocated output, so only the encoding is measured.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/SharedExponentColor.h"

namespace
{
constexpr int kColorCount = 4096;

// The textbook form: the exponent from frexp, one float division per channel.
uint32_t PackRGB9E5Reference(float r, float g, float b)
{
    // Negative input and NaN both fail v > 0 and become 0. The upper limit is the largest value
    // the format holds: mantissa 511 times a scale of 2^7 is 65408.
    auto clamp = [](float v) { return v > 0.0f ? std::min(v, 65408.0f) : 0.0f; };
    r = clamp(r);
    g = clamp(g);
    b = clamp(b);
    const float largest = std::max(r, std::max(g, b));
    int exponent = 0;
    std::frexp(largest, &exponent);
    // frexp returns a fraction in [0.5, 1), so one is subtracted to get the power of two at or
    // below the value. For 1.0 it gives exponent 1, which becomes 0; the scale is then 1/256, the
    // stored exponent 16 and the mantissa 256.
    exponent = std::max(exponent - 1, -16);
    float scale = std::ldexp(1.0f, exponent - 8);
    int stored = exponent + 16;
    // Rounding can carry the largest channel to 512, which needs a tenth bit and would be masked
    // to 0. For 1.999 the quotient is 511.74 and rounds to 512, so the scale doubles to 1/128, the
    // stored exponent becomes 17 and the mantissa 256.
    if (std::floor(largest / scale + 0.5f) == 512.0f)
    {
        scale *= 2.0f;
        ++stored;
    }
    const auto mantissa = [scale](float v) { return static_cast<uint32_t>(std::floor(v / scale + 0.5f)) & 0x1FFu; };
    return mantissa(r) | mantissa(g) << 9 | mantissa(b) << 18 | static_cast<uint32_t>(stored) << 27;
}

std::vector<ColorRGBAf> MakeColors()
{
    Rand random(1234);
    std::vector<ColorRGBAf> colors(kColorCount);
    for (ColorRGBAf& c : colors)
    {
        // HDR range over many exponents, a few negative channels.
        auto channel = [&random]() { return std::ldexp(static_cast<float>(random.Get() >> 8) / 16777216.0f - 0.05f, static_cast<int>(random.Get() % 20) - 8); };
        c = ColorRGBAf(channel(), channel(), channel(), 1.0f);
    }
    return colors;
}

void Math_PackRGB9E5_Engine(benchmark::State& state)
{
    const std::vector<ColorRGBAf> colors = MakeColors();
    std::vector<uint32_t> out(colors.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < colors.size(); ++i)
            EncodeRGB9E5(colors[i], out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kColorCount);
}
BENCHMARK(Math_PackRGB9E5_Engine)->Name("Math/PackRGB9E5/Engine");

void Math_PackRGB9E5_FrexpReference(benchmark::State& state)
{
    const std::vector<ColorRGBAf> colors = MakeColors();
    std::vector<uint32_t> out(colors.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < colors.size(); ++i)
            out[i] = PackRGB9E5Reference(colors[i].r, colors[i].g, colors[i].b);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kColorCount);
}
BENCHMARK(Math_PackRGB9E5_FrexpReference)->Name("Math/PackRGB9E5/FrexpReference");
} // namespace
