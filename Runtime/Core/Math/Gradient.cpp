/*
 * Evaluates colour gradients four times at a time and bakes them into sampled tables. Evaluate
 * copies one time into four lanes and goes through Evaluate4, which picks blending or holding by
 * mode. Both end in EvaluateGradient4, which runs the key search once for colour and once for
 * alpha, since the two sets have their own times and counts. OptimizedGradient::Build gathers the
 * key times of both sets, samples the gradient there in groups of four and stores the colours with
 * reciprocal time steps.
 */
#include "Runtime/Core/Math/Gradient.h"

#include <algorithm>

namespace
{
constexpr float kTimeScale = 65535.0f;

// The lane arithmetic of four-wide max and min: a NaN time takes the bound.
float MaxLane(float t, float bound) { return t > bound ? t : bound; }
float MinLane(float t, float bound) { return t < bound ? t : bound; }

int ClampedKeyCount(uint8_t count) { return count < kGradientMaxNumKeys ? count : kGradientMaxNumKeys; }

// Evaluates channels [firstChannel, firstChannel + channelCount) of four lanes
// from one key set. Each lane ends on the first key interval (blend) or key
// (fixed) whose end time is at or after its time; one pass over the keys
// serves all four lanes.
void EvaluateKeySet(const Gradient& gradient, const uint16_t* keyTimes, int keyCount, int firstChannel, int channelCount,
                    bool blend, const float times[4], float* channels[4])
{
    // The channels keep what the caller put there, which is why EvaluateGradient4 fills them with
    // 1 first.
    if (keyCount < 2)
        return;
    // Times move to key units and are clamped to the key range: with keys at 0 and 65535, 0.5
    // becomes 32767.5 and 1.5 becomes 65535. With ascending keys the clamp also ensures that each
    // lane finds a key no later than the last one. A NaN time lands on the first key.
    float t[4];
    for (int lane = 0; lane < 4; ++lane)
        t[lane] = MinLane(MaxLane(times[lane] * kTimeScale, keyTimes[0]), keyTimes[keyCount - 1]);

    bool done[4] = {false, false, false, false};
    int remaining = 4;
    // Blending starts at key 1 because an interval needs the key before it.
    for (int k = blend ? 1 : 0; k < keyCount && remaining > 0; ++k)
    {
        const float end = keyTimes[k];
        const ColorRGBAf& key = gradient.m_Keys[k];
        const ColorRGBAf& previous = gradient.m_Keys[blend ? k - 1 : k];
        const float begin = keyTimes[blend ? k - 1 : k];
        for (int lane = 0; lane < 4; ++lane)
        {
            // The first match wins. With two keys at 30000, a time of exactly 30000 takes the
            // earlier one, and a time just above it blends onward from the later one.
            if (done[lane] || !(end >= t[lane]))
                continue;
            if (blend)
            {
                // Between keys at 0 and 65535, t = 16383.75 gives f = 0.25. The lower bound on the
                // width avoids 0 / 0 when two keys share a time.
                const float f = Min((t[lane] - begin) / Max(end - begin, 1e-6f), 1.0f);
                for (int c = firstChannel; c < firstChannel + channelCount; ++c)
                    channels[c][lane] = previous[c] + f * (key[c] - previous[c]);
            }
            else
            {
                for (int c = firstChannel; c < firstChannel + channelCount; ++c)
                    channels[c][lane] = key[c];
            }
            done[lane] = true;
            --remaining;
        }
    }
}

ColorRGBAf4 EvaluateGradient4(const Gradient& gradient, const float times[4], bool blend)
{
    ColorRGBAf4 result;
    float* channels[4] = {result.r, result.g, result.b, result.a};
    for (float* channel : channels)
        std::fill(channel, channel + 4, 1.0f);
    EvaluateKeySet(gradient, gradient.m_ColorTimes, ClampedKeyCount(gradient.m_NumColorKeys), 0, 3, blend, times, channels);
    EvaluateKeySet(gradient, gradient.m_AlphaTimes, ClampedKeyCount(gradient.m_NumAlphaKeys), 3, 1, blend, times, channels);
    return result;
}
} // namespace

Gradient::Gradient()
    : m_Keys{}, m_ColorTimes{}, m_AlphaTimes{}, m_NumColorKeys(2), m_NumAlphaKeys(2), m_Mode(kGradientModeBlend)
{
    m_Keys[0] = m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTimes[1] = m_AlphaTimes[1] = 65535;
}

void Gradient::EnsureTwoKeys()
{
    if (m_NumColorKeys < 2)
    {
        // Only rgb is copied, because the alpha of entry 1 may be a valid key of the other set.
        // The alpha branch below leaves rgb alone for the same reason.
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

ColorRGBAf4 Gradient::EvaluateBlend4(const float times[4]) const { return EvaluateGradient4(*this, times, true); }

ColorRGBAf4 Gradient::EvaluateFixed4(const float times[4]) const { return EvaluateGradient4(*this, times, false); }

ColorRGBAf4 Gradient::Evaluate4(const float times[4]) const { return m_Mode == kGradientModeBlend ? EvaluateBlend4(times) : EvaluateFixed4(times); }

ColorRGBA32 Gradient::Evaluate(float time) const
{
    const float times[4] = {time, time, time, time};
    const ColorRGBAf4 colors = Evaluate4(times);
    return ColorRGBA32::FromColorRGBAf(ColorRGBAf(colors.r[0], colors.g[0], colors.b[0], colors.a[0]));
}

void OptimizedGradient::Build(const Gradient& gradient)
{
    // Eight colour and eight alpha times at most fill the 16 entries exactly, even if none
    // coincide.
    float list[kOptimizedGradientMaxEntries];
    int count = 0;
    auto addUnique = [&](uint16_t keyTime) {
        // Equal key times give the same quotient, so exact float comparison is enough to find
        // duplicates.
        const float value = keyTime / kTimeScale;
        if (std::find(list, list + count, value) == list + count)
            list[count++] = value;
    };
    for (int i = 0; i < ClampedKeyCount(gradient.m_NumColorKeys); ++i)
        addUnique(gradient.m_ColorTimes[i]);
    for (int i = 0; i < ClampedKeyCount(gradient.m_NumAlphaKeys); ++i)
        addUnique(gradient.m_AlphaTimes[i]);

    // A fixed gradient changes colour just after a key: sample just before it.
    if (gradient.m_Mode != kGradientModeBlend)
    {
        for (int i = 0; i < count; ++i)
            list[i] -= 1.0f / kTimeScale;
    }
    if (count < 2)
    {
        list[count++] = 1.0f;
    }
    else
    {
        // Sorting comes before the closing 1.0 is added; as no key time exceeds 1, the list stays
        // ascending.
        std::sort(list, list + count);
        if (count >= kOptimizedGradientMaxEntries)
            list[kOptimizedGradientMaxEntries - 1] = 1.0f;
        else
            list[count++] = 1.0f;
    }
    // Sampling reads four times per call, so the list is padded to a whole group. The capacity is
    // a multiple of four, so padding cannot overrun it. Blend keys at 0 and 1 give 0, 1, then the
    // closing 1 and one padding 1.
    while (count % 4 != 0)
        list[count++] = 1.0f;

    const bool blend = gradient.m_Mode == kGradientModeBlend;
    for (int group = 0; group < count; group += 4)
    {
        const ColorRGBAf4 sampled = blend ? gradient.EvaluateBlend4(list + group) : gradient.EvaluateFixed4(list + group);
        for (int lane = 0; lane < 4; ++lane)
        {
            colors[group + lane] = ColorRGBA32::FromColorRGBAf(
                ColorRGBAf(sampled.r[lane], sampled.g[lane], sampled.b[lane], sampled.a[lane]));
        }
    }
    float previous = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        times[i] = list[i];
        // For the list 0, 1, 1, 1 this stores infinity, 1, infinity, infinity.
        rcpTimeDeltas[i] = 1.0f / (list[i] - previous);
        previous = list[i];
    }
    // Entries past the count are cleared, so the arrays hold no leftovers from an earlier build.
    for (int i = count; i < kOptimizedGradientMaxEntries; ++i)
    {
        colors[i] = ColorRGBA32(0, 0, 0, 0);
        times[i] = rcpTimeDeltas[i] = 0.0f;
    }
    keyCount = count;
}
