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
    vurdel::Ref<RoundManager_t> roundManager;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<KestuEngine::TextMesh_t> levelTitle;
    vurdel::Ref<KestuEngine::TextMesh_t> levelName;
    vurdel::Ref<KestuEngine::TextMesh_t> completeTitle;
    vurdel::Ref<KestuEngine::TextMesh_t> scoreText;
    vurdel::Ref<KestuEngine::TextMesh_t> accuracyText;
    vurdel::Ref<KestuEngine::TextMesh_t> multiplierText;
    KestuEngine::Color_t nameColor;
    KestuEngine::Color_t titleColor;
    KestuEngine::Color_t completeColor;
    vurdel::Ref<VurdelArray> levelNames;      // string[], by Level - 1
    vurdel::Ref<VurdelArray> levelFontSizes;  // int[], by Level - 1
    float timer;     // 2.5 at construction
    float tickTime;  // -1: the tally is done
};

void LevelIntro_ctor(LevelIntro_t* self);
void LevelIntro_Start(LevelIntro_t* self);
void LevelIntro_Update(LevelIntro_t* self);
void LevelIntro_StartLevel(LevelIntro_t* self);
