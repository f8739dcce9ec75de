#include "Runtime/ParticleSystem/Modules/ParticleColorTint.h"

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

namespace
{
using Lookup4 = void (*)(const OptimizedGradient&, const float (&)[4], ColorRGBA32 (&)[4]);

const ColorRGBA32 kWhite32(255, 255, 255, 255);

Lookup4 LookupFor(const Gradient* gradient) { return gradient != nullptr && gradient->m_Mode != kGradientModeBlend ? &FixedLookup4 : &BlendLookup4; }

bool AnyAtOrBelow(const float (&t)[4], float time) { return t[0] <= time || t[1] <= time || t[2] <= time || t[3] <= time; }

// The first entry from `from` that some lane has not passed, or the count:
// the entries before it are skipped for the whole group.
int FirstUnpassedEntry(const OptimizedGradient& table, const float (&t)[4], int from)
{
    for (int k = from; k < table.keyCount; ++k)
        if (AnyAtOrBelow(t, table.times[k]))
            return k;
    return table.keyCount;
}

// Closes the open lanes whose time lies before `time`; answers how many stay open.
int CloseBefore(const float (&t)[4], float time, bool (&open)[4])
{
    int count = 0;
    for (int lane = 0; lane < 4; ++lane)
    {
        open[lane] = open[lane] && !(t[lane] < time);
        count += open[lane] ? 1 : 0;
    }
    return count;
}

ColorRGBA32 Multiply4(ColorRGBA32 a, ColorRGBA32 b)
{
    return {MultiplyColorChannel4(a.r, b.r), MultiplyColorChannel4(a.g, b.g), MultiplyColorChannel4(a.b, b.b), MultiplyColorChannel4(a.a, b.a)};
}

void MultiplyGroup(ColorRGBA32* colors, const ParticleGroup4& group, const ColorRGBA32 (&sampled)[4])
{
    for (int lane = 0; lane < group.lanes; ++lane)
        colors[group.first + lane] = Multiply4(colors[group.first + lane], sampled[lane]);
}
} // namespace

void BlendLookup4(const OptimizedGradient& table, const float (&t)[4], ColorRGBA32 (&out)[4])
{
    const int n = table.keyCount;
    for (ColorRGBA32& c : out)
        c = kWhite32;
    // Segment j runs from entry j - 1 to entry j.
    int j = n >= 2 ? FirstUnpassedEntry(table, t, 1) : 1;
    bool open[4] = {true, true, true, true};
    for (int remaining = 4; j < n && remaining > 0; ++j)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!open[lane])
                continue;
            float d = t[lane] - table.times[j - 1];
            d = d > 0.0f ? (d < 1.0f ? d : 1.0f) : 0.0f;
            // A zero-width padding step has an infinite inverse span: 0 × inf
            // is NaN, which takes weight 0, as does anything below it.
            const float wf = d * table.rcpTimeDeltas[j] * 255.0f;
            const int32_t w = wf > 0.0f ? (wf < 255.0f ? static_cast<int32_t>(wf) : 255) : 0;
            out[lane] = MixColors32ByWeight(table.colors[j - 1], table.colors[j], w);
        }
        remaining = CloseBefore(t, table.times[j], open);
    }
}

void FixedLookup4(const OptimizedGradient& table, const float (&t)[4], ColorRGBA32 (&out)[4])
{
    const int n = table.keyCount;
    for (ColorRGBA32& c : out)
        c = kWhite32;
    int j = FirstUnpassedEntry(table, t, 0);
    bool open[4] = {true, true, true, true};
    for (int remaining = 4; j < n && remaining > 0; ++j)
    {
        for (int lane = 0; lane < 4; ++lane)
            if (open[lane])
                out[lane] = table.colors[j];
        remaining = CloseBefore(t, table.times[j], open);
    }
}

void TintParticleColors(const MinMaxGradient& gradient, const ParticleSpeedMap* speed, uint32_t stream, const ParticleBuffer& buffer,
                        ColorRGBA32* colors)
{
    const uint16_t state = gradient.GetMode();
    const Gradient* upperGradient = gradient.FindMaxGradient();
    const Gradient* lowerGradient = gradient.FindMinGradient();
    const bool oneTable = state == kMinMaxGradientGradient && upperGradient != nullptr;
    const bool twoTables = state == kMinMaxGradientTwoGradients && upperGradient != nullptr && lowerGradient != nullptr;
    // Built on the stack once per call: a changed gradient shows at the next build.
    OptimizedGradient tables[2];
    if (oneTable || twoTables)
        gradient.BuildOptimizedGradients(tables);
    const Lookup4 upper = LookupFor(upperGradient);
    const Lookup4 lower = LookupFor(lowerGradient);
    const bool needsRandom = !oneTable;
    ForEachGroup4(0, buffer.Count(), [&](const ParticleGroup4& group) {
        float t[4];
        float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        simd::Store(t, speed != nullptr ? SpeedTimes4(buffer, group, *speed) : AgeTimes4(buffer, group));
        if (needsRandom)
            simd::Store(r, ModuleRandoms4(buffer, group, stream));
        ColorRGBA32 sampled[4];
        if (oneTable)
            upper(tables[0], t, sampled);
        else if (twoTables)
        {
            ColorRGBA32 low[4];
            upper(tables[0], t, sampled);
            lower(tables[1], t, low);
            for (int lane = 0; lane < 4; ++lane)
                sampled[lane] = MixColors32(low[lane], sampled[lane], r[lane]);
        }
        else
            gradient.Evaluate4(t, r, sampled);
        MultiplyGroup(colors, group, sampled);
    });
}

void TintParticleColor(const MinMaxGradient& gradient, float t, float r, ColorRGBA32& color)
{
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {r, r, r, r};
    ColorRGBA32 sampled[4];
    gradient.Evaluate4(times, randoms, sampled);
    const ColorRGBA32 b = sampled[0];
    color = {MultiplyColorChannelSingle(color.r, b.r), MultiplyColorChannelSingle(color.g, b.g), MultiplyColorChannelSingle(color.b, b.b),
             MultiplyColorChannelSingle(color.a, b.a)};
}
