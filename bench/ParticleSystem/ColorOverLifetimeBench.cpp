/*
 * Tints the same particle colours in two ways and compares the speed. Both benchmarks build their
 * own ColorParticles from a fixed seed, so they work on equal data, and both call Restore before a
 * pass because the tint is multiplied in place. The copy made by Restore is inside the timed loop
 * on both sides.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorTint.h"

// Colour over lifetime of 100000 particles of random ages through a
// four-key gradient: the module's pass, which builds the 16-entry lookup
// table once and blends in integers, against the gradient evaluated for
// every particle (Gradient::Evaluate) and multiplied in the same way.
// Reports particles per second.

namespace
{
constexpr size_t kParticleCount = 100000;

struct ColorParticles
{
    ParticleBuffer buffer;
    std::vector<ColorRGBA32> colors;
    ColorModule module;

    ColorParticles() : colors(kParticleCount)
    {
        // Rounds the capacity up to a multiple of 32. 100000 is 3125 * 32 and stays as it is;
        // 100001 would become 100032.
        buffer.Reserve((kParticleCount + 31) & ~size_t{31});
        buffer.Resize(kParticleCount);
        Rand random(2024);
        for (size_t i = 0; i < kParticleCount; ++i)
        {
            // Ages run from 0 to 99.99 in steps of 0.01, so they read as a percentage of the
            // lifetime.
            buffer.age[i] = static_cast<float>(random.Get() % 10000) * 0.01f;
            buffer.randomSeed[i] = random.Get();
            buffer.color[i] = ColorRGBA32(200, 180, 160, 255);
        }
        Gradient& gradient = module.gradient.GetMaxGradient();
        gradient.m_NumColorKeys = 4;
        gradient.m_NumAlphaKeys = 3;
        // One entry holds a colour and an alpha, but the two have separate times and counts. With
        // three alpha keys, the alpha of the fourth entry is left out.
        const ColorRGBAf keys[4] = {{1.0f, 0.9f, 0.2f, 0.0f}, {1.0f, 0.4f, 0.0f, 1.0f}, {0.5f, 0.1f, 0.1f, 0.8f}, {0.2f, 0.2f, 0.2f, 0.0f}};
        // Times are 16-bit fractions of the lifetime: 65535 is its end and 30000 lies at about
        // 0.46.
        const uint16_t colorTimes[4] = {0, 9000, 30000, 65535};
        const uint16_t alphaTimes[3] = {0, 6000, 65535};
        for (int k = 0; k < 4; ++k)
        {
            gradient.m_Keys[k] = keys[k];
            gradient.m_ColorTimes[k] = colorTimes[k];
        }
        for (int k = 0; k < 3; ++k)
            gradient.m_AlphaTimes[k] = alphaTimes[k];
    }

    // Puts the untinted colours back. Without it each pass would multiply the result of the pass
    // before, and the colours would sink towards black.
    void Restore() { std::copy(buffer.color.begin(), buffer.color.end(), colors.begin()); }
};

void Particles_ColorOverLifetime100k_LookupTable(benchmark::State& state)
{
    ColorParticles particles;
    for (auto _ : state)
    {
        particles.Restore();
        particles.module.Update(particles.buffer, particles.colors.data());
        // The pointer escapes here and the next call counts as a read of all memory, so the
        // compiler can't drop the colour writes.
        benchmark::DoNotOptimize(particles.colors.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticleCount));
}

void Particles_ColorOverLifetime100k_GradientEvaluate(benchmark::State& state)
{
    ColorParticles particles;
    const Gradient& gradient = *particles.module.gradient.FindMaxGradient();
    for (auto _ : state)
    {
        particles.Restore();
        for (size_t i = 0; i < kParticleCount; ++i)
        {
            // Scales the percentage to the 0 to 1 range of the gradient: age 45.5 is evaluated at
            // 0.455.
            const ColorRGBA32 b = gradient.Evaluate(particles.buffer.age[i] * 0.01f);
            ColorRGBA32& a = particles.colors[i];
            a = {MultiplyColorChannel4(a.r, b.r), MultiplyColorChannel4(a.g, b.g), MultiplyColorChannel4(a.b, b.b), MultiplyColorChannel4(a.a, b.a)};
        }
        benchmark::DoNotOptimize(particles.colors.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kParticleCount));
}
} // namespace

BENCHMARK(Particles_ColorOverLifetime100k_LookupTable)->Name("Particles/ColorOverLifetime100k/lookup-table");
BENCHMARK(Particles_ColorOverLifetime100k_GradientEvaluate)->Name("Particles/ColorOverLifetime100k/gradient-evaluate");
