#pragma once
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Game/GameLookups.h"

namespace KestuEngine
{
struct Animator_t;
struct AudioSource_t;
struct Material_t;
}

// The small behaviours prefabs and scene objects carry: they move, spin,
// fade or remove their objects. Most stop while the game is paused.
// Rotations by the frame are degrees per frame, not per second. Main thread.

struct Drifter_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    float speed;
};

struct TimedMover_t : KestuEngine::VurdelBehaviour_t
{
    float speed;
    vurdel::Ref<KestuEngine::Transform_t> spinningChild;
    float life;
};

struct LinearMover_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    float speed;
};

struct RandomMaterial_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<VurdelArray> materials;  // Material[]: the first three are chosen from
};

struct ThrustExhaust_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t direction;
    float speed;
    float life;
};

struct SelfDestruct_t : KestuEngine::VurdelBehaviour_t
{
    float life;
};
struct PausableSelfDestruct_t : KestuEngine::VurdelBehaviour_t
{
    float life;
};

struct Faller_t : KestuEngine::VurdelBehaviour_t
{
    float delay;
    float elapsed;
    KestuEngine::Vector3_t fallDirection;
    float fallSpeed;
    KestuEngine::Vector3_t spin;
    float acceleration;
};

struct RisingPopup_t : KestuEngine::VurdelBehaviour_t
{
    float life;
};

struct ShootingStar_t : KestuEngine::VurdelBehaviour_t
{
    float speed;
};

// The up-mover's companion: a vector the up-mover clears and the object
// whose up axis it rises along.
struct FollowTarget_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t offset;
    vurdel::Ref<KestuEngine::GameObject_t> reference;
};

struct RandomPitchSound_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::AudioSource_t> source;
    float life;
};

struct AnimatorSlowdown_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::Animator_t> animator;
    float speedValue;
    float decayRate;
};

struct RandomRotator_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Vector3_t minimum;
    KestuEngine::Vector3_t maximum;
    KestuEngine::Vector3_t rotationSpeed;
};

// The star's companion: the size its look is made for.
struct StarSize_t : KestuEngine::VurdelBehaviour_t
{
    float size;
};

struct Star_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> reference;  // the player
    vurdel::Ref<KestuEngine::Behaviour_t> detail;      // off for the bigger stars
    float size;
};

struct StarField_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::GameObject_t> prefab;
};

// Plain data behaviours, and the ones without fields.
struct ScoreReset_t : KestuEngine::VurdelBehaviour_t
{
};
struct UpMover_t : KestuEngine::VurdelBehaviour_t
{
};
struct Spinner_t : KestuEngine::VurdelBehaviour_t
{
};
struct DestroyOnCall_t : KestuEngine::VurdelBehaviour_t
{
};

// Destroy(gameObject) of a behaviour.
inline void DestroyOwnObject(KestuEngine::Component_t* self) { KestuEngine::Object_Destroy1(GameObjectOf(self)); }

// Stars a field holds.
constexpr int32_t kStarFieldCount = 200;
