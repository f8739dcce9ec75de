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
    vurdel::Ref<VurdelArray> levelTemplates;  // GameObject[], by Level - 1, one past the last level (null: the game's end)
    vurdel::Ref<KestuEngine::GameObject_t> enemyPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> enemyMarker;
    float enemyInterval;
    float enemyCountdown;
    float enemySpawnX;
    float enemySpawnY;
    bool enemySpawned;  // an enemy is out
    vurdel::Ref<Arena_t> arena;
    vurdel::Ref<VurdelArray> levelMultipliers;  // int[]: pieces per round, by Level - 1
    vurdel::Ref<VurdelList> partsRemaining;     // List<int>: parts alive per spawned piece
    vurdel::Ref<VurdelList> roundObjects;       // List<GameObject>: destroyed at a level's end
    int32_t targetCount;            // parts still to destroy in this round
    vurdel::Ref<KestuEngine::Component_t> countText;  // canvas text
    vurdel::Ref<RoundManager_t> roundManager;
    vurdel::Ref<KestuEngine::GameObject_t> hitSoundOwner;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    bool roundStarted;  // StartRound began the round that a count of 0 ends
};

void SpawnController_ctor(SpawnController_t* self);
void SpawnController_Start(SpawnController_t* self);
void SpawnController_Update(SpawnController_t* self);
void SpawnController_ApplyLevelSize(SpawnController_t* self);
void SpawnController_StartRound(SpawnController_t* self);
