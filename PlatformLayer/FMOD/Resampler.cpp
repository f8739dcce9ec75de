/*
 * Adds voices into an output buffer, resampling each by linear interpolation. The run kernel walks
 * a fixed-point position whose high 32 bits pick a frame and whose low 32 bits weigh it against
 * the next one; the single-frame kernel takes both frames by pointer, so they need not be
 * neighbours in memory. Neither clears the output nor keeps state between calls, so the caller
 * must start from a zeroed buffer and carry the position forward itself.
 */
#include "PlatformLayer/FMOD/Resampler.h"

#include <cstddef>

namespace FMOD::Kit
{
// Adds frames of interpolated source into out, from position pos (relative to
// data) by step; every index read (i and i + 1) must lie inside data.
void MixRun(const float* data, int64_t pos, int64_t step, int64_t frames, const VoiceGains& gains, float* out)
{
    const int sc = gains.sourceChannels;
    const int oc = gains.outputChannels;
    if (sc == 1 && oc == 1)
    {
        const float g = gains.gain[0][0];
        for (int64_t j = 0; j < frames; ++j)
        {
            // Position 0x180000000 gives i = 1 and f = 0.5, so samples 0.2 and 0.6 at indexes 1
            // and 2 mix as 0.4.
            const int64_t i = pos >> 32;
            const float f = static_cast<float>(pos & 0xFFFFFFFFll) * kFraction;
            const float a = data[i];
            out[j] += (a + (data[i + 1] - a) * f) * g;
            pos += step;
        }
        return;
    }
    if (sc == 1 && oc == 2)
    {
        const float gl = gains.gain[0][0], gr = gains.gain[0][1];
        for (int64_t j = 0; j < frames; ++j)
        {
            const int64_t i = pos >> 32;
            const float f = static_cast<float>(pos & 0xFFFFFFFFll) * kFraction;
            const float a = data[i];
            const float s = a + (data[i + 1] - a) * f;
            out[0] += s * gl;
            out[1] += s * gr;
            out += 2;
            pos += step;
        }
        return;
    }
    if (sc == 2 && oc == 2)
    {
        // Left feeds left and right feeds right here; gain[0][1] and gain[1][0] are not read.
        const float gl = gains.gain[0][0], gr = gains.gain[1][1];
        for (int64_t j = 0; j < frames; ++j)
        {
            const int64_t i = pos >> 32;
            const float f = static_cast<float>(pos & 0xFFFFFFFFll) * kFraction;
            const float* a = data + 2 * i;
            out[0] += (a[0] + (a[2] - a[0]) * f) * gl;
            out[1] += (a[1] + (a[3] - a[1]) * f) * gr;
            out += 2;
            pos += step;
        }
        return;
    }
    for (int64_t j = 0; j < frames; ++j)
    {
        const int64_t i = pos >> 32;
        const float f = static_cast<float>(pos & 0xFFFFFFFFll) * kFraction;
        // i counts frames, so it is scaled by the channel count; a[c + sc] is the same channel one
        // frame later.
        const float* a = data + static_cast<size_t>(i) * sc;
        for (int c = 0; c < sc; ++c)
        {
            const float s = a[c] + (a[c + sc] - a[c]) * f;
            for (int o = 0; o < oc; ++o)
                out[o] += s * gains.gain[c][o];
        }
        out += oc;
        pos += step;
    }
}

// One frame mixed from the frames at a and b (b may be a itself at an end).
void MixOne(const float* a, const float* b, float fraction, const VoiceGains& gains, float* out)
{
    for (int c = 0; c < gains.sourceChannels; ++c)
    {
        // With b equal to a the difference is zero, so the frame is held whatever the fraction.
        const float s = a[c] + (b[c] - a[c]) * fraction;
        for (int o = 0; o < gains.outputChannels; ++o)
            out[o] += s * gains.gain[c][o];
    }
}
} // namespace FMOD::Kit
