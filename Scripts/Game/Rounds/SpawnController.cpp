/*
 * Sets up a round from the level's template and watches it until its parts are gone.
 * SpawnController_StartRound fixes the part count and spawns the pieces; SpawnController_Update
 * then hands over to the round manager once targetCount reaches 0, and until then runs the
 * countdown to the next enemy. SpawnController_Start must have found the arena before a round
 * starts or a level size is applied. The round manager's roundOver flag suspends both the end
 * check and the countdown.
 */
#include "Scripts/Game/Rounds/SpawnController.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/CanvasCaption.h"
#include "Scripts/Game/Enemy/Enemy.h"
#include "Scripts/Game/Enemy/EnemyMarker.h"
#include "Scripts/Game/GameCollections.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Pieces/Piece.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
int32_t Level() { return StaticsOf<GameState_t>().Level; }

// Level 1 reads entry 0, so Level has to be at least 1 here.
int32_t LevelMultiplier(SpawnController_t* self) { return vurdel::ArrayAt<int32_t>(self->levelMultipliers, Level() - 1); }

void ShowCount(SpawnController_t* self) { SetCanvasText(self->countText, Caption(GameLiteral::CountCaption, self->targetCount)); }

// One of the four sides of the base square, drawn as the side's number then
// the free coordinate.
Vector3_t EnemySpawnPoint(float r)
{
    // The upper bound is exclusive, so the draw is 0 to 3 and the default case is the bottom side.
    // With r = 5, side 1 gives x = 5 and a y between -5 and 5.
    switch (Random_RangeInt(0, 4))
    {
    case 0: return Vector3_t{Random_Range(-r, r), r, 0.0f};
    case 1: return Vector3_t{r, Random_Range(-r, r), 0.0f};
    case 2: return Vector3_t{-r, Random_Range(-r, r), 0.0f};
    default: return Vector3_t{Random_Range(-r, r), -r, 0.0f};
    }
}

void SpawnEnemy(SpawnController_t* self)
{
    // Refilled already now, though it starts to run only when enemySpawned is false again.
    self->enemyCountdown = self->enemyInterval;
    self->enemySpawned = true;
    // Takes the base extent, not the current one, so the enemy's starting edge does not depend on
    // how far the square has shrunk.
    const Vector3_t at = EnemySpawnPoint(static_cast<Arena_t*>(vurdel::CheckNotNull(self->arena))->baseExtent);
    self->enemySpawnX = at.x;
    self->enemySpawnY = at.y;
    GameObject_t* enemy = Object_Instantiate_T(self->enemyPrefab, Vector3_t{self->enemySpawnX, self->enemySpawnY, 0.0f},
                                               Transform_get_rotation(TransformOf(self)));
    static_cast<Enemy_t*>(vurdel::CheckNotNull(GameObject_GetComponent_T<Enemy_t>(enemy)))->spawnController = self;
    SetShown(self->enemyMarker, true);
    // The marker is one lasting object that is shown again for each enemy, so its target has to be
    // set anew every time.
    static_cast<EnemyMarker_t*>(vurdel::CheckNotNull(GameObject_GetComponent_T<EnemyMarker_t>(self->enemyMarker)))->target = enemy;
}
}

// Both lists exist from construction on, because the round code adds to them and clears them
// without creating them.
void SpawnController_ctor(SpawnController_t* self)
{
    VURDEL_METHOD_FRAME(SpawnController_ctor);
    self->partsRemaining = vurdel::NewList(vurdel::Corlib().int32);
    self->roundObjects = vurdel::NewList(vurdel::ClassOf<GameObject_t>());
    VurdelBehaviour_ctor(self);
}

void SpawnController_Start(SpawnController_t* self)
{
    VURDEL_METHOD_FRAME(SpawnController_Start);
    self->arena = FindNamedComponent<Arena_t>(GameLiteral::ArenaObject);
    self->enemyCountdown = self->enemyInterval;
    self->enemySpawned = false;
}

// The order of the checks matters: the caption is refreshed even between rounds, the round's end
// comes next, and the enemy countdown comes last.
void SpawnController_Update(SpawnController_t* self)
{
    VURDEL_METHOD_FRAME(SpawnController_Update);
    ShowCount(self);
    if (static_cast<RoundManager_t*>(vurdel::CheckNotNull(self->roundManager))->roundOver)
        return;
    // Only a round StartRound began can end: before it the count is still 0.
    if (self->roundStarted && self->targetCount <= 0)
    {
        // Cleared before the call, so a count that stays at 0 ends the round only once.
        self->roundStarted = false;
        RoundManager_EndRound(self->roundManager);
        // The round manager may have removed this controller (the game's end).
        if (!Object_op_Implicit(self))
            return;
    }
    // The countdown stands still while any of these holds, so the time spent in level 1, in a
    // pause or with an enemy out does not bring the next enemy closer.
    if (GamePaused() || self->enemySpawned || Level() < 2)
        return;
    self->enemyCountdown -= Time_get_deltaTime();
    if (self->enemyCountdown <= 0.0f)
        SpawnEnemy(self);
}

// SpawnController_StartRound draws the pieces' positions from this extent, so a new level's size
// must be applied before that call to affect them.
void SpawnController_ApplyLevelSize(SpawnController_t* self)
{
    VURDEL_METHOD_FRAME(SpawnController_ApplyLevelSize);
    auto* arena = static_cast<Arena_t*>(vurdel::CheckNotNull(self->arena));
    arena->extent = Arena_LevelExtent(arena, Level());
}

void SpawnController_StartRound(SpawnController_t* self)
{
    VURDEL_METHOD_FRAME(SpawnController_StartRound);
    auto templateObject = vurdel::ArrayAt<GameObject_t*>(self->levelTemplates, Level() - 1);
    auto* pieceTemplate = static_cast<Piece_t*>(vurdel::CheckNotNull(GameObject_GetComponent_T<Piece_t>(
        static_cast<GameObject_t*>(vurdel::CheckNotNull(templateObject)))));
    // Pieces times parts per piece: 3 pieces of 7 parts give 21.
    self->targetCount = LevelMultiplier(self) * pieceTemplate->partsTotal;
    ShowCount(self);
    // A copy of the starting total, kept for the accuracy, since targetCount itself counts down
    // during the round.
    StaticsOf<GameState_t>().TargetCount = static_cast<float>(self->targetCount);
    // The size is divided by one less than the count: a size of 4 with 21 parts gives a step of
    // 0.2. The size is read at Level itself, unlike the templates and multipliers, which are read
    // at Level - 1.
    auto* arena = static_cast<Arena_t*>(vurdel::CheckNotNull(self->arena));
    // A round of a single part never shrinks the square (the step would
    // divide by zero).
    arena->extentStep = self->targetCount > 1 ? vurdel::ArrayAt<float>(arena->sizeByLevel, Level()) / static_cast<float>(self->targetCount - 1) : 0.0f;
    // Set only after the count is in place, so that the flag never goes with the count of an
    // earlier round.
    self->roundStarted = true;
    for (int32_t i = 0; i < LevelMultiplier(self); ++i)
    {
        const float x = Random_Range(-arena->extent, arena->extent);
        const float y = Random_Range(-arena->extent, arena->extent);
        auto* variants = static_cast<VurdelArray*>(vurdel::CheckNotNull(pieceTemplate->variants));
        // The exclusive upper bound makes the array's length the right limit: with 4 variants the
        // draw is 0 to 3.
        auto variant = vurdel::ArrayAt<GameObject_t*>(variants, Random_RangeInt(0, static_cast<int32_t>(variants->maxLength)));
        GameObject_t* spawned = Object_Instantiate_T(variant, Vector3_t{x, y, 0.0f}, Transform_get_rotation(TransformOf(self)));
        auto* piece = static_cast<Piece_t*>(vurdel::CheckNotNull(GameObject_GetComponent_T<Piece_t>(spawned)));
        // The id is also the piece's index in partsRemaining, which holds as long as that list was
        // empty when the round started.
        piece->id = i;
        piece->hitSoundOwner = self->hitSoundOwner;
        // The round's total came from the template, so a variant needs the same partsTotal for the
        // entries to add up to targetCount. The local is there because ListAdd takes the element
        // by address.
        const int32_t parts = piece->partsTotal;
        vurdel::ListAdd(self->partsRemaining, &parts);
        WrapMover_WrapOn(spawned, true);
    }
}

// The element types in the two List declarations must match those the constructor passes to
// NewList: int for partsRemaining, GameObject for roundObjects.
VURDEL_CLASS(SpawnController_t, "Assembly - Game.dll", "public class SpawnController : VurdelBehaviour")
{
    VURDEL_FIELD("public GameObject[] levelTemplates", levelTemplates);
    VURDEL_FIELD("public GameObject enemyPrefab", enemyPrefab);
    VURDEL_FIELD("public GameObject enemyMarker", enemyMarker);
    VURDEL_FIELD("public float enemyInterval", enemyInterval);
    VURDEL_FIELD("public float enemyCountdown", enemyCountdown);
    VURDEL_FIELD("public float enemySpawnX", enemySpawnX);
    VURDEL_FIELD("public float enemySpawnY", enemySpawnY);
    VURDEL_FIELD("public bool enemySpawned", enemySpawned);
    VURDEL_FIELD("public Arena arena", arena);
    VURDEL_FIELD("public int[] levelMultipliers", levelMultipliers);
    VURDEL_FIELD("public List<int> partsRemaining", partsRemaining);
    VURDEL_FIELD("public List<GameObject> roundObjects", roundObjects);
    VURDEL_FIELD("public int targetCount", targetCount);
    VURDEL_FIELD("public Component countText", countText);
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_FIELD("public GameObject hitSoundOwner", hitSoundOwner);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("private bool roundStarted", roundStarted);
    VURDEL_METHOD("public .ctor()", SpawnController_ctor);
    VURDEL_METHOD("private void Start()", SpawnController_Start);
    VURDEL_METHOD("private void Update()", SpawnController_Update);
    VURDEL_METHOD("public void ApplyLevelSize()", SpawnController_ApplyLevelSize);
    VURDEL_METHOD("public void StartRound()", SpawnController_StartRound);
}
