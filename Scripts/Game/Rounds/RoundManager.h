#pragma once
#include "Scripts/Engine/EngineObject.h"

struct EffectSpawner_t;
struct LevelIntro_t;
struct Player_t;
struct ScoreDisplay_t;
struct SoundPlayer_t;
struct SpawnController_t;

// Ends each round, clears the level's objects and advances the level, or
// ends the game after the last one; holds the level's phase flags. Main
// thread.
struct RoundManager_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> gameCompletePanel;
    vurdel::Ref<KestuEngine::GameObject_t> roundHudObject;
    vurdel::Ref<VurdelArray> taggedA;  // GameObject[] of the clean-ups, null between them
    vurdel::Ref<VurdelArray> taggedB;
    vurdel::Ref<VurdelArray> taggedC;
    vurdel::Ref<EffectSpawner_t> effectSpawner;
    vurdel::Ref<SpawnController_t> spawnController;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<ScoreDisplay_t> scoreDisplay;
    vurdel::Ref<Player_t> player;
    vurdel::Ref<KestuEngine::GameObject_t> playerObject;
    vurdel::Ref<KestuEngine::GameObject_t> playObjectA;
    vurdel::Ref<KestuEngine::GameObject_t> playObjectB;
    vurdel::Ref<KestuEngine::GameObject_t> playObjectC;
    vurdel::Ref<LevelIntro_t> levelIntro;
    float resumeDelay;  // 5.5 at construction
    bool roundOver;
    bool introPlaying;  // true at construction
    bool levelCompleteTitle;
    bool accuracyTally;
    bool bonusTally;
};

void RoundManager_ctor(RoundManager_t* self);
void RoundManager_Start(RoundManager_t* self);
void RoundManager_Restart(RoundManager_t* self);
void RoundManager_Update(RoundManager_t* self);
void RoundManager_BeginPlay(RoundManager_t* self);
void RoundManager_EndRound(RoundManager_t* self);
void RoundManager_ClearTagA(RoundManager_t* self);
void RoundManager_ClearTagB(RoundManager_t* self);
void RoundManager_ClearTagC(RoundManager_t* self);

// round(targets / shots × 100), halves to the even neighbour; 0 without a
// shot, so the accuracy tally always ends.
float LevelAccuracy(float targetCount, float shotsFired);
