#pragma once
// Constants of the sound layer.
#include <cstdint>

// What cbsize of the kit's create-info must say.
constexpr int kCreateSoundExInfoSize = 216;
// The compression format whose sounds loop from a fixed lead-in on.
constexpr int32_t kLoopPointCompressionFormat = 7;
// Frames of that lead-in: the loop starts here and ends this far past the clip's length.
constexpr unsigned int kLoopPointLeadIn = 2112;
// The wait between passes while disposed sounds finish opening.
constexpr double kFlushSleepSeconds = 0.01;
// Kind of the ambisonic decoder plug-in channels ask for.
constexpr int32_t kAmbisonicDecoderPluginKind = 4;
