#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct Arena_t;
struct RoundManager_t;
struct SoundPlayer_t;

// Starts each round: spawns the level's pieces inside the arena, keeps the
// round's count of parts to destroy, and sends one enemy at a time from
// level 2 on. Main thread.
struct SpawnController_t : KestuEngine::VurdelBehaviour_t
{
    VurdelArray* levelTemplates;  // GameObject[], by Level - 1, one past the last level (null: the game's end)
    KestuEngine::GameObject_t* enemyPrefab;
    KestuEngine::GameObject_t* enemyMarker;
    float enemyInterval;
    float enemyCountdown;
    float enemySpawnX;
    float enemySpawnY;
    bool enemySpawned;  // an enemy is out
    Arena_t* arena;
    VurdelArray* levelMultipliers;  // int[]: pieces per round, by Level - 1
    VurdelList* partsRemaining;     // List<int>: parts alive per spawned piece
    VurdelList* roundObjects;       // List<GameObject>: destroyed at a level's end
    int32_t targetCount;            // parts still to destroy in this round
    KestuEngine::Component_t* countText;  // canvas text
    RoundManager_t* roundManager;
    KestuEngine::GameObject_t* hitSoundOwner;
    SoundPlayer_t* soundPlayer;
    bool roundStarted;  // StartRound began the round that a count of 0 ends
};

void SpawnController_ctor(SpawnController_t* self);
void SpawnController_Start(SpawnController_t* self);
void SpawnController_Update(SpawnController_t* self);
void SpawnController_ApplyLevelSize(SpawnController_t* self);
void SpawnController_StartRound(SpawnController_t* self);
