#pragma once
// Limits and defaults of the audio kit.
#include <cstdint>

namespace FMOD
{
constexpr int kMaxSystems = 64;                    // systems alive at once (a channel handle names its system's slot)
constexpr int kMaxChannels = 4095;                 // channels (real and virtual) init accepts
constexpr int kDefaultSoftwareChannels = 64;       // real voices mixed until setSoftwareChannels
constexpr int kMaxSoftwareChannels = 4095;
constexpr int kDefaultSampleRate = 48000;          // output rate until setSoftwareFormat
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxOutputChannels = 8;              // widest speaker mode (7.1)
constexpr int kMaxInputChannels = 16;              // widest sound the mixer takes
constexpr unsigned kDefaultDSPBufferLength = 1024; // frames per mixed block
constexpr int kDefaultDSPBufferCount = 4;
constexpr unsigned kMaxDSPBufferLength = 16384;
constexpr int kMaxSubSounds = 65536;               // sub-sounds a sound bank may list
constexpr int kMaxListeners = 4;
constexpr int kDefaultPriority = 128;
constexpr int kMaxPriority = 256;
constexpr unsigned kVersion = 0x00044400;          // what getVersion answers
constexpr unsigned kDefaultDecodeBufferFrames = 4096; // frames a stream decodes at a time
constexpr uint64_t kMaxDecodedSampleBytes = 256ull << 20; // a sample decoded whole into memory; larger sounds stream
constexpr double kOpenTimeoutSeconds = 5.0;        // a file that keeps answering "not ready" fails after this
constexpr int kMaxTraceEntries = 100000;           // calls the trace keeps before it drops the oldest
constexpr int kDriverNameLength = 256;
constexpr int kExtraDriverDataSize = 8;            // the extra driver record init keeps
} // namespace FMOD
