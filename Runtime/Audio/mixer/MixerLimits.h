#pragma once
// Constants of the mixer runtime and its units.
#include <cstdint>

constexpr float kMixerSilentDecibels = -80.0f;   // a volume at or below this is exactly silent
constexpr int kMixerDefaultRate = 48000;         // output rate when the kit does not report one
constexpr int kMixerDefaultChannels = 8;         // output channels when the kit does not report them
constexpr float kMixerCreateThreshold = 10000.0f;  // suspension threshold of the first update
constexpr int kMaxMixerChain = 256;              // mixers outputting into mixers: longer chains are cycles
constexpr int kDuckVolumeParameterCount = 7;
constexpr int kFaderMeteredChannels = 8;         // channels metered one by one; the rest count for the overall level
