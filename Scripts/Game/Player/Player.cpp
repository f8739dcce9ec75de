/*
 * Turns input and trigger contacts into ship state. Player_Update runs the per-frame path of
 * aiming, Steer, thrust and countdowns, while Player_OnTriggerEnter sorts contacts by tag into a
 * bounce, Die, CollectPickup or CollectPowerUp. Die and Respawn are joined by respawnTime and
 * frozen: Die sets both, Player_Update counts down, and Respawn hands control back or leaves for
 * the menu. Score and pickup count are statics that the level-end tallies also change, and
 * PowerUpIndicator_Update switches off the shield and magnet started here. Player_Start has to
 * find the scene objects first.
 */
#include "Scripts/Game/Player/Player.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/CanvasCaption.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pickup.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/ShellCalls.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"

using namespace KestuEngine;

namespace
{
// Power-up kinds as PowerUpItem_t::kind numbers them. They also index the HUD's indicators and
// icons arrays, so the orders must agree.
constexpr int32_t kShieldKind = 0;
constexpr int32_t kMagnetKind = 4;
constexpr int32_t kExtraLifeKind = 5;
// The same scale to which PowerUpIndicator_Update resets its bar. That bar shrinks along x only,
// so 1.6 there stands for the full time.
const Vector3_t kIconEnlarged{1.6f, 1.0f, 1.0f};

GameObject_t* Indicator(Player_t* self, int32_t kind) { return vurdel::ArrayAt<GameObject_t*>(Checked(self->powerUpHud)->indicators, kind); }
GameObject_t* Icon(Player_t* self, int32_t kind) { return vurdel::ArrayAt<GameObject_t*>(Checked(self->powerUpHud)->icons, kind); }
bool Shown(GameObject_t* gameObject) { return GameObject_get_activeSelf(Checked(gameObject)); }
void EnlargeIcon(Player_t* self, int32_t kind) { Transform_set_localScale(TransformOf(Icon(self, kind)), kIconEnlarged); }
// Plays through the owner's own AudioSource instead of the shared sound player, so the sound can
// be cut off by itself: PowerUpIndicator_Update stops the source on special when the magnet runs
// out.
void PlayOwn(GameObject_t* owner, SoundPlayer_t* sound, int32_t clip)
{
    AudioSource_PlayOneShot(Checked(GameObject_GetComponent_T<AudioSource_t>(Checked(owner))), vurdel::ArrayAt<AudioClip_t*>(Checked(sound)->clips, clip), 1.0f);
}
void ShowLives(Player_t* self) { SetCanvasText(Checked(self->hud)->livesText, Caption(GameLiteral::LivesCaption, StaticsOf<ScoreState_t>().Lives)); }

// Leaves the magnet's indicator alone, so a caller must hide that as well; otherwise its bar would
// go on running.
void EndMagnet(Player_t* self)
{
    SetShown(self->special, false);
    ParticleSystem_Stop(Checked(self->specialParticles));
    self->specialActive = false;
}

void Steer(Player_t* self)
{
    // Uses the axes stored by an earlier frame, because the new reading comes further down. Stored
    // axes of 0.6 and 0.8 give (0.6, -0.8, 0). The pair starts as (0, 1) and is replaced below
    // only when both parts are non-zero, which keeps the direction from collapsing to zero.
    self->moveDir = Vector3_Normalize(Vector3_t{self->axisH, -self->axisV, 0.0f});
    if (Input_GetKey(Literal(GameLiteral::ThrustKey)))
        Player_Thrust(self);
    const float h = VirtualInputManager_GetAxis(Literal(GameLiteral::HorizontalAxis));
    const float v = VirtualInputManager_GetAxis(Literal(GameLiteral::VerticalAxis));
    // A pure horizontal or vertical stick leaves the steering as it was.
    if (h == 0.0f || v == 0.0f)
        return;
    self->axisH = h;
    self->axisV = v;
    const float dt = Time_get_deltaTime();
    self->steerAim = Vector3_op_Multiply(Vector3_t{self->axisH, 0.0f, self->axisV}, dt);
    Transform_t* model = TransformOf(self->shipModel);
    // Closes 14 * dt of the remaining turn per frame, about 0.23 at 60 frames a second, so the
    // model eases into a new heading instead of snapping.
    Transform_set_localRotation(model, Quaternion_Lerp(Transform_get_localRotation(model), Quaternion_LookRotation1(self->steerAim), 14.0f * dt));
}

// Starts the death sequence, which Player_Update finishes through respawnTime. Lives counts the
// spare ships: going from 1 to 0 still allows a respawn, and going from 0 to -1 ends the game.
void Die(Player_t* self)
{
    ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    score.Lives -= 1;
    score.Multiplier = 1;
    // The frozen flag does not stop trigger callbacks, so the collider has to go off too;
    // otherwise another hazard could take a second life during the wait.
    Player_SetColliderEnabled(self, false);
    SoundPlayer_Play(self->soundPlayer, kSoundDeath, 1.0f);
    Checked(self->arena)->velocity = Vector3_t{0.0f, 0.0f, 0.0f};
    self->frozen = true;
    SetShown(self->shipVisual, false);
    SetShown(self->special, false);
    ParticleSystem_Stop(Checked(self->specialParticles));
    Object_Instantiate_T(self->explosionPrefab, Transform_get_position(TransformOf(self->exhaustPoint)), Transform_get_rotation(TransformOf(self)));
    if (score.Lives >= 0)
    {
        self->respawnTime = 4.0f;
        return;
    }
    // The game-over wait uses the same timer: after 10 seconds Respawn sees the negative Lives and
    // goes to the menu.
    self->respawnTime = 10.0f;
    Object_Instantiate_T(self->gameOverPrefab, Transform_get_position(TransformOf(self)), Transform_get_rotation(TransformOf(self->gameOverPrefab)));
    RoundManager_ClearTagA(self->roundManager);
}

// A pickup pays twice: its value goes to the score now, without the multiplier, and PickupCount is
// kept for the level-end tally, which pays 100 times the multiplier for each one.
void CollectPickup(Player_t* self, GameObject_t* pickupObject)
{
    GameState_t::Statics& game = StaticsOf<GameState_t>();
    game.PickupCount += 1;
    // Read before the object is destroyed, because the component goes with it.
    const int32_t value = Checked(GameObject_GetComponent_T<Pickup_t>(pickupObject))->value;
    Object_Destroy1(pickupObject);
    SetCanvasText(Checked(self->hud)->pickupText, IntText(game.PickupCount));
    GameObject_t* popup = Object_Instantiate_T(self->popupPrefab, Transform_get_position(TransformOf(self)), Quaternion_get_identity());
    Transform_set_localScale(TransformOf(popup), Vector3_t{-0.3f, 0.3f, 0.3f});
    TextMesh_set_text(Checked(GameObject_GetComponent_T<TextMesh_t>(popup)), IntText(value));
    StaticsOf<ScoreState_t>().Score += value;
    SoundPlayer_Play(self->soundPlayer, kSoundPickup, 0.5f);
}

// Applies a power-up by kind. Kinds 1 to 3 exclude each other, and so do shield and magnet, but a
// kind from one group can run beside one from the other: taking 2 while 0 and 1 are shown leaves 0
// and 2.
void CollectPowerUp(Player_t* self, GameObject_t* item)
{
    const int32_t k = Checked(GameObject_GetComponent_T<PowerUpItem_t>(item))->kind;
    Object_Destroy1(item);
    SoundPlayer_Play(self->soundPlayer, kSoundPowerUp, 1.0f);
    // All three icons go back to full size and their indicators are hidden before the new one is
    // shown below, so taking the same kind again restarts its time.
    if (k >= 1 && k <= 3)
        for (int32_t slot = 1; slot <= 3; ++slot)
        {
            EnlargeIcon(self, slot);
            SetShown(Indicator(self, slot), false);
        }
    if (k != kExtraLifeKind)
        SetShown(Indicator(self, k), true);
    if (k == kExtraLifeKind)
    {
        StaticsOf<ScoreState_t>().Lives += 1;
        ShowLives(self);
    }
    if (k == kShieldKind)
    {
        SetShown(self->shield, true);
        EnlargeIcon(self, kShieldKind);
        PlayOwn(self->shield, self->soundPlayer, kSoundShield);
        // The indicator goes off together with the power it times: PowerUpIndicator_Update does
        // nothing while its object is hidden, so it could not end the magnet later.
        if (Shown(Indicator(self, kMagnetKind)))
        {
            SetShown(Indicator(self, kMagnetKind), false);
            EndMagnet(self);
        }
    }
    if (k == kMagnetKind)
    {
        self->specialActive = true;
        SetShown(self->special, true);
        SetShown(GameObjectOf(Checked(self->specialParticles)), true);
        ParticleSystem_Play(self->specialParticles);
        EnlargeIcon(self, kMagnetKind);
        PlayOwn(self->special, self->soundPlayer, kSoundMagnet);
        if (Shown(Indicator(self, kShieldKind)))
        {
            SetShown(Indicator(self, kShieldKind), false);
            SetShown(self->shield, false);
        }
    }
}

bool IsHazard(GameObject_t* other)
{
    return GameObject_CompareTag(other, Literal(GameLiteral::PieceTag)) || GameObject_CompareTag(other, Literal(GameLiteral::EnemyShotTag)) ||
           GameObject_CompareTag(other, Literal(GameLiteral::EnemyTag));
}

// Second half of Die, run when respawnTime is used up. The lives text is refreshed here rather
// than at death, so the lost ship leaves the count when the next one appears.
void Respawn(Player_t* self)
{
    if (StaticsOf<ScoreState_t>().Lives < 0)
    {
        ReportFinalScore(self->gameService);
        SceneManager_LoadSceneAsync(self->menuScene);
        return;
    }
    ShowLives(self);
    Player_SetColliderEnabled(self, true);
    SoundPlayer_Play(self->soundPlayer, kSoundPlayBegins, 1.0f);
    self->frozen = false;
    SetShown(self->shipVisual, true);
    self->invulnerableTime = 1.5f;
}
}

// The values go in before the base constructor, as C# field initialisers do. Starting axisV at 1
// gives Steer a usable direction before it has accepted any stick input.
void Player_ctor(Player_t* self)
{
    VURDEL_METHOD_FRAME(Player_ctor);
    self->maxSpeed = 25.0f;
    self->thrust = 48.0f;
    self->axisV = 1.0f;
    VurdelBehaviour_ctor(self);
}

void Player_Start(Player_t* self)
{
    VURDEL_METHOD_FRAME(Player_Start);
    self->arena = FindNamedComponent<Arena_t>(GameLiteral::ArenaObject);
    self->soundPlayer = FindNamedComponent<SoundPlayer_t>(GameLiteral::SoundPlayerObject);
    self->roundManager = FindNamedComponent<RoundManager_t>(GameLiteral::RoundManagerObject);
    self->hud = FindNamedComponent<ScoreDisplay_t>(GameLiteral::ScoreDisplayObject);
    self->frozen = true;
}

void Player_MakeInvulnerable(Player_t* self) { VURDEL_METHOD_FRAME(Player_MakeInvulnerable); self->invulnerableTime = 1.5f; }
// Sets a flag that Player_Update polls, so one press keeps thrusting every frame until
// Player_ThrustReleased clears it.
void Player_ThrustPressed(Player_t* self) { VURDEL_METHOD_FRAME(Player_ThrustPressed); self->thrustButtonHeld = true; }
void Player_ThrustReleased(Player_t* self) { VURDEL_METHOD_FRAME(Player_ThrustReleased); self->thrustButtonHeld = false; }

// Adds thrust * dt along moveDir to the arena's velocity and spawns one exhaust effect per call.
// It tests frozen itself, since Player_Update calls it for the held button without doing so.
void Player_Thrust(Player_t* self)
{
    VURDEL_METHOD_FRAME(Player_Thrust);
    if (self->frozen)
        return;
    Arena_t* arena = Checked(self->arena);
    // The limit is applied before the push, so the result can pass it by one step: at speed 25 and
    // 60 frames a second, a push straight ahead gives 25 + 48 / 60 = 25.8, and the next call first
    // cuts that back to 25.
    if (Vector3_Magnitude(arena->velocity) > self->maxSpeed)
        arena->velocity = Vector3_ClampLength(arena->velocity, self->maxSpeed);
    arena->velocity = Vector3_op_Addition(arena->velocity, Vector3_op_Multiply(self->moveDir, self->thrust * Time_get_deltaTime()));
    auto* exhaust = Object_Instantiate_T(self->exhaustPrefab, Transform_get_position(TransformOf(self->exhaustPoint)), Transform_get_rotation(TransformOf(self)));
    ParticleSystem_Play(Checked(exhaust));
}

void Player_Update(Player_t* self)
{
    VURDEL_METHOD_FRAME(Player_Update);
    if (!self->frozen)
    {
        self->invulnerableTime -= Time_get_deltaTime();
        if (self->invulnerableTime < 0.0f)
            self->invulnerableTime = 0.0f;
        Transform_t* visual = TransformOf(self->shipVisual);
        const Vector3_t aim = Vector3_op_Subtraction(Transform_get_position(TransformOf(self->aimTarget)), Transform_get_position(visual));
        Transform_set_rotation(visual, Quaternion_LookRotation(aim, Transform_get_up(TransformOf(self))));
        // A finished round stops the steering and the thrust key with it, as Steer reads that key;
        // the held button is handled separately below.
        if (!Checked(self->roundManager)->roundOver)
            Steer(self);
    }
    if (self->thrustButtonHeld)
        Player_Thrust(self);
    // A respawnTime of zero means that no wait is running. Pausing holds the countdown.
    if (self->respawnTime > 0.0f && !GamePaused())
    {
        self->respawnTime -= Time_get_deltaTime();
        if (self->respawnTime < 0.0f)
        {
            self->respawnTime = 0.0f;
            Respawn(self);
        }
    }
}

void Player_OnTriggerEnter(Player_t* self, Collider_t* other)
{
    VURDEL_METHOD_FRAME(Player_OnTriggerEnter);
    GameObject_t* touched = GameObjectOf(Checked(other));
    if (IsHazard(touched))
    {
        // A shield or leftover invulnerability turns the hit into a bounce: the arena's velocity
        // is reversed, for example from (3, -4, 0) to (-3, 4, 0). The hit does not use up the
        // shield.
        if (Shown(self->shield) || self->invulnerableTime > 0.0f)
        {
            Arena_t* arena = Checked(self->arena);
            arena->velocity = Vector3_op_Multiply(arena->velocity, -1.0f);
            SoundPlayer_Play(self->soundPlayer, kSoundBounce, 1.0f);
        }
        else
            Die(self);
    }
    if (GameObject_CompareTag(touched, Literal(GameLiteral::PickupTag)))
        CollectPickup(self, touched);
    if (GameObject_CompareTag(touched, Literal(GameLiteral::PowerUpTag)))
        CollectPowerUp(self, touched);
}

void Player_SetColliderEnabled(Player_t* self, bool enabled) { Collider_set_enabled(Checked(Component_GetComponent_T<Collider_t>(Checked(self))), enabled); }

void Player_HideIndicators(Player_t* self)
{
    vurdel::CheckReceiver(self, nullptr);  // an instance body without metadata of its own
    VurdelArray* indicators = Checked(Checked(self->powerUpHud)->indicators);
    for (uintptr_t i = 0; i < indicators->maxLength; ++i)
        SetShown(vurdel::ArrayAt<GameObject_t*>(indicators, static_cast<intptr_t>(i)), false);
}

// Pairs each C# declaration with the struct field or function behind it, so a field renamed or
// retyped in Player_t needs its entry changed to match.
VURDEL_CLASS(Player_t, "Assembly - Game.dll", "public class Player : VurdelBehaviour")
{
    VURDEL_FIELD("public bool frozen", frozen);
    VURDEL_FIELD("public float respawnTime", respawnTime);
    VURDEL_FIELD("public float invulnerableTime", invulnerableTime);
    VURDEL_FIELD("public GameObject shipVisual", shipVisual);
    VURDEL_FIELD("public GameObject shipModel", shipModel);
    VURDEL_FIELD("public GameObject aimTarget", aimTarget);
    VURDEL_FIELD("public float maxSpeed", maxSpeed);
    VURDEL_FIELD("public float thrust", thrust);
    VURDEL_FIELD("public Vector3 moveDir", moveDir);
    VURDEL_FIELD("public Vector3 steerAim", steerAim);
    VURDEL_FIELD("public float axisH", axisH);
    VURDEL_FIELD("public float axisV", axisV);
    VURDEL_FIELD("public Arena arena", arena);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_FIELD("public ScoreDisplay hud", hud);
    VURDEL_FIELD("public ParticleSystem exhaustPrefab", exhaustPrefab);
    VURDEL_FIELD("public GameObject exhaustPoint", exhaustPoint);
    VURDEL_FIELD("public PowerUpHud powerUpHud", powerUpHud);
    VURDEL_FIELD("public GameObject shield", shield);
    VURDEL_FIELD("public GameObject special", special);
    VURDEL_FIELD("public ParticleSystem specialParticles", specialParticles);
    VURDEL_FIELD("public bool thrustButtonHeld", thrustButtonHeld);
    VURDEL_FIELD("public bool specialActive", specialActive);
    VURDEL_FIELD("public GameObject explosionPrefab", explosionPrefab);
    VURDEL_FIELD("public GameObject gameOverPrefab", gameOverPrefab);
    VURDEL_FIELD("public GameObject popupPrefab", popupPrefab);
    VURDEL_FIELD("public string menuScene", menuScene);
    VURDEL_FIELD("public VurdelBehaviour gameService", gameService);
    VURDEL_METHOD("public .ctor()", Player_ctor);
    VURDEL_METHOD("private void Start()", Player_Start);
    VURDEL_METHOD("public void MakeInvulnerable()", Player_MakeInvulnerable);
    VURDEL_METHOD("public void ThrustPressed()", Player_ThrustPressed);
    VURDEL_METHOD("public void ThrustReleased()", Player_ThrustReleased);
    VURDEL_METHOD("public void Thrust()", Player_Thrust);
    VURDEL_METHOD("private void Update()", Player_Update);
    VURDEL_METHOD("private void OnTriggerEnter(Collider other)", Player_OnTriggerEnter);
}
