/*
 * Keeps two sample clocks close to the mixer's: an expected clock that jumps to it after straying
 * too far, and a graph clock steered back gradually through a smoothed drift. Both move by sample
 * rate times unscaled frame time, with the part below one sample carried in a fraction.
 */
#include "Runtime/Director/DirectorClock.h"

#include <cmath>

#include "Runtime/Core/Objects/IAudio.h"
#include "Runtime/Director/DirectorManager.h"

void AddClockSamples(uint64_t& clock, double& fraction, double samples)
{
    const double whole = std::floor(samples);
    clock += static_cast<uint64_t>(whole);
    fraction += samples - whole;
    if (fraction >= 1.0)
    {
        clock += 1;
        fraction -= std::floor(fraction);
    }
}

void AdvanceDirectorAudioClock(DirectorTimeRecord& r, IAudio* audio)
{
    if (audio == nullptr)
    {
        DirectorTimeRecord cleared;
        cleared.timeScale = r.timeScale;
        cleared.deltaTime = r.deltaTime;
        cleared.unscaledDeltaTime = r.unscaledDeltaTime;
        r = cleared;
        return;
    }
    if (r.sampleRate == 0)
        r.sampleRate = audio->GetOutputSampleRate();
    if (r.dspBufferSize == 0)
        r.dspBufferSize = audio->GetDSPBufferSize();
    const uint64_t clock = audio->GetDSPClock();
    if (r.lastDspClock == 0)
        r.lastDspClock = clock;

    double samples = static_cast<double>(r.sampleRate) * static_cast<double>(r.unscaledDeltaTime);
    AddClockSamples(r.dspExpectedClock, r.dspExpectedClockFraction, samples);
    const uint64_t distance = r.dspExpectedClock > clock ? r.dspExpectedClock - clock : clock - r.dspExpectedClock;
    if (distance > 2ull * r.dspBufferSize)
    {
        r.dspExpectedClock = clock;
        r.dspExpectedClockFraction = 0.0;
    }
    if (r.dspGraphClock == 0)
    {
        r.dspGraphClockFraction = 0.0;
        r.dspDrift = 0.0;
        r.dspGraphClock = clock;
        samples = 0.0;
    }
    // The difference is read as signed, so a graph clock ahead of the mixer gives a negative
    // drift: 100 against 150 is -50.
    if (clock != r.lastDspClock)
        r.dspDrift = 0.5 * r.dspDrift + 0.5 * static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(clock - r.dspGraphClock)));
    // Drift within half a buffer is left alone. With a 1024-sample buffer, a drift of 600 over
    // 0.02 s adds 600 * 0.02 * 0.5 = 6 samples.
    const double correction = std::fabs(r.dspDrift) > static_cast<double>(r.dspBufferSize / 2) ? r.dspDrift * r.unscaledDeltaTime * 0.5 : 0.0;
    // A large negative correction stops the clock at worst; it never runs backwards.
    const double step = std::fmax(samples + correction, 0.0);
    AddClockSamples(r.dspGraphClock, r.dspGraphClockFraction, step);
    r.dspDeltaTime = r.sampleRate != 0 ? static_cast<float>(step / r.sampleRate) : 0.0f;
    r.lastDspClock = clock;
}
