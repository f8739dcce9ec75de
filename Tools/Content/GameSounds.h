#pragma once
// The game's sounds, synthesised from their numbers alone (the same bytes on
// every run): short effects kept as PCM16 and decoded at load, music loops
// in Vorbis streamed from their resource. And the game's audio settings.
#include <array>
#include <cstdint>
#include <vector>

#include "Tools/SoundBankWriter/SoundBankWriter.h"

class AudioManager;

struct GameSound
{
    SoundBankWriter::BankSound bank;
    int32_t loadType = 0;           // 0 decode at load, 2 stream
    int32_t compressionFormat = 0;  // 0 PCM, 1 Vorbis
    bool preload = true;
};

// The game's 23 short effects, each named after what it sounds for: shots
// (single, eight-way, burst, triple, the enemy's), explosions in three sizes,
// death, enemy destroyed, hit, bounce, end of level, combo, pickup, enemy
// arrival, power-up, shield, magnet, respawn, level intro, tally tick and
// the interface click.
std::vector<GameSound> MakeGameEffects();
// The sound player's clip slots and, for each, the effect of
// MakeGameEffects() it plays.
constexpr int kGameClipCount = 26;
const std::array<int, kGameClipCount>& GameClipEffects();
// "MenuMusic", then "LevelMusic1" to "LevelMusic<levels>": seamless loops.
std::vector<GameSound> MakeGameMusic(int levels);

// 48 kHz output in blocks of 800 frames: a sixtieth of a second per block,
// so every headless frame mixes exactly one block. The master volume is the
// mix's headroom: each effect is made at up to 0.8 of full scale and plays
// at up to its full volume, and nothing bounds their sum, so at the game's
// loudest moments (the last piece of a level breaking over the level's end,
// its explosions, hits and the music) the sounds add up to nearly three
// times full scale. Scaling the whole mix keeps the sounds' loudness one to
// another and the output within full scale.
void ApplyGameAudioSettings(AudioManager& manager);
constexpr float kGameMasterVolume = 0.3f;
constexpr int32_t kGameSampleRate = 48000;
constexpr int32_t kGameDSPBufferSize = 800;
