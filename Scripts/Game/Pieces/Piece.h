#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct BonusSource_t;
struct ImpactSource_t;
struct RoundManager_t;
struct ScoreDisplay_t;
struct SoundPlayer_t;
struct SpawnController_t;
namespace KestuEngine
{
struct AudioSource_t;
}

// A breakable target: drifts and spins, splits into fragments when broken,
// may drop a power-up, raises the multiplier when broken inside a combo
// window and shrinks the arena. Main thread.
struct Piece_t : KestuEngine::VurdelBehaviour_t
{
    int32_t id;  // the first generation's spawn index, which fragments inherit
    float dirX;
    float dirY;
    KestuEngine::Vector3_t direction;  // (dirX, dirY, 0), not normalised
    float speed;
    vurdel::Ref<KestuEngine::GameObject_t> spinObject;
    vurdel::Ref<KestuEngine::GameObject_t> pivot;  // the first child: the spin centre and where drops appear
    vurdel::Ref<VurdelArray> fragments;            // GameObject[]
    vurdel::Ref<VurdelArray> variants;             // GameObject[]: on level templates, what a round spawns
    int32_t splits;
    int32_t fragmentCount;
    int32_t partsTotal;  // parts one piece yields, itself and every fragment
    int32_t hitPoints;
    KestuEngine::Vector3_t spinAxis;
    float spinX;
    float spinY;
    float spinZ;
    float spinSpeed;
    vurdel::Ref<VurdelArray> spinRange;  // float[3]: half-ranges of the spin axis components
    vurdel::Ref<RoundManager_t> roundManager;
    vurdel::Ref<SpawnController_t> spawnController;
    vurdel::Ref<ScoreDisplay_t> scoreDisplay;
    vurdel::Ref<BonusSource_t> bonusSource;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<KestuEngine::AudioSource_t> ownAudio;
    vurdel::Ref<ImpactSource_t> impactSource;
    vurdel::Ref<KestuEngine::GameObject_t> debrisPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> hitSoundOwner;  // the player's object
    float comboTime;  // -1 until a combo window opened
};

void Piece_ctor(Piece_t* self);
void Piece_Start(Piece_t* self);
void Piece_Awake(Piece_t* self);
void Piece_Update(Piece_t* self);
void Piece_Break(Piece_t* self, KestuEngine::GameObject_t* hitter);
