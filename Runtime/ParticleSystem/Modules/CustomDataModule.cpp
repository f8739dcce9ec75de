/*
 * Fills the per-particle custom data arrays with curve values or colours taken at each particle's
 * age. UpdateParticles takes the two channels in turn and works on groups of four particles;
 * colours pass through SampleColors4, which returns one four-lane array per colour channel. Random
 * values are looked up from the buffer by stream number, with no generator kept here, so results
 * don't depend on the order of the ranges.
 */
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

namespace
{
// Vector streams count up from here by 4 * channel + component, so the two channels use offsets 0
// to 7. Colour streams count down from the number just below, which keeps them all apart.
constexpr uint32_t kVectorStreamBase = 1940387771u;
constexpr uint32_t kColorStreamBase = 1940387770u;

// A gradient's float colours at four times, or white without the gradient.
ColorRGBAf4 GradientOrWhite(const Gradient* gradient, const float (&times)[4])
{
    if (gradient != nullptr)
        return gradient->Evaluate4(times);
    ColorRGBAf4 white;
    for (float* channel : {white.r, white.g, white.b, white.a})
        std::fill(channel, channel + 4, 1.0f);
    return white;
}

// The colour of stream `color` for four particles, unclamped floats.
ColorRGBAf4 SampleColors4(const MinMaxGradient& color, const float (&t)[4], const float (&r)[4])
{
    ColorRGBAf4 out;
    float* channels[4] = {out.r, out.g, out.b, out.a};
    switch (color.GetMode())
    {
    case kMinMaxGradientColor:
        for (int c = 0; c < 4; ++c)
            std::fill(channels[c], channels[c] + 4, color.maxColor[c]);
        return out;
    case kMinMaxGradientGradient:
        return GradientOrWhite(color.FindMaxGradient(), t);
    // One random value per lane serves all four channels, so the result lies on the line between
    // both colours: 0.2 and 0.6 at random 0.5 give 0.4.
    case kMinMaxGradientTwoColors:
        for (int c = 0; c < 4; ++c)
            for (int lane = 0; lane < 4; ++lane)
                channels[c][lane] = color.minColor[c] + r[lane] * (color.maxColor[c] - color.minColor[c]);
        return out;
    case kMinMaxGradientTwoGradients:
    {
        const ColorRGBAf4 lower = GradientOrWhite(color.FindMinGradient(), t);
        // The upper colours go into out first and are then blended in place; each lane is read
        // before it is overwritten.
        out = GradientOrWhite(color.FindMaxGradient(), t);
        const float* lowerChannels[4] = {lower.r, lower.g, lower.b, lower.a};
        for (int c = 0; c < 4; ++c)
            for (int lane = 0; lane < 4; ++lane)
                channels[c][lane] = lowerChannels[c][lane] + r[lane] * (channels[c][lane] - lowerChannels[c][lane]);
        return out;
    }
    // Here the random value is the position on the gradient and the age is not used. A mode value
    // outside the cases above lands here too.
    default:
        return GradientOrWhite(color.FindMaxGradient(), r);
    }
}
} // namespace

void CustomDataModule::CheckConsistency()
{
    for (int32_t& count : vectorComponentCount)
        count = std::clamp(count, 1, kVectorComponentCount);
}

void CustomDataModule::UpdateParticles(ParticleBuffer& buffer, size_t first, size_t end) const
{
    for (int s = 0; s < kChannelCount; ++s)
    {
        if (!buffer.customDataOn[s])
            continue;
        ParticleFloats* arrays = buffer.customData[s];
        if (mode[s] == kModeVector)
        {
            const int components = std::clamp(vectorComponentCount[s], 1, kVectorComponentCount);
            // Components past the count are not written and keep what they held, such as the zero
            // InitialModule sets at spawn.
            for (int c = 0; c < components; ++c)
            {
                const uint32_t stream = kVectorStreamBase + 4u * static_cast<uint32_t>(s) + static_cast<uint32_t>(c);
                ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
                    const simd::Float4 v = vector[s][c].Evaluate4(AgeTimes4(buffer, group), ModuleRandoms4(buffer, group, stream));
                    StoreParticles4(arrays[c].data(), group, v);
                });
            }
        }
        else if (mode[s] == kModeColor)
        {
            const uint32_t stream = kColorStreamBase - static_cast<uint32_t>(s);
            ForEachGroup4(first, end, [&](const ParticleGroup4& group) {
                float t[4], r[4];
                simd::Store(t, AgeTimes4(buffer, group));
                simd::Store(r, ModuleRandoms4(buffer, group, stream));
                const ColorRGBAf4 colors = SampleColors4(color[s], t, r);
                const float* channels[4] = {colors.r, colors.g, colors.b, colors.a};
                for (int c = 0; c < 4; ++c)
                    StoreParticles4(arrays[c].data(), group, simd::Load(channels[c]));
            });
        }
    }
}
