/*
 * Computes the game's sounds as sample arrays and wraps them as banks ready for writing. The Make
 * functions build raw signals, Mix lays two together, and Effect or Music adds the name, codec and
 * load settings. MakeGameEffects fixes the order of the effects, and GameClipEffects refers to
 * them by position, so the two must change together. Noise comes from fixed seeds and nothing
 * reads a clock or outside state.
 */
#include "Tools/Content/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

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
    // The signal's channel count is left at its default here, while MakeMusicLoop sets two
    // channels itself.
    Signal signal;
    signal.frequency = kEffectRate;
    const size_t frames = static_cast<size_t>(seconds * kEffectRate);
    signal.samples.resize(frames);
    // The phase is summed frame by frame because the frequency changes: sin(2 pi f t) with a
    // moving f would bend the pitch away from the wanted glide. For 200 to 800 Hz over 0.5 s there
    // are 22050 frames, and frame 11025 has t = 0.5 and advances at 500 Hz.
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
    // The first tone takes 40% of the time and the second 60%: a 0.3 s chime is 0.12 s and then
    // 0.18 s. Both are mono at the same rate, which lets the samples simply be appended.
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
    // Two samples per frame: four bars of one second make 4 * 44100 * 2 = 352800 samples.
    signal.samples.resize(barFrames * static_cast<size_t>(chordCount) * 2);
    for (int chord = 0; chord < chordCount; ++chord)
    {
        for (size_t i = 0; i < barFrames; ++i)
        {
            // Time restarts with the bar, so all three notes begin at phase zero. A note such as
            // 261.63 Hz does not finish a whole cycle in one second; the swell, zero at the start
            // and almost zero at the end, is what hides the joins, including the one from the last
            // bar back to the first.
            const double t = static_cast<double>(i) / kMusicRate;
            // Each bar swells in and out, so the chord changes without clicks.
            const double swell = std::sin(kPi * static_cast<double>(i) / static_cast<double>(barFrames));
            double left = 0.0, right = 0.0;
            for (int note = 0; note < 3; ++note)
            {
                const double value = std::sin(2.0 * kPi * chords[chord][note] * t);
                // The lowest-index note leans left and the last one right, which gives the chord
                // its width. The weights add up to 2.5 on either side, so after the division by 3
                // a side stays below 0.84 of the amplitude.
                left += value * (note == 2 ? 0.5 : 1.0);
                right += value * (note == 0 ? 0.5 : 1.0);
            }
            const size_t frame = static_cast<size_t>(chord) * barFrames + i;
            // Left and right are interleaved: frame 10 lies at samples 20 and 21.
            signal.samples[frame * 2] = amplitude * static_cast<float>(swell * left / 3.0);
            signal.samples[frame * 2 + 1] = amplitude * static_cast<float>(swell * right / 3.0);
        }
    }
    return signal;
}

// Noise through a one-pole low-pass: the lower the cut-off, the duller the rumble.
Signal MakeRumble(uint32_t seed, double seconds, double cutoffHertz, float amplitude)
{
    Signal signal = SoundBankWriter::MakeNoise(seed, seconds, kEffectRate, 1, 1.0f);
    // The share of the distance to the input that the filter covers per sample. A cut-off of 400
    // Hz gives about 0.055, a slow and dull follower; 4000 Hz gives about 0.43.
    const double k = 1.0 - std::exp(-2.0 * kPi * cutoffHertz / kEffectRate);
    double state = 0.0;
    float peak = 0.0f;
    for (float& sample : signal.samples)
    {
        state += k * (static_cast<double>(sample) - state);
        sample = static_cast<float>(state);
        peak = std::max(peak, std::fabs(sample));
    }
    // Filtering lowers the level by an amount that depends on the cut-off, so a second pass scales
    // the loudest sample to exactly the wanted amplitude. A signal with no peak stays silent
    // instead of dividing by zero.
    for (float& sample : signal.samples)
        sample = peak > 0.0f ? sample * amplitude / peak : 0.0f;
    return signal;
}

// A tone whose pitch wobbles around its centre (an arrival siren, a hum).
Signal MakeWarble(double centreHertz, double depthHertz, double wobbleHertz, double seconds, float amplitude)
{
    Signal signal;
    signal.frequency = kEffectRate;
    const size_t frames = static_cast<size_t>(seconds * kEffectRate);
    signal.samples.resize(frames);
    double phase = 0.0;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kEffectRate;
        // Summed like the sweep's phase, for the same reason. With centre 600, depth 150 and
        // wobble 6 the pitch moves between 450 and 750 Hz six times a second.
        phase += 2.0 * kPi * (centreHertz + depthHertz * std::sin(2.0 * kPi * wobbleHertz * t)) / kEffectRate;
        signal.samples[i] = amplitude * static_cast<float>(std::sin(phase));
    }
    return signal;
}

// One signal over the other, sample by sample, as long as the longer.
Signal Mix(Signal a, const Signal& b)
{
    // Padding with silence makes room for the longer signal, so the loop below never writes past
    // the end. The result keeps the rate and channels of a, so both signals must share them. In
    // "Death" the sweep lasts 1.2 s and the rumble 1.0 s, leaving the last 0.2 s to the sweep
    // alone.
    if (b.samples.size() > a.samples.size())
        a.samples.resize(b.samples.size(), 0.0f);
    for (size_t i = 0; i < b.samples.size(); ++i)
        a.samples[i] = std::clamp(a.samples[i] + b.samples[i], -1.0f, 1.0f);
    return a;
}

// Notes one after another, each a short tone.
Signal MakeArpeggio(std::initializer_list<double> notes, double noteSeconds, float amplitude)
{
    Signal signal;
    signal.frequency = kEffectRate;
    for (double note : notes)
    {
        Signal tone = SoundBankWriter::MakeTone(note, noteSeconds, kEffectRate, 1, amplitude);
        // Shaped note by note before joining, so that the notes stay separate; Effect later lays
        // one more envelope over the whole run.
        SoundBankWriter::ApplyEnvelope(tone, {0.002, 0.02, 0.7f, noteSeconds * 0.3});
        signal.samples.insert(signal.samples.end(), tone.samples.begin(), tone.samples.end());
    }
    return signal;
}

GameSound Effect(const char* name, Signal signal, const SoundBankWriter::Envelope& envelope)
{
    GameSound sound;
    sound.bank.name = name;
    sound.bank.codec = SoundBankWriter::Codec::Pcm16;
    // Shaped before the signal is moved into the bank; afterwards the local signal no longer holds
    // the samples. The load type and compression format keep their zero defaults, which match the
    // PCM codec.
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
    // The last frame itself, not one past it: a loop of 176400 frames ends at 176399. It has to be
    // read before the move below empties the signal, and the signal must have at least one frame.
    sound.bank.loopEnd = signal.frames() - 1;
    sound.bank.signal = std::move(signal);
    sound.loadType = 2;
    sound.compressionFormat = 1;
    return sound;
}
} // namespace

// The position in the returned list is what GameClipEffects stores, from 0 for "ShotSingle" to 22
// for "Click". Add new effects at the end, or renumber that table.
std::vector<GameSound> MakeGameEffects()
{
    const SoundBankWriter::Envelope shot{0.001, 0.02, 0.6f, 0.05};
    const SoundBankWriter::Envelope bang{0.002, 0.1, 0.6f, 0.3};
    const SoundBankWriter::Envelope tone{0.005, 0.05, 0.8f, 0.1};
    const SoundBankWriter::Envelope tick{0.001, 0.005, 0.8f, 0.01};
    std::vector<GameSound> effects;
    effects.push_back(Effect("ShotSingle", MakeSweep(1400.0, 600.0, 0.08, 0.5f), shot));
    effects.push_back(Effect("ShotEightWay", Mix(MakeSweep(1000.0, 400.0, 0.12, 0.4f), MakeRumble(5u, 0.12, 3000.0, 0.2f)), shot));
    effects.push_back(Effect("ShotBurst", MakeSweep(1800.0, 900.0, 0.06, 0.45f), shot));
    effects.push_back(Effect("ShotTriple", MakeSweep(1200.0, 500.0, 0.1, 0.45f), shot));
    effects.push_back(Effect("EnemyShot", MakeSweep(500.0, 200.0, 0.15, 0.5f), shot));
    effects.push_back(Effect("ExplosionLarge", MakeRumble(11u, 0.8, 400.0, 0.8f), bang));
    effects.push_back(Effect("ExplosionMedium", MakeRumble(12u, 0.5, 700.0, 0.7f), bang));
    effects.push_back(Effect("ExplosionSmall", MakeRumble(13u, 0.3, 1200.0, 0.6f), bang));
    effects.push_back(Effect("Death", Mix(MakeSweep(600.0, 60.0, 1.2, 0.5f), MakeRumble(21u, 1.0, 500.0, 0.4f)), bang));
    effects.push_back(Effect("EnemyDestroyed", Mix(MakeSweep(900.0, 150.0, 0.6, 0.4f), MakeRumble(22u, 0.6, 900.0, 0.5f)), bang));
    effects.push_back(Effect("Hit", MakeRumble(31u, 0.06, 4000.0, 0.6f), shot));
    effects.push_back(Effect("Bounce", MakeSweep(200.0, 500.0, 0.15, 0.5f), tone));
    effects.push_back(Effect("LevelEnd", MakeArpeggio({523.25, 659.25, 783.99, 1046.50}, 0.15, 0.45f), tone));
    effects.push_back(Effect("Combo", MakeArpeggio({1046.50, 1318.51}, 0.08, 0.4f), tone));
    effects.push_back(Effect("Pickup", MakeChime(987.77, 1318.51, 0.3, 0.45f), tone));
    effects.push_back(Effect("EnemyArrival", MakeWarble(600.0, 150.0, 6.0, 1.0, 0.4f), tone));
    effects.push_back(Effect("PowerUp", MakeSweep(400.0, 1600.0, 0.4, 0.45f), tone));
    effects.push_back(Effect("Shield", MakeWarble(180.0, 20.0, 3.0, 0.6, 0.5f), tone));
    effects.push_back(Effect("Magnet", MakeWarble(240.0, 40.0, 8.0, 0.6, 0.45f), tone));
    effects.push_back(Effect("Respawn", MakeSweep(200.0, 800.0, 0.5, 0.45f), tone));
    effects.push_back(Effect("LevelIntro", MakeArpeggio({392.00, 523.25, 659.25}, 0.2, 0.45f), tone));
    effects.push_back(Effect("TallyTick", SoundBankWriter::MakeTone(2000.0, 0.03, kEffectRate, 1, 0.3f), tick));
    effects.push_back(Effect("Click", SoundBankWriter::MakeTone(1500.0, 0.02, kEffectRate, 1, 0.35f), tick));
    return effects;
}

// Indexed by clip slot. Slots 0 to 7 match the effect numbers; from slot 9 to 22 the effect is one
// less than the slot, since slot 8 holds the click: slot 9 plays effect 8, "Death".
const std::array<int, kGameClipCount>& GameClipEffects()
{
    // Slots 8, 23 and 24 play nothing in the game; they hold the click.
    static const std::array<int, kGameClipCount> effects = {0, 1, 2, 3, 4, 5, 6, 7, 22, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 22, 22};
    return effects;
}

std::vector<GameSound> MakeGameMusic(int levels)
{
    // One progression, each level's a step higher than the one before.
    static const double kMenuChords[][3] = {{261.63, 329.63, 392.00}, {220.00, 261.63, 329.63}, {174.61, 220.00, 261.63}, {196.00, 246.94, 293.66}};
    static const double kLevelChords[][3] = {{293.66, 369.99, 440.00}, {246.94, 293.66, 369.99}, {196.00, 246.94, 293.66}, {220.00, 277.18, 329.63}};
    std::vector<GameSound> music;
    music.push_back(Music("MenuMusic", MakeMusicLoop(kMenuChords, 4, 1.0, 0.4f)));
    for (int level = 1; level <= levels; ++level)
    {
        // Two semitones per level: level 1 keeps the chords as written, level 2 multiplies them by
        // about 1.122, and level 7 by 2, a full octave. With levels at 0 the loop does not run and
        // the list holds the menu music alone.
        const double step = std::pow(2.0, 2.0 * (level - 1) / 12.0);
        double chords[4][3];
        for (int c = 0; c < 4; ++c)
            for (int n = 0; n < 3; ++n)
                chords[c][n] = kLevelChords[c][n] * step;
        const std::string name = "LevelMusic" + std::to_string(level);
        music.push_back(Music(name.c_str(), MakeMusicLoop(chords, 4, 1.0, 0.4f)));
    }
    return music;
}

void ApplyGameAudioSettings(AudioManager& manager)
{
    manager.m_Volume = kGameMasterVolume;
    // The sounds are made at 44100 Hz, not at this rate, so at normal pitch a block of 800 output
    // frames covers 735 frames of a sound.
    manager.m_SampleRate = kGameSampleRate;
    manager.m_DSPBufferSize = kGameDSPBufferSize;
}
