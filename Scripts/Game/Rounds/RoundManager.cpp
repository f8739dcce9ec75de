/*
 * Moves the game from a finished round to the next level or to the end screen.
 * RoundManager_EndRound picks the ending by looking for a template of the next level; both endings
 * freeze the player, clear the tagged objects and hide the play objects. After a completed level
 * the intro's texts take over, and RoundManager_BeginPlay later undoes the freeze. The flag
 * roundOver is shared with the spawn controller, whose Update does nothing but refresh its count
 * while it is set. Level is 1-based throughout.
 */
#include "Scripts/Game/Rounds/RoundManager.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/CanvasCaption.h"
#include "Scripts/Game/GameCollections.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/LevelIntro.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/ShellCalls.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Game/Sound/EffectSpawner.h"

using namespace KestuEngine;

namespace
{
// Every object of the tag destroyed, searched afresh on each call.
void ClearTag(vurdel::Ref<VurdelArray>& cache, GameLiteral tag)
{
    // The previous call left the cache null, so the search runs again and finds what has appeared
    // since.
    if (cache == nullptr)
        cache = GameObject_FindGameObjectsWithTag(Literal(tag));
    for (uintptr_t i = 0; i < Checked(cache)->maxLength; ++i)
        Object_Destroy1(vurdel::ArrayAt<GameObject_t*>(cache, static_cast<intptr_t>(i)));
    // Without this reset the next call would walk the old array of destroyed objects and miss the
    // new ones.
    cache = nullptr;
}

// Each call works on its own field: taggedA for pickups, taggedB for power-ups, taggedC for enemy
// shots.
void ClearAllTags(RoundManager_t* self)
{
    RoundManager_ClearTagA(self);
    RoundManager_ClearTagB(self);
    RoundManager_ClearTagC(self);
}

// The player stops: frozen, no collider, the music to fade out.
void FreezePlayer(RoundManager_t* self)
{
    Checked(self->player)->frozen = true;
    Player_SetColliderEnabled(self->player, false);
    Checked(self->soundPlayer)->musicFadePending = true;
}

// RoundManager_BeginPlay does not touch specialActive, so a special still running has to be ended
// here or it would carry over into the next level.
void EndPowerUps(RoundManager_t* self)
{
    Player_HideIndicators(self->player);
    Checked(self->player)->specialActive = false;
}

// RoundManager_BeginPlay shows only playObjectA again; the other two stay hidden until something
// else shows them.
void HidePlayObjects(RoundManager_t* self)
{
    SetShown(self->playObjectB, false);
    SetShown(self->playObjectA, false);
    SetShown(self->playObjectC, false);
}

// Ends a level that has a successor. The new Level and the title flag are in place when it
// returns, while the player stays frozen and hidden until RoundManager_BeginPlay.
void CompleteLevel(RoundManager_t* self)
{
    SpawnController_t* spawner = Checked(self->spawnController);
    self->roundOver = true;
    FreezePlayer(self);
    GameState_t::Statics& game = StaticsOf<GameState_t>();
    // Uses the total that SpawnController_StartRound stored in the game state, because the
    // spawner's own targetCount has run down to 0 by now.
    game.Accuracy = LevelAccuracy(game.TargetCount, game.ShotsFired);
    SetShown(self->playerObject, false);
    // The objects are destroyed before the list is cleared, since the list is what this loop finds
    // them by.
    for (int32_t i = 0; i < ListCount(spawner->roundObjects); ++i)
        Object_Destroy1(*static_cast<GameObject_t**>(vurdel::ListElementAddress(spawner->roundObjects, i)));
    // SpawnController_StartRound numbers its pieces from 0 and appends their part counts, so the
    // list must be empty for piece id 2 to match entry 2 in the next round.
    ListClear(spawner->partsRemaining);
    ListClear(spawner->roundObjects);
    SetShown(spawner->enemyMarker, false);
    EndPowerUps(self);
    EffectSpawner_Clear(self->effectSpawner);
    // From here on Level means the level to come: after level 1 it is 2, and the next round reads
    // entry 1 of the templates.
    game.Level += 1;
    SoundPlayer_Play(self->soundPlayer, kSoundLevelEnd, 1.0f);
    self->levelCompleteTitle = true;
    LevelIntro_t* intro = Checked(self->levelIntro);
    intro->timer = 2.5f;
    SetShown(GameObjectOf(intro->completeTitle), true);
    ClearAllTags(self);
    // The spawner counts down to an enemy only while this is false, so leaving it set would keep
    // enemies out of the next level.
    spawner->enemySpawned = false;
    HidePlayObjects(self);
}

// Ends the whole game. Level and Accuracy keep their values and roundOver is not set; the rounds
// stop because the spawner itself is destroyed.
void CompleteGame(RoundManager_t* self)
{
    SpawnController_t* spawner = Checked(self->spawnController);
    SetShown(self->gameCompletePanel, true);
    HidePauseButton(Checked(self->scoreDisplay));
    ClearAllTags(self);
    SetShown(spawner->enemyMarker, false);
    spawner->enemySpawned = false;
    EndPowerUps(self);
    SoundPlayer_Play(self->soundPlayer, kSoundLevelEnd, 1.0f);
    SetShown(self->playerObject, false);
    EffectSpawner_Clear(self->effectSpawner);
    FreezePlayer(self);
    HidePlayObjects(self);
    SetShown(self->roundHudObject, false);
    // Comes last because the lines above still use the spawner. Its Update is the caller further
    // up and tests itself for removal once this returns.
    Object_Destroy1(spawner);
}
}

// For example 45 targets with 60 shots give 75, and 2 targets with 3 shots give 67. The result is
// not capped: 30 targets with 20 shots give 150.
float LevelAccuracy(float targetCount, float shotsFired)
{
    if (shotsFired == 0.0f)
        return 0.0f;
    return Mathf_Round(targetCount / shotsFired * 100.0f);
}

// The fields get their values before the base constructor runs, the order of C# field
// initialisers.
void RoundManager_ctor(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_ctor);
    self->resumeDelay = 5.5f;
    self->introPlaying = true;
    VurdelBehaviour_ctor(self);
}

// Looks up three partners by object name. The player, the intro, the effect spawner and the play
// objects are not looked up here, so they must be assigned before a round ends.
void RoundManager_Start(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_Start);
    self->spawnController = FindNamedComponent<SpawnController_t>(GameLiteral::SpawnControllerObject);
    self->soundPlayer = FindNamedComponent<SoundPlayer_t>(GameLiteral::SoundPlayerObject);
    self->scoreDisplay = FindNamedComponent<ScoreDisplay_t>(GameLiteral::ScoreDisplayObject);
    StaticsOf<GameState_t>().Level = 1;
}

// Spawns the pieces of the current Level at once, but roundOver holds back the enemy countdown and
// the end-of-round check until RoundManager_BeginPlay clears it.
void RoundManager_Restart(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_Restart);
    self->roundOver = true;
    self->introPlaying = true;
    SpawnController_StartRound(self->spawnController);
}

// Runs whatever the phase flags say, so score changes made between levels show as well.
void RoundManager_Update(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_Update);
    const ScoreState_t::Statics& score = StaticsOf<ScoreState_t>();
    ScoreDisplay_t* display = Checked(self->scoreDisplay);
    SetCanvasText(display->scoreCanvasText, Caption(GameLiteral::ScoreCaption, score.Score));
    SetCanvasText(display->multiplierCanvasText, Caption(GameLiteral::MultiplierCaption, score.Multiplier));
}

// The counterpart of FreezePlayer: clears roundOver, which sets the spawner going again, and gives
// the player back movement, visibility and collider. It leaves introPlaying as it is.
void RoundManager_BeginPlay(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_BeginPlay);
    self->roundOver = false;
    Player_t* player = Checked(self->player);
    player->frozen = false;
    player->invulnerableTime = 1.5f;
    // Shorter than the 5.5 from the constructor, which therefore holds only until play first
    // begins.
    self->resumeDelay = 5.0f;
    SetShown(self->playerObject, true);
    Player_SetColliderEnabled(player, true);
    SetShown(self->playObjectA, true);
    LevelIntro_t* intro = Checked(self->levelIntro);
    SetShown(GameObjectOf(intro->levelTitle), false);
    SetShown(GameObjectOf(intro->levelName), false);
    SetShown(Checked(self->scoreDisplay)->playPanel, true);
    SoundPlayer_Play(self->soundPlayer, kSoundPlayBegins, 1.0f);
}

// Called by SpawnController_Update when no parts are left.
void RoundManager_EndRound(RoundManager_t* self)
{
    VURDEL_METHOD_FRAME(RoundManager_EndRound);
    SpawnController_t* spawner = Checked(self->spawnController);
    // Level is 1-based and the array 0-based, so index Level is the next level: at level 3 this
    // reads entry 3, the template of level 4. An empty entry means the game is complete.
    auto next = vurdel::ArrayAt<GameObject_t*>(spawner->levelTemplates, StaticsOf<GameState_t>().Level);
    if (Object_op_Implicit(next))
        CompleteLevel(self);
    else
        CompleteGame(self);
}

void RoundManager_ClearTagA(RoundManager_t* self) { VURDEL_METHOD_FRAME(RoundManager_ClearTagA); ClearTag(self->taggedA, GameLiteral::PickupTag); }
void RoundManager_ClearTagB(RoundManager_t* self) { VURDEL_METHOD_FRAME(RoundManager_ClearTagB); ClearTag(self->taggedB, GameLiteral::PowerUpTag); }
void RoundManager_ClearTagC(RoundManager_t* self) { VURDEL_METHOD_FRAME(RoundManager_ClearTagC); ClearTag(self->taggedC, GameLiteral::EnemyShotTag); }
void RoundManager_Rest(RoundManager_t*) { VURDEL_METHOD_FRAME(RoundManager_Rest);}

// Each string declares the member or function named beside it, so a change of type or name has to
// be made in both. LevelAccuracy is a plain C++ helper and has no entry.
VURDEL_CLASS(RoundManager_t, "Assembly - Game.dll", "public class RoundManager : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject gameCompletePanel", gameCompletePanel);
    VURDEL_FIELD("public GameObject roundHudObject", roundHudObject);
    VURDEL_FIELD("private GameObject[] taggedA", taggedA);
    VURDEL_FIELD("private GameObject[] taggedB", taggedB);
    VURDEL_FIELD("private GameObject[] taggedC", taggedC);
    VURDEL_FIELD("public EffectSpawner effectSpawner", effectSpawner);
    VURDEL_FIELD("public SpawnController spawnController", spawnController);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public ScoreDisplay scoreDisplay", scoreDisplay);
    VURDEL_FIELD("public Player player", player);
    VURDEL_FIELD("public GameObject playerObject", playerObject);
    VURDEL_FIELD("public GameObject playObjectA", playObjectA);
    VURDEL_FIELD("public GameObject playObjectB", playObjectB);
    VURDEL_FIELD("public GameObject playObjectC", playObjectC);
    VURDEL_FIELD("public LevelIntro levelIntro", levelIntro);
    VURDEL_FIELD("public float resumeDelay", resumeDelay);
    VURDEL_FIELD("public bool roundOver", roundOver);
    VURDEL_FIELD("public bool introPlaying", introPlaying);
    VURDEL_FIELD("public bool levelCompleteTitle", levelCompleteTitle);
    VURDEL_FIELD("public bool accuracyTally", accuracyTally);
    VURDEL_FIELD("public bool bonusTally", bonusTally);
    VURDEL_METHOD("public .ctor()", RoundManager_ctor);
    VURDEL_METHOD("private void Start()", RoundManager_Start);
    VURDEL_METHOD("public void Restart()", RoundManager_Restart);
    VURDEL_METHOD("private void Update()", RoundManager_Update);
    VURDEL_METHOD("public void BeginPlay()", RoundManager_BeginPlay);
    VURDEL_METHOD("public void EndRound()", RoundManager_EndRound);
    VURDEL_METHOD("public void ClearTagA()", RoundManager_ClearTagA);
    VURDEL_METHOD("public void ClearTagB()", RoundManager_ClearTagB);
    VURDEL_METHOD("public void ClearTagC()", RoundManager_ClearTagC);
    VURDEL_METHOD("public void Rest()", RoundManager_Rest);
}
