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
    KestuEngine::GameObject_t* shipVisual;  // turned towards the aim target
    KestuEngine::GameObject_t* shipModel;   // turned towards the steering
    KestuEngine::GameObject_t* aimTarget;
    float maxSpeed;  // 25 at construction
    float thrust;    // 48 at construction
    KestuEngine::Vector3_t moveDir;   // the normalised thrust direction
    KestuEngine::Vector3_t steerAim;
    float axisH;
    float axisV;  // 1 at construction: the first thrust goes along (0, -1, 0)
    Arena_t* arena;
    SoundPlayer_t* soundPlayer;
    RoundManager_t* roundManager;
    ScoreDisplay_t* hud;
    KestuEngine::ParticleSystem_t* exhaustPrefab;
    KestuEngine::GameObject_t* exhaustPoint;
    PowerUpHud_t* powerUpHud;
    KestuEngine::GameObject_t* shield;
    KestuEngine::GameObject_t* special;
    KestuEngine::ParticleSystem_t* specialParticles;
    bool thrustButtonHeld;
    bool specialActive;  // the magnet pulls
    KestuEngine::GameObject_t* explosionPrefab;
    KestuEngine::GameObject_t* gameOverPrefab;
    KestuEngine::GameObject_t* popupPrefab;
    VurdelString* menuScene;
    KestuEngine::VurdelBehaviour_t* gameService;  // the game-service manager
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
