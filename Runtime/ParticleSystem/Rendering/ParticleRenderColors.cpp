/*
 * Copies the particles' colours into the caller's array and multiplies them by the gradient tint
 * of each enabled colour module. Both modules go through the same four-lane helper and differ in
 * gradient, random stream and the function that gives the gradient time. The padding is filled
 * last, so that it repeats the finished colour.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderColors.h"

#include <cmath>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace
{
// Per-particle random streams of the two colour modules.
constexpr uint32_t kColorOverLifetimeStream = 0x591BC05Cu;
// Differs from the stream above, so one particle seed gives the two modules separate random
// values.
constexpr uint32_t kColorBySpeedStream = 0x40EB95E4u;

// a * b / 255 to the nearest integer per channel: white leaves a unchanged.
uint8_t MultiplyColorByte(uint8_t a, uint8_t b)
{
    // Divides by 255 with shifts: 200 * 128 gives v = 25728, then (25728 + 100) >> 8 = 100, where
    // the exact quotient is 100.39.
    const uint32_t v = static_cast<uint32_t>(a) * b + 128u;
    return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}

void Tint(ColorRGBA32& color, const ColorRGBA32& by)
{
    color.r = MultiplyColorByte(color.r, by.r);
    color.g = MultiplyColorByte(color.g, by.g);
    color.b = MultiplyColorByte(color.b, by.b);
    color.a = MultiplyColorByte(color.a, by.a);
}

// Tints four entries from `first` by the gradient at time(i) with the
// particle's random value of the stream; lanes past the count repeat the last.
template <class Time>
void TintByGradient(const MinMaxGradient& gradient, uint32_t stream, const ParticleBuffer& particles, size_t count, ColorRGBA32* colors, Time time)
{
    for (size_t first = 0; first < count; first += 4)
    {
        float t[4], r[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            // Keeps reads inside the count: with 5 particles the second group reads particle 4 in
            // all four lanes, and the loop below drops the extra tints.
            const size_t p = first + lane < count ? first + lane : count - 1;
            t[lane] = time(p);
            r[lane] = ParticleRandom01(particles.randomSeed[p], stream, 1);
        }
        ColorRGBA32 tints[4];
        gradient.Evaluate4(t, r, tints);
        for (size_t lane = 0; lane < 4 && first + lane < count; ++lane)
            Tint(colors[first + lane], tints[lane]);
    }
}
} // namespace

void ComputeParticleRenderColors(const ParticleModuleSet& modules, const ParticleBuffer& particles, ColorRGBA32* colors)
{
    const size_t count = particles.Count();
    if (count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
        colors[i] = particles.color[i];
    if (modules.color.enabled)
        TintByGradient(modules.color.gradient, kColorOverLifetimeStream, particles, count, colors,
                       [&](size_t p) { return particles.age[p] * 0.01f; });
    if (modules.colorBySpeed.enabled)
    {
        const Vector2f range = modules.colorBySpeed.range;
        // Maps range.x to 0 and range.y to 1: a range of 2 to 6 gives scale 0.25 and offset -0.5,
        // so speed 4 reads the gradient at 0.5.
        const float scale = 1.0f / (range.y - range.x);
        const float offset = -range.x * scale;
        TintByGradient(modules.colorBySpeed.gradient, kColorBySpeedStream, particles, count, colors, [&](size_t p) {
            float speed2 = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float v = particles.velocity[axis][p] + particles.animatedVelocity[axis][p];
                speed2 += v * v;
            }
            const float t = std::sqrt(speed2) * scale + offset;
            return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        });
    }
    // Needs at least one particle, which the early return ensures. A count of 5 fills entries 5, 6
    // and 7.
    for (size_t i = count; i % 4 != 0; ++i)
        colors[i] = colors[count - 1];
}
