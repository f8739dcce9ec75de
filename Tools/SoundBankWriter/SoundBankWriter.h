#pragma once
// Writes the audio kit's sound banks. Every signal is made from its numbers
// alone, so two runs write the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace SoundBankWriter
{
// Interleaved frames of floats in -1..1.
struct Signal
{
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;
    uint32_t frames() const { return channels > 0 ? static_cast<uint32_t>(samples.size() / channels) : 0; }
};

Signal MakeTone(double hertz, double seconds, int frequency, int channels = 1, float amplitude = 0.5f);
// Uniform white noise from a seeded generator.
Signal MakeNoise(uint32_t seed, double seconds, int frequency, int channels = 1, float amplitude = 0.5f);

// Linear attack, decay to the sustain level, and release over the last part.
struct Envelope
{
    double attack = 0.0;
    double decay = 0.0;
    float sustain = 1.0f;
    double release = 0.0;
};
void ApplyEnvelope(Signal& signal, const Envelope& envelope);

enum class Codec
{
    Pcm16,
    PcmFloat,
    Vorbis,
};

struct BankSound
{
    std::string name; // at most 15 bytes are kept
    Codec codec = Codec::Pcm16;
    Signal signal;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0; // inclusive; both 0 = the whole sound
    float vorbisQuality = 0.5f; // -0.1 .. 1
};

// The bank's bytes; empty when a sound cannot be encoded.
std::vector<uint8_t> WriteSoundBank(const std::vector<BankSound>& sounds);

// A whole Ogg Vorbis stream of the signal (fixed stream serial number).
std::vector<uint8_t> EncodeVorbis(const Signal& signal, float quality);

// Appends bytes to a resource file (made when missing) at a 16-byte aligned
// offset; offset and size tell where they went. False when writing failed.
bool AppendToResourceFile(const std::string& path, const std::vector<uint8_t>& bytes, uint64_t& offset, uint64_t& size);
} // namespace SoundBankWriter
