/*
 * Drives the ship with keys, axes and direct calls of its trigger handler, and checks steering,
 * weapons, deaths, respawns and power-ups. The ship stays where it is, so thrust and bounces are
 * read from the arena's velocity. Lives, score and shots are static state shared by the whole
 * scene, which is why the table tests tear the scene down and build it again for each row. Delays
 * are checked from both sides: nothing shortly before the time, the event shortly after. The game
 * service has to be settled before its stored scores or log lines are read.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics/Collider.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"
#include "Tests/Scripts/Game/GameSceneTest.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

using namespace KestuEngine;

namespace
{
// Each number is used both as an item's kind and as the index of its HUD indicator, so the values
// have to match the order of the indicators array.
constexpr int32_t kShield = 0;
constexpr int32_t kBurst = 1;
constexpr int32_t kEightWay = 2;
constexpr int32_t kTriple = 3;
constexpr int32_t kMagnet = 4;
const char kLeaderboard[] = "kestu.game.score";

class PlayerControl : public GameSceneTest
{
protected:
    ScoreState_t::Statics& Score() { return StaticsOf<ScoreState_t>(); }
    GameState_t::Statics& Game() { return StaticsOf<GameState_t>(); }

    void InPlay()
    {
        BuildScene();
        ASSERT_TRUE(PlayBegun());
    }
    Collider_t* ColliderOf(GameObject_t* gameObject) { return GameObject_GetComponent_T<Collider_t>(gameObject); }
    // A piece's hitbox collider: a hazard.
    Collider_t* Hazard()
    {
        // The lookup goes down from the piece's object, so the hitbox may sit on a child. at(0)
        // throws if no piece is alive.
        Piece_t* piece = LivePieces().at(0);
        return ColliderOf(Component_get_gameObject(GameObject_GetComponentInChildren_T<PieceHitbox_t>(Component_get_gameObject(piece))));
    }
    // A power-up of the kind touched by the player.
    void TouchPowerUp(int32_t kind)
    {
        // The item starts far outside the playing square; the touch is the direct handler call
        // below.
        GameObject_t* item = Object_Instantiate_T(powerUpPrefab, Vector3_t{300, 300, 300}, Quaternion_t{0, 0, 0, 1});
        GameObject_GetComponent_T<Magnet_t>(item)->playerObject = WrapAs<GameObject_t>(*playerObject);
        Frames(1);  // its start draws a kind
        // Written only after that frame, because the draw would overwrite an earlier value.
        GameObject_GetComponent_T<PowerUpItem_t>(item)->kind = kind;
        Player_OnTriggerEnter(player, ColliderOf(item));
        Frames(1);
    }
    GameObject_t* Indicator(int32_t kind) { return vurdel::ArrayAt<GameObject_t*>(player->powerUpHud->indicators, kind); }
    static void SetAxes(float h, float v)
    {
        VirtualInputManager_SetAxisValue(Literal(GameLiteral::HorizontalAxis), h);
        VirtualInputManager_SetAxisValue(Literal(GameLiteral::VerticalAxis), v);
    }
    // Reads the enabled flag from the engine's own collider, so it shows whether the script's
    // change got through to the engine.
    bool ColliderEnabled() { return Native<Collider>(ColliderOf(WrapAs<GameObject_t>(*playerObject))).GetEnabled(); }
    // Loads of the player's menu scene the engine was asked for: its scene
    // manager knows no scenes and names each one it cannot load.
    size_t MenuLoads() const { return log.CountContaining("Scene 'Menu' couldn't be loaded"); }
};

TEST_F(PlayerControl, ThrustAtTheStartPushesTheWorldAlongMinusY)
{
    InPlay();
    // Zero axes leave the stored steering at its starting pair (0, 1), which gives a thrust
    // direction of (0, -1). One frame at 48 per second squared then adds -48 * 0.02 = -0.96 to y.
    SetAxes(0.0f, 0.0f);
    EXPECT_EQ(arena->velocity.x, 0.0f);
    SetKey("x", true);
    Frames(1);
    SetKey("x", false);
    EXPECT_FLOAT_EQ(arena->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(arena->velocity.y, -48.0f * static_cast<float>(kFrameStep));
    EXPECT_FLOAT_EQ(arena->velocity.z, 0.0f);
    EXPECT_EQ(CountNamed("Exhaust(Clone)"), 1) << "one exhaust per thrust frame";
    Frames(1);
    EXPECT_FLOAT_EQ(arena->velocity.y, -48.0f * static_cast<float>(kFrameStep)) << "released: the world keeps its velocity";
}

TEST_F(PlayerControl, OnlyTwoNonZeroAxesChangeTheSteering)
{
    InPlay();
    // The rows run in order on one scene and the stored pair carries over. A row with a zero on
    // either axis keeps what was stored before it: the first two keep the starting (0, 1), and the
    // last keeps the third row's (0.5, -0.5).
    const struct
    {
        float h, v;
        float storedH, storedV;
    } cases[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.5f, -0.5f}, {0.0f, 0.0f, 0.5f, -0.5f}};
    for (const auto& c : cases)
    {
        SetAxes(c.h, c.v);
        Frames(1);
        EXPECT_EQ(player->axisH, c.storedH) << c.h << ", " << c.v;
        EXPECT_EQ(player->axisV, c.storedV) << c.h << ", " << c.v;
    }
    Frames(1);
    // The direction takes the horizontal axis as it is and the vertical one negated, so (0.5,
    // -0.5) becomes (0.5, 0.5), about 0.707 each once normalized.
    const Vector3_t expected = Vector3_Normalize(Vector3_t{0.5f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(player->moveDir.x, expected.x) << "the stored axes steer the next thrust";
    EXPECT_FLOAT_EQ(player->moveDir.y, expected.y);
}

TEST_F(PlayerControl, AHazardWhileShieldedOrInvulnerableReversesTheWorldElseTheShipDies)
{
    const struct
    {
        bool shield;
        float invulnerable;
        bool bounces;
    } cases[] = {{false, 1.0f, true}, {true, 0.0f, true}, {true, 1.0f, true}, {false, 0.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shield " << c.shield << ", invulnerable " << c.invulnerable);
        InPlay();
        // Showing the shield object is all it takes to count as shielded; no power-up is picked up
        // here.
        SetShown(player->shield, c.shield);
        // Set after play has begun, since the start of play grants invulnerability of its own and
        // would hide the difference between the rows.
        player->invulnerableTime = c.invulnerable;
        arena->velocity = Vector3_t{3.0f, -4.0f, 0.0f};
        Player_OnTriggerEnter(player, Hazard());
        if (c.bounces)
        {
            EXPECT_EQ(arena->velocity.x, -3.0f);
            EXPECT_EQ(arena->velocity.y, 4.0f);
            EXPECT_EQ(Score().Lives, 3);
            EXPECT_FALSE(player->frozen);
        }
        else
        {
            EXPECT_EQ(arena->velocity.x, 0.0f);
            EXPECT_EQ(Score().Lives, 2);
            EXPECT_TRUE(player->frozen);
            EXPECT_FALSE(ColliderEnabled());
        }
        // A death changes lives and freezes the ship, so the next row needs a fresh scene.
        // GoogleTest calls TearDown once more after the body, so it has to bear a scene that is
        // already gone.
        TearDown();
    }
}

TEST_F(PlayerControl, AnEarlierLifeRespawnsAfterFourSecondsWithInvulnerability)
{
    InPlay();
    SettleGameService();
    // Raised above 1 so that the reset on death can be seen.
    Score().Multiplier = 4;
    player->invulnerableTime = 0.0f;
    Player_OnTriggerEnter(player, Hazard());
    EXPECT_EQ(Score().Lives, 2);
    EXPECT_EQ(Score().Multiplier, 1);
    EXPECT_FALSE(Shown(player->shipVisual));
    // Checked at 3.9 s and then waited for until 4.1 s, which pins the respawn to 4 s within a
    // tenth either way.
    RunFor(4.0 - 0.1);
    EXPECT_TRUE(player->frozen);
    ASSERT_TRUE(RunUntil([&] { return !player->frozen; }, 0.2));
    EXPECT_FLOAT_EQ(player->invulnerableTime, 1.5f);
    EXPECT_TRUE(ColliderEnabled());
    EXPECT_TRUE(Shown(player->shipVisual));
    EXPECT_EQ(ShownText(livesText), "Lives: 2");
    // The invulnerability runs out with play: a hazard then kills again.
    RunFor(1.5 + 0.1);
    EXPECT_EQ(player->invulnerableTime, 0.0f);
    Player_OnTriggerEnter(player, Hazard());
    EXPECT_EQ(Score().Lives, 1);
    // Settling first gives a report that is still on its way the chance to arrive, so the empty
    // list means that none was sent.
    SettleGameService();
    EXPECT_TRUE(StoredScores(kLeaderboard).empty()) << "no score reported for an earlier life";
    EXPECT_EQ(MenuLoads(), 0u);
}

TEST_F(PlayerControl, TheLastLifeWaitsTenSecondsReportsTheScoreAndLoadsTheMenuOnce)
{
    InPlay();
    SettleGameService();
    ASSERT_EQ(log.CountContaining("Signed in to the game service."), 1u) << LogLines(log);
    // With 0 lives left, the next death takes the count to -1, and that ends the game instead of
    // starting a respawn.
    Score().Lives = 0;
    Score().Score = 1234;
    player->invulnerableTime = 0.0f;
    // Drops the sign-in lines, so the counts below cover only what follows the death.
    log.Clear();
    Player_OnTriggerEnter(player, Hazard());
    EXPECT_EQ(Score().Lives, -1);
    EXPECT_EQ(CountNamed("GameOver"), 1);

    RunFor(10.0 - 0.1);
    SettleGameService();
    EXPECT_TRUE(StoredScores(kLeaderboard).empty()) << "nothing before ten seconds";
    EXPECT_EQ(MenuLoads(), 0u);
    EXPECT_EQ(log.CountContaining("Final score"), 0u) << LogLines(log);

    ASSERT_TRUE(RunUntil([&] { return MenuLoads() > 0; }, 0.2)) << LogLines(log);
    SettleGameService();
    EXPECT_EQ(StoredScores(kLeaderboard), (std::vector<int64_t>{1234}));
    EXPECT_EQ(log.CountContaining("Final score reported."), 1u) << LogLines(log);

    // Two more seconds of frames would bring out a second menu load or report if the ending ran
    // again.
    RunFor(2.0);
    SettleGameService();
    EXPECT_EQ(MenuLoads(), 1u) << "the menu is asked for once";
    EXPECT_EQ(log.CountContaining("Final score reported."), 1u) << "the score is reported once";
    EXPECT_TRUE(player->frozen) << "no respawn after the last life";
    EXPECT_FALSE(ColliderEnabled());
}

// The magnet's state is threefold: its indicator, the special object and specialActive. Picking up
// a shield has to clear all three, and picking up a magnet has to hide both the shield and its
// indicator.
TEST_F(PlayerControl, AShieldEndsTheMagnetAndTheMagnetEndsTheShield)
{
    InPlay();
    TouchPowerUp(kMagnet);
    EXPECT_TRUE(player->specialActive);
    EXPECT_TRUE(Shown(Indicator(kMagnet)));
    EXPECT_TRUE(Shown(player->special));
    TouchPowerUp(kShield);
    EXPECT_TRUE(Shown(player->shield));
    EXPECT_TRUE(Shown(Indicator(kShield)));
    EXPECT_FALSE(Shown(Indicator(kMagnet)));
    EXPECT_FALSE(Shown(player->special));
    EXPECT_FALSE(player->specialActive);
    TouchPowerUp(kMagnet);
    EXPECT_TRUE(player->specialActive);
    EXPECT_FALSE(Shown(Indicator(kShield)));
    EXPECT_FALSE(Shown(player->shield));
}

TEST_F(PlayerControl, EachWeaponCountsItsShots)
{
    const struct
    {
        int32_t indicator;  // -1: none shown
        const char* prefab;
        float shots;
        int bullets;
    } cases[] = {{-1, "Shot", 1, 1}, {kBurst, "BurstShot", 3, 3}, {kEightWay, "EightWayShot", 8, 8}, {kTriple, "TripleShot", 3, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prefab);
        InPlay();
        // The shown indicator chooses the weapon. With none shown the ship fires the plain shot.
        if (c.indicator >= 0)
            SetShown(Indicator(c.indicator), true);
        SetKey("mouse 0", true);
        Frames(1);
        SetKey("mouse 0", false);
        // The whole salvo is counted when the trigger is pulled. A burst already counts 3 after
        // one frame, while its later bullets are still to come; the second check makes sure they
        // are not counted again.
        EXPECT_EQ(Game().ShotsFired, c.shots);
        RunFor(0.3);  // the burst's bullets come 0.07 s apart
        EXPECT_EQ(CountNamed(c.prefab), c.bullets);
        EXPECT_EQ(Game().ShotsFired, c.shots);
        TearDown();
    }
}

TEST_F(PlayerControl, AFrozenShipNeitherFiresNorThrusts)
{
    // PlayBegun is left out on purpose here: during the level intro the ship is still frozen.
    BuildScene();
    Frames(1);
    ASSERT_TRUE(player->frozen);
    SetKey("mouse 0", true);
    SetKey("x", true);
    Frames(1);
    EXPECT_EQ(Game().ShotsFired, 0.0f);
    EXPECT_EQ(arena->velocity.y, 0.0f);
}
}
