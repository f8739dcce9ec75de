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
    KestuEngine::GameObject_t* gameCompletePanel;
    KestuEngine::GameObject_t* roundHudObject;
    VurdelArray* taggedA;  // GameObject[] of the clean-ups, null between them
    VurdelArray* taggedB;
    VurdelArray* taggedC;
    EffectSpawner_t* effectSpawner;
    SpawnController_t* spawnController;
    SoundPlayer_t* soundPlayer;
    ScoreDisplay_t* scoreDisplay;
    Player_t* player;
    KestuEngine::GameObject_t* playerObject;
    KestuEngine::GameObject_t* playObjectA;
    KestuEngine::GameObject_t* playObjectB;
    KestuEngine::GameObject_t* playObjectC;
    LevelIntro_t* levelIntro;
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
