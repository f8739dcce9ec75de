/*
 * Mixes an FMOD system's output into memory and measures the samples with plain functions. A test
 * builds the system, plays sounds and lets it mix, then takes a copy of the left channel and
 * passes it to the measuring functions, which keep no state.
 */
#pragma once
// A kit system mixing into memory, and small signal measurements.
#include <cmath>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "PlatformLayer/FMOD/FMODKestu.h"

struct MemorySystem
{
    explicit MemorySystem(int realVoices = 32, int rate = 48000, unsigned block = 1024, int maxChannels = 256)
    {
        FMOD::System_Create(&system);
        system->setOutput(FMOD_OUTPUTTYPE_WAVWRITER);
        FMOD::Kestu_SetWavTarget(system, nullptr);
        // FMOD takes the format, buffer size and voice count only before init, so these calls come
        // first.
        system->setSoftwareFormat(rate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 8, FMOD_DSP_RESAMPLER_LINEAR);
        system->setDSPBufferSize(block, 4);
        system->setSoftwareChannels(realVoices);
        // Kept for the test to check, since a constructor cannot return it.
        initResult = system->init(maxChannels, FMOD_INIT_NORMAL, nullptr);
    }
    ~MemorySystem() { system->release(); }

    // The left output channel of every frame mixed so far.
    std::vector<float> Left() const
    {
        const float* samples = nullptr;
        unsigned frames = 0;
        int channels = 0;
        FMOD::Kestu_GetWavMemory(system, &samples, &frames, &channels);
        std::vector<float> left(frames);
        // Samples are interleaved: with 8 channels, frame 3 has its left sample at index 24.
        for (unsigned i = 0; i < frames; ++i)
            left[i] = samples[static_cast<size_t>(i) * channels];
        return left;
    }

    FMOD::System* system = nullptr;
    FMOD_RESULT initResult = FMOD_OK;
};

// Covers from up to but not including to, clipped to the end; an empty range gives 0.
inline float Peak(const std::vector<float>& samples, size_t from = 0, size_t to = ~size_t(0))
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size() && i < to; ++i)
        peak = std::fmax(peak, std::fabs(samples[i]));
    return peak;
}

// Power of one frequency (Goertzel), normalised so a full-scale sine gives about 0.25.
inline double Goertzel(const std::vector<float>& samples, double hertz, double rate, size_t from = 0, size_t count = 0)
{
    // A count of 0 means up to the end. A count given by the caller is not clipped, so from +
    // count must stay within the samples.
    if (count == 0)
        count = samples.size() - from;
    const double w = 2.0 * 3.14159265358979323846 * hertz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double s = samples[from + i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A gives about A * A / 4 over whole periods, whatever the count: 0.5
    // gives about 0.0625.
    return power / (static_cast<double>(count) * count);
}

// Answers the size when no sample exceeds the threshold, so the size means silence.
inline size_t FirstNonZero(const std::vector<float>& samples, float threshold = 1e-7f)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return i;
    return samples.size();
}
