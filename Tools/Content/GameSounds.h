#pragma once
// The game's sounds, synthesised from their numbers alone (the same bytes on
// every run): short effects kept as PCM16 and decoded at load, music loops
// in Vorbis streamed from their resource. And the game's audio settings.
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

std::vector<GameSound> MakeGameSounds();

// 48 kHz output in blocks of 800 frames: a sixtieth of a second per block,
// so every headless frame mixes exactly one block.
void ApplyGameAudioSettings(AudioManager& manager);
constexpr int32_t kGameSampleRate = 48000;
constexpr int32_t kGameDSPBufferSize = 800;
