/*
 * Runs a breakable piece from its random launch to its break, which feeds the score, the arena
 * size and the round's counters. Piece_Awake draws the motion, Piece_Start looks up the shared
 * objects that Piece_Break later needs, and Piece_Update moves the piece and runs down its combo
 * window. Piece_Break does the bookkeeping, spawns the effects and may create fragments, which are
 * pieces themselves and go through the same cycle. The combo time handed from parent to fragment
 * links the breaks of one family.
 */
#include "Scripts/Game/Pieces/Piece.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/GameCollections.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// Marks a piece whose family has not been broken yet. It differs from 0, which means a window did
// open and has run out.
constexpr float kNoCombo = -1.0f;
constexpr float kComboWindow = 3.5f;

// Treats the array entry as a half-range: an entry of 2 draws between -2 and 2, so the spin can go
// either way about that axis.
float SpinDraw(Piece_t* self, int32_t axis)
{
    const float range = vurdel::ArrayAt<float>(self->spinRange, axis);
    return Random_Range(-range, range);
}

// A break inside the open window: the combo sound, a popup and one more
// multiplier.
void ScoreCombo(Piece_t* self, Vector3_t at)
{
    SoundPlayer_Play(self->soundPlayer, kSoundCombo, 1.0f);
    GameObject_t* popup = InstantiateScaled(Checked(self->scoreDisplay)->popupPrefab, at, Quaternion_get_identity(), Vector3_t{-0.3f, 0.3f, 0.3f});
    ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    // Raised before the caption is built, so the popup shows the new multiplier: a combo break at
    // 2 shows 3.
    score.Multiplier += 1;
    TextMesh_set_text(Checked(GameObject_GetComponent_T<TextMesh_t>(popup)), Caption(GameLiteral::ComboPopupCaption, score.Multiplier));
}

void DropPowerUp(Piece_t* self, Quaternion_t rotation)
{
    GameObject_t* item = Object_Instantiate_T(Checked(self->bonusSource)->prefab, Transform_get_position(TransformOf(self->pivot)), rotation);
    // The dropped item's magnet needs the player's object as its target, and the piece already
    // holds that in hitSoundOwner.
    Checked(GameObject_GetComponent_T<Magnet_t>(item))->playerObject = self->hitSoundOwner;
}

// Plays a randomly drawn clip through the explosion's own audio source, so the sound does not
// depend on the piece, which is about to be destroyed.
void Explode(Piece_t* self, Vector3_t at, Quaternion_t rotation)
{
    GameObject_t* explosion = Object_Instantiate_T(Checked(self->soundPlayer)->explosionPrefab, at, rotation);
    auto clip = vurdel::ArrayAt<AudioClip_t*>(self->soundPlayer->clips, Random_RangeInt(kSoundExplosionFirst, kSoundExplosionEnd));
    AudioSource_PlayOneShot(Checked(GameObject_GetComponent_T<AudioSource_t>(explosion)), clip, 1.0f);
}

// Places the fragments at the parent's position; they separate because each one draws its own
// direction in Piece_Awake. The fragments array must hold at least fragmentCount entries, each
// with a Piece_t and a WrapMover_t.
void SpawnFragments(Piece_t* self, Vector3_t at, Quaternion_t rotation)
{
    for (int32_t i = 0; i < self->fragmentCount; ++i)
    {
        GameObject_t* made = Object_Instantiate_T(vurdel::ArrayAt<GameObject_t*>(self->fragments, i), at, rotation);
        Piece_t* fragment = Checked(GameObject_GetComponent_T<Piece_t>(made));
        // Compounds with every generation: a piece at speed 10 yields fragments at 13, and theirs
        // run at 16.9.
        fragment->speed = self->speed * 1.3f;
        // Keeps the whole family on one partsRemaining entry, the one Piece_Break lowers by id.
        fragment->id = self->id;
        fragment->hitSoundOwner = self->hitSoundOwner;
        WrapMover_WrapOn(made, true);
        // The first break opens a 3.5 second window. Later generations inherit what is left rather
        // than a fresh one: a fragment broken after 1.5 seconds hands on 2.0, and one whose window
        // ran out hands on 0, so its fragments score no combo.
        fragment->comboTime = self->comboTime == kNoCombo ? kComboWindow : self->comboTime;
    }
}
}

void Piece_ctor(Piece_t* self)
{
    VURDEL_METHOD_FRAME(Piece_ctor);
    self->comboTime = kNoCombo;
    VurdelBehaviour_ctor(self);
}

void Piece_Start(Piece_t* self)
{
    VURDEL_METHOD_FRAME(Piece_Start);
    self->roundManager = FindNamedComponent<RoundManager_t>(GameLiteral::RoundManagerObject);
    self->bonusSource = FindNamedComponent<BonusSource_t>(GameLiteral::BonusSourceObject);
    // The check on roundManager here also covers the two plain reads of it below, so this line has
    // to stay ahead of them.
    self->soundPlayer = Checked(self->roundManager)->soundPlayer;
    self->ownAudio = Component_GetComponent_T<AudioSource_t>(self);
    self->spawnController = self->roundManager->spawnController;
    self->scoreDisplay = self->roundManager->scoreDisplay;
    self->impactSource = FindNamedComponent<ImpactSource_t>(GameLiteral::ImpactSourceObject);
    // Depends on child order: the pivot has to be the first child of the piece.
    self->pivot = GameObjectOf(Transform_GetChild(TransformOf(self), 0));
}

void Piece_Awake(Piece_t* self)
{
    VURDEL_METHOD_FRAME(Piece_Awake);
    self->dirX = Random_Range(-1.0f, 1.0f);
    self->dirY = Random_Range(-1.0f, 1.0f);
    self->direction = Vector3_t{self->dirX, self->dirY, 0.0f};
    // Entries 0, 1 and 2 of spinRange belong to x, y and z, so the array needs three elements.
    self->spinX = SpinDraw(self, 0);
    self->spinY = SpinDraw(self, 1);
    self->spinZ = SpinDraw(self, 2);
    self->spinAxis = Vector3_t{self->spinX, self->spinY, self->spinZ};
    self->spinSpeed = 100.0f;
}

void Piece_Update(Piece_t* self)
{
    VURDEL_METHOD_FRAME(Piece_Update);
    if (GamePaused())
        return;
    const float dt = Time_get_deltaTime();
    Transform_t* transform = TransformOf(self);
    MoveBy(transform, self->direction, self->speed * dt);
    // Turns spinObject about the pivot's position, which is read after the move so that the centre
    // is this frame's.
    Transform_RotateAround(TransformOf(self->spinObject), Transform_get_position(TransformOf(self->pivot)), self->spinAxis, self->spinSpeed * dt);
    // An unopened window must not count down, or the sentinel would be lost and the first break
    // would no longer open a window. Stopping at 0 likewise keeps an expired window from ever
    // reaching -1.
    if (self->comboTime != kNoCombo)
    {
        self->comboTime -= dt;
        if (self->comboTime < 0.0f)
            self->comboTime = 0.0f;
    }
}

// Does everything one break causes, in a fixed order. It needs the references from Piece_Start,
// and a hitter whose transform can still be read, since the impact effect is placed there.
// PieceHitbox_OnTriggerEnter calls it when the hit points are used up.
void Piece_Break(Piece_t* self, GameObject_t* hitter)
{
    VURDEL_METHOD_FRAME(Piece_Break);
    SpawnController_t* spawner = Checked(self->spawnController);
    IntListAt(spawner->partsRemaining, self->id) -= 1;
    Transform_t* transform = TransformOf(self);
    // The pose is taken once up front, so the popup, explosion and fragments all share it.
    const Vector3_t at = Transform_get_position(transform);
    const Quaternion_t rotation = Transform_get_rotation(transform);
    // True only inside an open window; both the -1 sentinel and an expired 0 fail the test.
    if (self->comboTime > 0.0f)
        ScoreCombo(self, at);
    // A flat 10 per break, with or without a combo.
    StaticsOf<ScoreState_t>().Score += 10;
    // Draws of 0, 1 and 2 drop a power-up.
    if (Random_RangeInt(0, 10) <= 2)
        DropPowerUp(self, rotation);
    Arena_t* arena = Checked(spawner->arena);
    // Movers that follow the extent, fragments among them, pick up the smaller value in their next
    // unpaused update.
    arena->extent -= arena->extentStep;
    Explode(self, at, rotation);
    Object_Destroy1(GameObjectOf(self));
    // Debris appears at the pivot rather than at the piece's own position. The pivot is still read
    // after the destroy call above, as is the fragment data below.
    Object_Instantiate_T(self->debrisPrefab, Transform_get_position(TransformOf(self->pivot)), rotation);
    GameObject_t* impact = Checked(self->impactSource)->prefab;
    InstantiateScaled(impact, Transform_get_position(TransformOf(hitter)), Transform_get_rotation(TransformOf(impact)), Vector3_t{5.0f, 3.0f, 3.0f});
    if (self->splits != 0 && self->fragmentCount >= 1)
        SpawnFragments(self, at, rotation);
    // Takes off this piece alone. Fragments add nothing here; each takes off its own one when it
    // breaks.
    spawner->targetCount -= 1;
}

VURDEL_CLASS(Piece_t, "Assembly - Game.dll", "public class Piece : VurdelBehaviour")
{
    VURDEL_FIELD("public int id", id);
    VURDEL_FIELD("public float dirX", dirX);
    VURDEL_FIELD("public float dirY", dirY);
    VURDEL_FIELD("public Vector3 direction", direction);
    VURDEL_FIELD("public float speed", speed);
    VURDEL_FIELD("public GameObject spinObject", spinObject);
    VURDEL_FIELD("public GameObject pivot", pivot);
    VURDEL_FIELD("public GameObject[] fragments", fragments);
    VURDEL_FIELD("public GameObject[] variants", variants);
    VURDEL_FIELD("public int splits", splits);
    VURDEL_FIELD("public int fragmentCount", fragmentCount);
    VURDEL_FIELD("public int partsTotal", partsTotal);
    VURDEL_FIELD("public int hitPoints", hitPoints);
    VURDEL_FIELD("public Vector3 spinAxis", spinAxis);
    VURDEL_FIELD("public float spinX", spinX);
    VURDEL_FIELD("public float spinY", spinY);
    VURDEL_FIELD("public float spinZ", spinZ);
    VURDEL_FIELD("public float spinSpeed", spinSpeed);
    VURDEL_FIELD("public float[] spinRange", spinRange);
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_FIELD("public SpawnController spawnController", spawnController);
    VURDEL_FIELD("public ScoreDisplay scoreDisplay", scoreDisplay);
    VURDEL_FIELD("public BonusSource bonusSource", bonusSource);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public AudioSource ownAudio", ownAudio);
    VURDEL_FIELD("public ImpactSource impactSource", impactSource);
    VURDEL_FIELD("public GameObject debrisPrefab", debrisPrefab);
    VURDEL_FIELD("public GameObject hitSoundOwner", hitSoundOwner);
    VURDEL_FIELD("public float comboTime", comboTime);
    VURDEL_METHOD("public .ctor()", Piece_ctor);
    VURDEL_METHOD("private void Start()", Piece_Start);
    VURDEL_METHOD("private void Awake()", Piece_Awake);
    VURDEL_METHOD("private void Update()", Piece_Update);
    VURDEL_METHOD("public void Break(GameObject hitter)", Piece_Break);
}
