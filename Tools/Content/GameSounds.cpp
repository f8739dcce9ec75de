#include "Tools/Content/GameSounds.h"

#include <cmath>

#include "Runtime/Audio/AudioManager.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 44100;

using SoundBankWriter::Signal;

// A tone whose frequency glides from one pitch to another.
Signal MakeSweep(double fromHertz, double toHertz, double seconds, float amplitude)
{
    Signal signal;
    signal.frequency = kEffectRate;
    const size_t frames = static_cast<size_t>(seconds * kEffectRate);
    signal.samples.resize(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        phase += 2.0 * kPi * (fromHertz + (toHertz - fromHertz) * t) / kEffectRate;
        signal.samples[i] = amplitude * static_cast<float>(std::sin(phase));
    }
    return signal;
}

// Two tones one after the other (a pickup chime).
Signal MakeChime(double first, double second, double seconds, float amplitude)
{
    Signal a = SoundBankWriter::MakeTone(first, seconds * 0.4, kEffectRate, 1, amplitude);
    const Signal b = SoundBankWriter::MakeTone(second, seconds * 0.6, kEffectRate, 1, amplitude);
    a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
    return a;
}

// A stereo loop of a chord progression, bars of whole seconds so the loop is seamless.
Signal MakeMusicLoop(const double (*chords)[3], int chordCount, double barSeconds, float amplitude)
{
    Signal signal;
    signal.channels = 2;
    signal.frequency = kMusicRate;
    const size_t barFrames = static_cast<size_t>(barSeconds * kMusicRate);
    signal.samples.resize(barFrames * static_cast<size_t>(chordCount) * 2);
    for (int chord = 0; chord < chordCount; ++chord)
    {
        for (size_t i = 0; i < barFrames; ++i)
        {
            const double t = static_cast<double>(i) / kMusicRate;
            // Each bar swells in and out, so the chord changes without clicks.
            const double swell = std::sin(kPi * static_cast<double>(i) / static_cast<double>(barFrames));
            double left = 0.0, right = 0.0;
            for (int note = 0; note < 3; ++note)
            {
                const double value = std::sin(2.0 * kPi * chords[chord][note] * t);
                left += value * (note == 2 ? 0.5 : 1.0);
                right += value * (note == 0 ? 0.5 : 1.0);
            }
            const size_t frame = static_cast<size_t>(chord) * barFrames + i;
            signal.samples[frame * 2] = amplitude * static_cast<float>(swell * left / 3.0);
            signal.samples[frame * 2 + 1] = amplitude * static_cast<float>(swell * right / 3.0);
        }
    }
    return signal;
}

GameSound Effect(const char* name, Signal signal, const SoundBankWriter::Envelope& envelope)
{
    GameSound sound;
    sound.bank.name = name;
    sound.bank.codec = SoundBankWriter::Codec::Pcm16;
    SoundBankWriter::ApplyEnvelope(signal, envelope);
    sound.bank.signal = std::move(signal);
    return sound;
}

GameSound Music(const char* name, Signal signal)
{
    GameSound sound;
    sound.bank.name = name;
    sound.bank.codec = SoundBankWriter::Codec::Vorbis;
    sound.bank.vorbisQuality = 0.3f;
    sound.bank.loopStart = 0;
    sound.bank.loopEnd = signal.frames() - 1;
    sound.bank.signal = std::move(signal);
    sound.loadType = 2;
    sound.compressionFormat = 1;
    return sound;
}
} // namespace

std::vector<GameSound> MakeGameSounds()
{
    static const double kMenuChords[][3] = {{261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
    static const double kPlayChords[][3] = {{293.66, 369.99, 440.00}, {246.94, 293.66, 369.99}, {196.00, 246.94, 293.66}, {220.00, 277.18, 329.63}};
    std::vector<GameSound> sounds;
    sounds.push_back(Effect("Jump", MakeSweep(300.0, 900.0, 0.25, 0.6f), {0.005, 0.05, 0.7f, 0.1}));
    sounds.push_back(Effect("Coin", MakeChime(987.77, 1318.51, 0.3, 0.5f), {0.002, 0.02, 0.8f, 0.12}));
    sounds.push_back(Effect("Hit", SoundBankWriter::MakeNoise(1234u, 0.2, kEffectRate, 1, 0.7f), {0.001, 0.04, 0.4f, 0.12}));
    sounds.push_back(Effect("GameOver", MakeSweep(440.0, 110.0, 0.9, 0.5f), {0.01, 0.1, 0.8f, 0.4}));
    sounds.push_back(Music("MenuMusic", MakeMusicLoop(kMenuChords, 4, 1.0, 0.4f)));
    sounds.push_back(Music("GameMusic", MakeMusicLoop(kPlayChords, 4, 1.0, 0.4f)));
    return sounds;
}

void ApplyGameAudioSettings(AudioManager& manager)
{
    manager.m_SampleRate = kGameSampleRate;
    manager.m_DSPBufferSize = kGameDSPBufferSize;
}
