/*
 * Turns the fire key into bullets and keeps the shot count. Gun_Update passes a key press to
 * Gun_Fire, which picks a weapon from the power-up indicators and shoots at once, except for the
 * burst. A burst is only loaded there, and Gun_Update then releases it shot by shot through
 * burstLeft and burstTimer.
 */
#include "Scripts/Game/Player/Gun.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Player/Bullet.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// The values index both bulletPrefabs and the HUD's indicators, so both arrays must keep this
// order.
enum Weapon : int32_t
{
    kSingle = 0,
    kBurst = 1,
    kEightWay = 2,
    kTriple = 3,
};
constexpr int32_t kBurstShots = 3;
constexpr float kBurstInterval = 0.07f;

void CountShots(float shots)
{
    GameState_t::Statics& game = StaticsOf<GameState_t>();
    game.ShotsFired += shots;
    Debug_Log(Caption(GameLiteral::ShotsFiredLog, game.ShotsFired));
}

// One bullet of the weapon's prefab at the muzzle, turned about its local x
// axis by the angle.
void Shoot(Gun_t* self, int32_t weapon, float angle)
{
    Player_t* player = Checked(self->player);
    // Bullets leave opposite to the player's moveDir.
    const Vector3_t back = Vector3_op_Multiply(player->moveDir, -1.0f);
    const Quaternion_t rotation = Quaternion_LookRotation(back, Transform_get_up(TransformOf(self)));
    GameObject_t* made = Object_Instantiate_T(vurdel::ArrayAt<GameObject_t*>(self->bulletPrefabs, weapon),
                                              Transform_get_position(TransformOf(self->muzzle)), rotation);
    // The angle turns only the bullet's transform; every bullet of a volley gets the same
    // direction value below.
    if (angle != 0.0f)
        Transform_Rotate1(TransformOf(made), Vector3_t{angle, 0.0f, 0.0f});
    Bullet_t* bullet = Checked(GameObject_GetComponent_T<Bullet_t>(made));
    bullet->direction = back;
    bullet->hitEffect = self->hitEffect;
}

// The list order is the priority: with burst and triple both shown, burst wins. The single shot is
// the fallback and its indicator is never looked at.
int32_t ChosenWeapon(Gun_t* self)
{
    VurdelArray* indicators = Checked(Checked(self->player)->powerUpHud)->indicators;
    for (int32_t weapon : {kBurst, kEightWay, kTriple})
        if (GameObject_get_activeSelf(Checked(vurdel::ArrayAt<GameObject_t*>(indicators, weapon))))
            return weapon;
    return kSingle;
}
}

void Gun_Start(Gun_t* self) { VURDEL_METHOD_FRAME(Gun_Start); self->roundManager = FindNamedComponent<RoundManager_t>(GameLiteral::RoundManagerObject); }

void Gun_Update(Gun_t* self)
{
    VURDEL_METHOD_FRAME(Gun_Update);
    // A finished round or a frozen player blocks new presses only; a burst already loaded keeps
    // firing.
    if (!Checked(self->roundManager)->roundOver && Input_GetKeyDown(Literal(GameLiteral::FireKey)))
        Gun_Fire(self);
    if (self->burstLeft < 1)
        return;
    self->burstTimer -= Time_get_deltaTime();
    if (self->burstTimer > 0.0f)
        return;
    // As burstLeft runs 3, 2, 1 the angles are 8, 6 and 4 degrees.
    Shoot(self, kBurst, static_cast<float>(2 * self->burstLeft + 2));
    self->burstTimer = kBurstInterval;
    self->burstLeft -= 1;
    // Clearing the timer lets the next burst's first shot leave in the same update as the key
    // press.
    if (self->burstLeft == 0)
        self->burstTimer = 0.0f;
}

void Gun_Fire(Gun_t* self)
{
    VURDEL_METHOD_FRAME(Gun_Fire);
    // This check also covers the direct uses of self->player in the cases below.
    if (Checked(self->player)->frozen)
        return;
    switch (ChosenWeapon(self))
    {
    case kBurst:
        // No bullet is made here. A press during a burst sets the count back to 3 rather than
        // adding to it.
        self->burstLeft = kBurstShots;
        SoundPlayer_Play(self->player->soundPlayer, kSoundBurstShot, 0.5f);
        // All three shots are counted up front, as Gun_Update does no counting when it releases
        // them.
        CountShots(3.0f);
        break;
    case kEightWay:
        for (int32_t i = 0; i < 8; ++i)
        {
            // Steps of 45 degrees cover the full circle, from 0 down to -315.
            Shoot(self, kEightWay, -45.0f * static_cast<float>(i));
            CountShots(1.0f);
        }
        SoundPlayer_Play(self->player->soundPlayer, kSoundEightWayShot, 0.5f);
        break;
    case kTriple:
        for (float angle : {0.0f, 15.0f, -15.0f})
            Shoot(self, kTriple, angle);
        SoundPlayer_Play(self->player->soundPlayer, kSoundTripleShot, 0.5f);
        CountShots(3.0f);
        break;
    default:
        Shoot(self, kSingle, 0.0f);
        SoundPlayer_Play(self->player->soundPlayer, kSoundSingleShot, 0.3f);
        CountShots(1.0f);
        break;
    }
}

VURDEL_CLASS(Gun_t, "Assembly - Game.dll", "public class Gun : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject[] bulletPrefabs", bulletPrefabs);
    VURDEL_FIELD("public Player player", player);
    VURDEL_FIELD("public GameObject muzzle", muzzle);
    VURDEL_FIELD("public GameObject hitEffect", hitEffect);
    VURDEL_FIELD("public int burstLeft", burstLeft);
    VURDEL_FIELD("public float burstTimer", burstTimer);
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_METHOD("private void Start()", Gun_Start);
    VURDEL_METHOD("private void Update()", Gun_Update);
    VURDEL_METHOD("public void Fire()", Gun_Fire);
}
