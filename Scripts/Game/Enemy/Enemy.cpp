/*
 * Steers an enemy that drifts along a direction, picks a random point near the player at intervals
 * and bends its course towards it, while a separate timer fires shots. Start has to find the
 * player object first, since wander points and shots are both reckoned from it. Update then runs
 * the fire timer, the move, the turn timer and the turn in that order; while the game is paused it
 * only mutes the audio source.
 */
#include "Scripts/Game/Enemy/Enemy.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/EnemyBullet.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
constexpr float kFireInterval = 2.0f;
// A distance in world units: at 15 or nearer the shot is withheld.
constexpr float kHoldFireWithin = 15.0f;
constexpr float kConverged = 0.05f;

Vector3_t PlayerPosition(Enemy_t* self) { return Transform_get_position(TransformOf(self->playerObject)); }

// A point of the square of half-width wanderRange around the player.
Vector3_t WanderPoint(Enemy_t* self)
{
    // With the player at x 10 and a wanderRange of 5, x falls between 5 and 15. The z is 0
    // whatever the player's z is.
    const Vector3_t p = PlayerPosition(self);
    const float r = static_cast<float>(self->wanderRange);
    const float x = Random_Range(p.x - r, p.x + r);
    const float y = Random_Range(p.y - r, p.y + r);
    return Vector3_t{x, y, 0.0f};
}
}

void Enemy_Start(Enemy_t* self)
{
    VURDEL_METHOD_FRAME(Enemy_Start);
    self->fireTimer = kFireInterval;
    SoundPlayer_t* sound = Checked(Checked(self->spawnController)->soundPlayer);
    AudioSource_PlayOneShot(Checked(self->audioSource), vurdel::ArrayAt<AudioClip_t*>(sound->clips, kSoundEnemyArrival), 1.0f);
    self->playerObject = FindNamedObject(GameLiteral::PlayerObject);
    const Vector3_t target = WanderPoint(self);
    self->dir = Vector3_Normalize(Vector3_op_Subtraction(target, Transform_get_position(TransformOf(self))));
    self->turnTimer = self->turnInterval;
}

void Enemy_Update(Enemy_t* self)
{
    VURDEL_METHOD_FRAME(Enemy_Update);
    AudioSource_t* audio = Checked(self->audioSource);
    // Returning before the timers are touched keeps both where they were, so a pause neither
    // brings a shot nearer nor uses up turning time.
    if (GamePaused())
    {
        AudioSource_set_volume(audio, 0.0f);
        return;
    }
    AudioSource_set_volume(audio, 1.0f);
    const float dt = Time_get_deltaTime();
    self->fireTimer -= dt;
    if (self->fireTimer <= 0.0f)
    {
        // Reset before Enemy_Fire decides anything, so a shot withheld there still costs the full
        // two seconds.
        self->fireTimer = kFireInterval;
        Enemy_Fire(self);
    }
    Transform_t* transform = TransformOf(self);
    MoveBy(transform, self->dir, self->speed * dt);
    // The turn timer stands still during a turn, so turnInterval is counted from the end of one
    // turn to the start of the next.
    if (!self->turning)
    {
        self->turnTimer -= dt;
        if (self->turnTimer <= 0.0f)
        {
            self->turning = true;
            self->turnTimer = self->turnInterval;
            const Vector3_t offset = Vector3_op_Subtraction(WanderPoint(self), Transform_get_position(transform));
            self->targetDir = Vector3_Normalize(offset);
            // A farther point means a faster flight: 20 units away gives 20 * 0.25 + 8 = 13, and
            // the speed never falls below 8. It first counts in the next frame's move.
            self->speed = Vector3_Magnitude(offset) * 0.25f + 8.0f;
        }
    }
    Transform_Rotate1(transform, Vector3_t{0.0f, 1.0f, 0.0f});
    if (self->turning)
    {
        // Closes a twentieth of the remaining gap per frame: an x gap of 1 needs 59 frames to come
        // within kConverged.
        self->dir = Vector3_Lerp(self->dir, self->targetDir, 0.05f);
        if (Mathf_Abs(self->dir.x - self->targetDir.x) <= kConverged)
        {
            // The blend only approaches targetDir, so the remainder is set outright; this also
            // gives dir its unit length back.
            self->dir = self->targetDir;
            self->turning = false;
        }
    }
}

void Enemy_Fire(Enemy_t* self)
{
    VURDEL_METHOD_FRAME(Enemy_Fire);
    Player_t* player = Checked(GameObject_GetComponent_T<Player_t>(Checked(self->playerObject)));
    const Vector3_t own = Transform_get_position(TransformOf(self));
    const Vector3_t towards = Vector3_op_Subtraction(PlayerPosition(self), own);
    if (player->frozen || Vector3_Magnitude(towards) <= kHoldFireWithin)
        return;
    GameObject_t* shot = Object_Instantiate_T(self->bulletPrefab, own, Transform_get_rotation(TransformOf(self->bulletPrefab)));
    // The distance test above leaves towards longer than 15, so there is always a direction to
    // normalize.
    Checked(GameObject_GetComponent_T<EnemyBullet_t>(shot))->direction = Vector3_Normalize(towards);
    SoundPlayer_Play(player->soundPlayer, kSoundEnemyShot, 1.0f);
}

VURDEL_CLASS(Enemy_t, "Assembly - Game.dll", "public class Enemy : VurdelBehaviour")
{
    VURDEL_FIELD("public Vector3 dir", dir);
    VURDEL_FIELD("public Vector3 targetDir", targetDir);
    VURDEL_FIELD("public int wanderRange", wanderRange);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public float turnInterval", turnInterval);
    VURDEL_FIELD("public float turnTimer", turnTimer);
    VURDEL_FIELD("public bool turning", turning);
    VURDEL_FIELD("public GameObject playerObject", playerObject);
    VURDEL_FIELD("public GameObject bulletPrefab", bulletPrefab);
    VURDEL_FIELD("public float fireTimer", fireTimer);
    VURDEL_FIELD("public AudioSource audioSource", audioSource);
    VURDEL_FIELD("public SpawnController spawnController", spawnController);
    VURDEL_METHOD("private void Start()", Enemy_Start);
    VURDEL_METHOD("private void Update()", Enemy_Update);
    VURDEL_METHOD("public void Fire()", Enemy_Fire);
}
