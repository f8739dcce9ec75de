#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

struct Arena_t;
struct PowerUpHud_t;
struct RoundManager_t;
struct ScoreDisplay_t;
struct SoundPlayer_t;
namespace KestuEngine
{
struct ParticleSystem_t;
struct Collider_t;
}

// The ship: it stays in place while its thrust moves the world (the arena's
// velocity), turns with the two steering axes, collects pickups and
// power-ups, and dies on hazards unless shielded. Main thread.
struct Player_t : KestuEngine::VurdelBehaviour_t
{
    bool frozen;  // ignores input while set; set at start
    float respawnTime;
    float invulnerableTime;
    vurdel::Ref<KestuEngine::GameObject_t> shipVisual;  // turned towards the aim target
    vurdel::Ref<KestuEngine::GameObject_t> shipModel;   // turned towards the steering
    vurdel::Ref<KestuEngine::GameObject_t> aimTarget;
    float maxSpeed;  // 25 at construction
    float thrust;    // 48 at construction
    KestuEngine::Vector3_t moveDir;   // the normalised thrust direction
    KestuEngine::Vector3_t steerAim;
    float axisH;
    float axisV;  // 1 at construction: the first thrust goes along (0, -1, 0)
    vurdel::Ref<Arena_t> arena;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<RoundManager_t> roundManager;
    vurdel::Ref<ScoreDisplay_t> hud;
    vurdel::Ref<KestuEngine::ParticleSystem_t> exhaustPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> exhaustPoint;
    vurdel::Ref<PowerUpHud_t> powerUpHud;
    vurdel::Ref<KestuEngine::GameObject_t> shield;
    vurdel::Ref<KestuEngine::GameObject_t> special;
    vurdel::Ref<KestuEngine::ParticleSystem_t> specialParticles;
    bool thrustButtonHeld;
    bool specialActive;  // the magnet pulls
    vurdel::Ref<KestuEngine::GameObject_t> explosionPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> gameOverPrefab;
    vurdel::Ref<KestuEngine::GameObject_t> popupPrefab;
    vurdel::Ref<VurdelString> menuScene;
    vurdel::Ref<KestuEngine::VurdelBehaviour_t> gameService;  // the game-service manager
};

void Player_ctor(Player_t* self);
void Player_Start(Player_t* self);
void Player_MakeInvulnerable(Player_t* self);
void Player_ThrustPressed(Player_t* self);
void Player_ThrustReleased(Player_t* self);
void Player_Thrust(Player_t* self);
void Player_Update(Player_t* self);
void Player_OnTriggerEnter(Player_t* self, KestuEngine::Collider_t* other);
// The player's own collider, enabled or not.
void Player_SetColliderEnabled(Player_t* self, bool enabled);
// Every power-up indicator hidden.
void Player_HideIndicators(Player_t* self);
