#include "Runtime/ParticleSystem/Modules/ParticleColorTint.h"

#include <algorithm>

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

// The entry a lane ends on when the entries from `from` are walked in
// order: the first whose time lies above its t, else the last. Walking every
// lane through every segment would give each lane this one's result.
int LaneEndEntry(const OptimizedGradient& table, float t, int from)
{
    // The times ascend, so counting the ones not above t finds the entry
    // without a branch per entry (random ages would mispredict them); a NaN
    // counts every entry and lands on the last, as the walk would.
    int j = from;
    for (int k = from; k < table.keyCount; ++k)
        j += !(t < table.times[k]) ? 1 : 0;
    return j < table.keyCount ? j : table.keyCount - 1;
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
    // Segment j runs from entry j - 1 to entry j. Without one, or with every
    // lane past the last time, the lanes stay white.
    const int start = n >= 2 ? FirstUnpassedEntry(table, t, 1) : n;
    for (int lane = 0; lane < 4; ++lane)
    {
        if (start >= n)
        {
            out[lane] = kWhite32;
            continue;
        }
        const int j = LaneEndEntry(table, t[lane], start);
        const float d = std::min(std::max(t[lane] - table.times[j - 1], 0.0f), 1.0f);
        // A zero-width padding step has an infinite inverse span: 0 × inf
        // is NaN, which takes weight 0, as does anything below it.
        const float wf = d * table.rcpTimeDeltas[j] * 255.0f;
        const int32_t w = static_cast<int32_t>(std::min(wf > 0.0f ? wf : 0.0f, 255.0f));
        out[lane] = MixColors32ByWeight(table.colors[j - 1], table.colors[j], w);
    }
}

void FixedLookup4(const OptimizedGradient& table, const float (&t)[4], ColorRGBA32 (&out)[4])
{
    const int start = FirstUnpassedEntry(table, t, 0);
    for (int lane = 0; lane < 4; ++lane)
        out[lane] = start < table.keyCount ? table.colors[LaneEndEntry(table, t[lane], start)] : kWhite32;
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
