/*
 * Follows rounds from spawning through play to the accuracy tally, the next level or the end of
 * the game. The spawner's target count links the parts: it starts at the number of parts in the
 * round, sets how far the square shrinks per part, feeds the HUD text, and ends the round at 0.
 * Several tests write that count directly instead of breaking every piece. The level number and
 * the pause flag are static game state, so a frame has to run before a change to them or to the
 * count shows its effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameCollections.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
class Rounds : public GameSceneTest
{
protected:
    GameState_t::Statics& Game() { return StaticsOf<GameState_t>(); }
};

TEST_F(Rounds, ARoundsTargetIsTheMultiplierTimesThePartsAndItSpawnsThatManyPiecesOnTheFirstFrame)
{
    // A piece counts as one part plus one for each fragment: 2 * (2 + 1) = 6, 3 * (0 + 1) = 3 and
    // 1 * (1 + 1) = 2. Only the whole pieces exist after the first frame, so the piece count is
    // the multiplier and not the target.
    const struct
    {
        int32_t multiplier;
        int32_t fragments;
        int32_t target;
    } cases[] = {{2, 2, 6}, {3, 0, 3}, {1, 1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.multiplier << " pieces of " << c.fragments + 1 << " parts");
        GameSceneSetup wanted;
        wanted.multipliers = {c.multiplier, 2};
        wanted.fragmentCount = c.fragments;
        BuildScene(wanted);
        Frames(1);
        EXPECT_EQ(Game().Level, 1);
        EXPECT_EQ(spawner->targetCount, c.target);
        EXPECT_FLOAT_EQ(Game().TargetCount, static_cast<float>(c.target));
        EXPECT_EQ(PieceCount(), c.multiplier);
        // The list holds one entry per piece, not per part.
        EXPECT_EQ(ListCount(spawner->partsRemaining), c.multiplier);
        EXPECT_EQ(ShownText(countText), "Parts: " + std::to_string(c.target));
        EXPECT_FALSE(rounds->roundOver) << "the count of 0 before the round began ended nothing";
        EXPECT_TRUE(rounds->introPlaying);
        TearDown();
    }
}

TEST_F(Rounds, PiecesSpawnInsideTheLevelsSquareAndTheSquareShrinksToTheBaseOverTheRound)
{
    BuildScene();
    Frames(1);
    EXPECT_FLOAT_EQ(arena->extent, 16.0f) << "base 10 and level 1's 6";
    // Six parts need five breaks to get down to the last one, so 16 - 5 * 1.2 = 10 and the square
    // is at its base while one part is left.
    EXPECT_FLOAT_EQ(arena->extentStep, 6.0f / 5.0f) << "6 over the target count less one";
    dynamic_array<Object*> alive;
    Object::FindObjectsOfType(&NativeType::GameObject, alive);
    for (Object* object : alive)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        // The search also returns prefabs, which are persistent and were not placed by the
        // spawner. rfind at position 0 is a prefix test, so names with something added after
        // "Piece" are taken too.
        if (object->IsPersistent() || std::string(gameObject->GetName()).rfind("Piece", 0) != 0)
            continue;
        const Vector3f at = static_cast<Transform*>(gameObject->GetTransformComponent())->GetPosition();
        EXPECT_LE(std::fabs(at.x), 16.0f);
        EXPECT_LE(std::fabs(at.y), 16.0f);
        EXPECT_EQ(at.z, 0.0f);
    }
}

TEST_F(Rounds, ARoundOfOnePartNeverShrinksTheSquare)
{
    GameSceneSetup wanted;
    // One part makes the target count less one 0. Dividing the 6 by it would give an infinite step
    // and spoil the extent, so the step has to be 0.
    wanted.multipliers = {1, 1};
    wanted.fragmentCount = 0;
    BuildScene(wanted);
    Frames(1);
    EXPECT_EQ(spawner->targetCount, 1);
    EXPECT_EQ(arena->extentStep, 0.0f);
    EXPECT_TRUE(std::isfinite(arena->extent));
}

TEST_F(Rounds, NoEnemyComesInLevelOne)
{
    GameSceneSetup wanted;
    // The intro takes about 4 s, so 12 s leave roughly 8 s of play. At this interval that is long
    // enough for many enemies if the level allowed them.
    wanted.enemyInterval = 0.5f;
    BuildScene(wanted);
    RunFor(12.0);
    EXPECT_FALSE(rounds->roundOver) << "level 1 is in play";
    EXPECT_EQ(CountNamed("Enemy"), 0);
    EXPECT_FALSE(spawner->enemySpawned);
}

TEST_F(Rounds, FromLevelTwoAnEnemyComesAfterTheIntervalOnASideOfTheBaseSquareAndTheNextAfterItDies)
{
    BuildScene();
    Frames(1);
    ASSERT_TRUE(PlayIntoNextLevel());
    ASSERT_EQ(Game().Level, 2);
    RunFor(setup.enemyInterval - 0.1);
    EXPECT_EQ(EnemyOut(), nullptr) << "not before the interval";
    ASSERT_TRUE(RunUntil([&] { return EnemyOut() != nullptr; }, 0.2));
    EXPECT_TRUE(spawner->enemySpawned);
    const float r = setup.baseExtent;
    const float x = spawner->enemySpawnX;
    const float y = spawner->enemySpawnY;
    // One coordinate has to be exactly plus or minus the base extent and the other within it. The
    // base square is meant, not the wider one the level starts with.
    const bool onSide = (std::fabs(x) == r && std::fabs(y) <= r) || (std::fabs(y) == r && std::fabs(x) <= r);
    EXPECT_TRUE(onSide) << x << ", " << y;
    EXPECT_TRUE(Shown(spawner->enemyMarker));

    // Three bullets: the enemy dies and the countdown starts again.
    EnemyHitbox_t* hitbox = EnemyOut();
    // Each hit uses a bullet of its own and goes straight to the hitbox's handler, with no flight
    // or collision needed.
    for (int shot = 0; shot < 3; ++shot)
        EnemyHitbox_OnTriggerEnter(hitbox, LooseBullet());
    Frames(1);
    EXPECT_EQ(EnemyOut(), nullptr);
    EXPECT_FALSE(spawner->enemySpawned);
    EXPECT_FALSE(Shown(spawner->enemyMarker));
    RunFor(setup.enemyInterval - 0.1);
    EXPECT_EQ(EnemyOut(), nullptr) << "the next one waits a whole interval";
    EXPECT_TRUE(RunUntil([&] { return EnemyOut() != nullptr; }, 0.2));
}

TEST_F(Rounds, PausedTheEnemyClockStopsButTheCountRefreshesAndZeroStillEndsTheRound)
{
    GameSceneSetup wanted;
    // The third entry gives level 2 a successor, so ending it raises the level to 3. If level 2
    // were the last one, the game would end and the level would stay.
    wanted.multipliers = {2, 2, 2};
    BuildScene(wanted);
    Frames(1);
    ASSERT_TRUE(PlayIntoNextLevel());
    // Lets the countdown run partly down first, so that the value held during the pause is one
    // from the middle of its run.
    RunFor(1.0);
    Game().Paused = true;
    const float countdown = spawner->enemyCountdown;
    RunFor(5.0);
    EXPECT_EQ(spawner->enemyCountdown, countdown);
    EXPECT_EQ(EnemyOut(), nullptr);
    spawner->targetCount = 4;
    Frames(1);
    EXPECT_EQ(ShownText(countText), "Parts: 4");
    // The pause stops the enemy clock but not the check of the count, so 0 ends the round even
    // now.
    spawner->targetCount = 0;
    Frames(1);
    EXPECT_TRUE(rounds->roundOver);
    EXPECT_EQ(Game().Level, 3);
}

TEST_F(Rounds, AccuracyRoundsHalvesToEvenAndIsZeroWithoutAShot)
{
    // 1 of 8 is 12.5 and goes down to 12, while 3 of 8 is 37.5 and goes up to 38: a half goes to
    // the even neighbour. More targets than shots gives over 100, as 3 of 2 gives 150. Without a
    // shot the result is 0 and nothing is divided.
    const struct
    {
        float targets;
        float shots;
        float accuracy;
    } cases[] = {{2, 3, 67}, {1, 8, 12}, {3, 8, 38}, {6, 6, 100}, {3, 2, 150}, {6, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelAccuracy(c.targets, c.shots), c.accuracy) << c.targets << " / " << c.shots;
}

TEST_F(Rounds, TheEndOfALevelTakesItsAccuracyAndRaisesTheLevel)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    // The game's TargetCount is the round's total and goes into the accuracy, here 2 of 3 or 67%.
    // The spawner's targetCount is what is still left, and setting it to 0 ends the round.
    Game().TargetCount = 2.0f;
    Game().ShotsFired = 3.0f;
    spawner->targetCount = 0;
    Frames(1);
    EXPECT_TRUE(rounds->roundOver);
    EXPECT_TRUE(rounds->levelCompleteTitle);
    EXPECT_TRUE(player->frozen);
    EXPECT_EQ(Game().Level, 2);
    EXPECT_FLOAT_EQ(intro->timer, 2.5f - static_cast<float>(kFrameStep)) << "set to 2.5 and run one frame";
    EXPECT_EQ(ListCount(spawner->partsRemaining), 0);
    EXPECT_FALSE(Shown(rounds->playObjectA));
    // The level intro starts the tally from the level's accuracy.
    ASSERT_TRUE(RunUntil([&] { return rounds->accuracyTally; }, 10.0));
    EXPECT_EQ(TextOf(intro->accuracyText), "Accuracy 67%");
}

TEST_F(Rounds, AfterTheLastLevelTheSpawnControllerIsGoneAndTheCompletionPanelShows)
{
    GameSceneSetup wanted;
    // With a single entry level 1 is also the last, so its end completes the game and the level
    // number is not raised.
    wanted.multipliers = {1};
    BuildScene(wanted);
    Frames(1);
    ASSERT_TRUE(PlayBegun());
    spawner->targetCount = 0;
    Frames(2);
    EXPECT_FALSE(Object_op_Implicit(spawner)) << "the controller was destroyed";
    EXPECT_TRUE(Shown(gameCompletePanel));
    EXPECT_FALSE(Shown(rounds->roundHudObject));
    EXPECT_TRUE(player->frozen);
    EXPECT_EQ(Game().Level, 1);
    RunFor(20.0);
    // The one piece is the first round's own: the count was set to 0 without breaking it.
    EXPECT_EQ(PieceCount(), 1) << "no further round started";
    EXPECT_FALSE(rounds->introPlaying);
}

TEST_F(Rounds, ATagCleanUpWithoutTaggedObjectsDestroysNothingAndKeepsNoCache)
{
    BuildScene();
    Frames(1);
    const int pieces = PieceCount();
    // With no tagged object in the scene the clean-ups have nothing to destroy, and the cached
    // arrays have to end up null.
    RoundManager_ClearTagA(rounds);
    RoundManager_ClearTagB(rounds);
    RoundManager_ClearTagC(rounds);
    EXPECT_EQ(rounds->taggedA, nullptr);
    EXPECT_EQ(rounds->taggedB, nullptr);
    EXPECT_EQ(rounds->taggedC, nullptr);
    Frames(1);
    EXPECT_EQ(PieceCount(), pieces);
}

TEST_F(Rounds, PlayBeginsWhenTheIntroHasFaded)
{
    BuildScene();
    Frames(1);
    // The title fades from 1 s before the end of the timer, and play begins
    // 1.5 s after the timer reached 0.
    RunFor(2.5 - 1.0 - kFrameStep);
    EXPECT_FLOAT_EQ(intro->titleColor.a, 1.0f);
    Frames(2);
    EXPECT_LT(intro->titleColor.a, 1.0f);
    EXPECT_TRUE(rounds->roundOver || rounds->introPlaying);
    // Just under 1 s of timer and the 1.5 s after it are left, about 2.5 s, so 3.1 s is enough.
    EXPECT_TRUE(RunUntil([&] { return !rounds->introPlaying; }, 3.1));
    EXPECT_FALSE(rounds->roundOver);
    EXPECT_FALSE(player->frozen);
    EXPECT_FLOAT_EQ(player->invulnerableTime, 1.5f);
    EXPECT_TRUE(Shown(display->playPanel));
}
}
