/*
 * Counts bullet hits on a collider whose parent carries the enemy, and takes the enemy down when
 * the hit points run out. Start fetches the enemy from the parent, and the spawner, sounds and
 * marker are all reached through it. Only objects with the bullet tag count; such a bullet costs
 * one point and is destroyed, whether or not the hit is the last.
 */
#include "Scripts/Game/Enemy/EnemyHitbox.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Enemy/Enemy.h"
#include "Scripts/Game/Enemy/EnemyMarker.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// The enemy, spawner and sound player are checked before anything changes, so a missing one raises
// with the enemy still intact.
void DestroyEnemy(EnemyHitbox_t* self)
{
    Enemy_t* enemy = Checked(self->enemy);
    SpawnController_t* spawner = Checked(enemy->spawnController);
    SoundPlayer_t* sound = Checked(spawner->soundPlayer);
    Transform_t* own = TransformOf(self);
    const Vector3_t at = Transform_get_position(own);
    const Quaternion_t rotation = Transform_get_rotation(own);
    // While this object still exists, another bullet would find the hit points at 0 or less and
    // run the whole sequence again, drop included; switching the collider off first prevents that.
    Collider_set_enabled(Checked(Component_GetComponent_T<Collider_t>(self)), false);
    Object_Destroy1(GameObjectOf(enemy));
    AudioSource_Stop(Checked(enemy->audioSource));
    spawner->enemySpawned = false;
    SoundPlayer_Play(sound, kSoundEnemyDestroyed, 1.0f);
    InstantiateScaled(self->explosionEffect, at, rotation, Vector3_t{9.0f, 9.0f, 9.0f});
    Object_Instantiate_T(self->deathParticles, at, rotation);
    GameObject_t* drop = Object_Instantiate_T(self->dropPrefab, at, rotation);
    Checked(GameObject_GetComponent_T<Magnet_t>(drop))->playerObject = enemy->playerObject;
    // Points from the player to the enemy, so the drop starts off away from the player: enemy at
    // (12, 5) and player at (9, 1) give (3, 4), normalized to (0.6, 0.8).
    const Vector3_t away = Vector3_op_Subtraction(Transform_get_position(TransformOf(enemy)), Transform_get_position(TransformOf(enemy->playerObject)));
    Checked(GameObject_GetComponent_T<PowerUpItem_t>(drop))->direction = Vector3_Normalize(away);
    EnemyMarker_t* marker = Checked(GameObject_GetComponent_T<EnemyMarker_t>(Checked(spawner->enemyMarker)));
    // With no target the marker's Update returns at once, so it does not go on following the
    // destroyed enemy if it is shown again.
    marker->target = nullptr;
    EnemyMarker_Hide(marker);
}
}

void EnemyHitbox_Start(EnemyHitbox_t* self)
{
    VURDEL_METHOD_FRAME(EnemyHitbox_Start);
    self->enemy = Component_GetComponent_T<Enemy_t>(Transform_get_parent(TransformOf(self)));
}

void EnemyHitbox_OnTriggerEnter(EnemyHitbox_t* self, Collider_t* other)
{
    VURDEL_METHOD_FRAME(EnemyHitbox_OnTriggerEnter);
    GameObject_t* bullet = GameObjectOf(Checked(other));
    if (!GameObject_CompareTag(bullet, Literal(GameLiteral::BulletTag)))
        return;
    self->hitPoints -= 1;
    // The last hit skips this sound and effect, as DestroyEnemy plays its own. With 3 hit points,
    // two hits land here and the third destroys.
    if (self->hitPoints >= 1)
    {
        SoundPlayer_Play(Checked(Checked(Checked(self->enemy)->spawnController)->soundPlayer), kSoundHit, 1.0f);
        Transform_t* own = TransformOf(self);
        InstantiateScaled(self->hitEffect, Transform_get_position(own), Transform_get_rotation(own), Vector3_t{2.0f, 2.0f, 2.0f});
    }
    if (Object_op_Implicit(other))
    {
        Object_Destroy1(other);
        Object_Destroy1(bullet);
    }
    if (self->hitPoints <= 0)
        DestroyEnemy(self);
}

VURDEL_CLASS(EnemyHitbox_t, "Assembly - Game.dll", "public class EnemyHitbox : VurdelBehaviour")
{
    VURDEL_FIELD("public int hitPoints", hitPoints);
    VURDEL_FIELD("public Enemy enemy", enemy);
    VURDEL_FIELD("public GameObject hitEffect", hitEffect);
    VURDEL_FIELD("public GameObject explosionEffect", explosionEffect);
    VURDEL_FIELD("public GameObject deathParticles", deathParticles);
    VURDEL_FIELD("public GameObject dropPrefab", dropPrefab);
    VURDEL_METHOD("private void Start()", EnemyHitbox_Start);
    VURDEL_METHOD("private void OnTriggerEnter(Collider other)", EnemyHitbox_OnTriggerEnter);
}
