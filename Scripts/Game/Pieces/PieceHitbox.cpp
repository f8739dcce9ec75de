/*
 * Turns bullet contacts into damage on a separate piece object. Anything without the bullet tag is
 * ignored; a bullet is used up and costs one hit point. While points remain the hit only plays a
 * sound and shows an effect, and otherwise control passes to Piece_Break and the hitbox object is
 * destroyed.
 */
#include "Scripts/Game/Pieces/PieceHitbox.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Player/Bullet.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
void SetColliderEnabled(Component_t* owner, bool enabled) { Collider_set_enabled(Checked(Component_GetComponent_T<Collider_t>(owner)), enabled); }
}

void PieceHitbox_OnTriggerEnter(PieceHitbox_t* self, Collider_t* other)
{
    VURDEL_METHOD_FRAME(PieceHitbox_OnTriggerEnter);
    GameObject_t* bullet = GameObjectOf(Checked(other));
    if (!GameObject_CompareTag(bullet, Literal(GameLiteral::BulletTag)))
        return;
    Piece_t* piece = Checked(GameObject_GetComponent_T<Piece_t>(Checked(self->pieceObject)));
    Object_Destroy1(other);
    // The bullet is still read below for its hit effect and position, and by Piece_Break, so this
    // code relies on destruction not taking effect at once.
    Object_Destroy1(bullet);
    piece->hitPoints -= 1;
    // With 3 hit points, the first two bullets end in this branch and the third breaks the piece.
    if (piece->hitPoints > 0)
    {
        Player_t* owner = Checked(GameObject_GetComponent_T<Player_t>(Checked(piece->hitSoundOwner)));
        SoundPlayer_Play(owner->soundPlayer, kSoundHit, 1.0f);
        GameObject_t* effect = Checked(GameObject_GetComponent_T<Bullet_t>(bullet))->hitEffect;
        GameObject_t* made = Object_Instantiate_T(effect, Transform_get_position(TransformOf(bullet)), Transform_get_rotation(TransformOf(effect)));
        Transform_set_localScale(TransformOf(made), Vector3_t{2.0f, 2.0f, 2.0f});
        return;
    }
    // Switched off before the break, because a further bullet would find the hit points below zero
    // and run Piece_Break again.
    SetColliderEnabled(self, false);
    Piece_Break(piece, bullet);
    Object_Destroy1(GameObjectOf(self));
}

VURDEL_CLASS(PieceHitbox_t, "Assembly - Game.dll", "public class PieceHitbox : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject pieceObject", pieceObject);
    VURDEL_METHOD("private void OnTriggerEnter(Collider other)", PieceHitbox_OnTriggerEnter);
}
