#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Tools/Content/ContentChecks.h"

struct Arena_t;
struct EffectSpawner_t;
struct LevelIntro_t;
struct SoundPlayer_t;
struct SpawnController_t;

// The game scene's behaviours the checks read, as the builder set them up.
struct GameSceneParts
{
    SpawnController_t* spawner = nullptr;
    Arena_t* arena = nullptr;
    SoundPlayer_t* sound = nullptr;
    EffectSpawner_t* effects = nullptr;
    LevelIntro_t* intro = nullptr;
};

// What the game's scripts index without a test, for `levels` levels:
// sizeByLevel has levels + 1 entries; levelTemplates levels + 1, the last
// one empty and the others pieces whose every variant yields the
// template's partsTotal; levelMultipliers, the music, the level names and
// font sizes and the effect names one per level; the sound player 26 clips,
// none empty; every round destroys at least 2 parts; every piece's
// partsTotal is 1 + its fragments' (when it splits), with fragmentCount at
// most its fragments; every effect name is a resource (resourceExists).
// A missing part is a fault of its own. Main thread, scripting runtime on.
std::vector<ContentFault> CheckGameScene(const GameSceneParts& parts, int levels, const std::function<bool(const std::string&)>& resourceExists);
