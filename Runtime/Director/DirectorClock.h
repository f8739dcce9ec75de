#pragma once
#include <cstdint>

struct DirectorTimeRecord;
class IAudio;

// Advances the frame record's audio-sample clocks by one frame of
// unscaledDeltaTime from the mixer's clock; clears them without a mixer.
void AdvanceDirectorAudioClock(DirectorTimeRecord& record, IAudio* audio);

// Adds samples to a clock with a separate fraction, carrying a whole sample
// whenever the fraction reaches one, so the fraction always stays below one.
void AddClockSamples(uint64_t& clock, double& fraction, double samples);
