#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptValueTypes.h"

struct RoundManager_t;
struct SoundPlayer_t;
namespace KestuEngine
{
struct TextMesh_t;
}

// The 3D texts between levels: the level's title and name fading out before
// play, then the level-complete title and the two tallies that turn the
// accuracy and the pickups into score; it starts every level. Main thread.
struct LevelIntro_t : KestuEngine::VurdelBehaviour_t
{
    RoundManager_t* roundManager;
    SoundPlayer_t* soundPlayer;
    KestuEngine::TextMesh_t* levelTitle;
    KestuEngine::TextMesh_t* levelName;
    KestuEngine::TextMesh_t* completeTitle;
    KestuEngine::TextMesh_t* scoreText;
    KestuEngine::TextMesh_t* accuracyText;
    KestuEngine::TextMesh_t* multiplierText;
    KestuEngine::Color_t nameColor;
    KestuEngine::Color_t titleColor;
    KestuEngine::Color_t completeColor;
    VurdelArray* levelNames;      // string[], by Level - 1
    VurdelArray* levelFontSizes;  // int[], by Level - 1
    float timer;     // 2.5 at construction
    float tickTime;  // -1: the tally is done
};

void LevelIntro_ctor(LevelIntro_t* self);
void LevelIntro_Start(LevelIntro_t* self);
void LevelIntro_Update(LevelIntro_t* self);
void LevelIntro_StartLevel(LevelIntro_t* self);
