#pragma once
// The voice kernels: linear interpolation from 32.32 fixed-point positions,
// one gain per source and output channel, added into the output.
#include <cstdint>

#include "PlatformLayer/FMOD/FMODLimits.h"

namespace FMOD::Kit
{
constexpr double kFixedOne = 4294967296.0;
constexpr float kFraction = 1.0f / 4294967296.0f;

struct VoiceGains
{
    int sourceChannels = 1;
    int outputChannels = 2;
    float gain[kMaxInputChannels][kMaxOutputChannels] = {};
};

// Adds frames of interpolated source into out, from position pos (relative to
// data) by step; every index read (i and i + 1) must lie inside data.
void MixRun(const float* data, int64_t pos, int64_t step, int64_t frames, const VoiceGains& gains, float* out);

// One frame mixed from the frames at a and b (b may be a itself at an end).
void MixOne(const float* a, const float* b, float fraction, const VoiceGains& gains, float* out);
} // namespace FMOD::Kit
