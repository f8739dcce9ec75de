/*
 * Checks how power-ups are drawn, run out and end, how the magnet pulls, and what a pickup is
 * worth. A power-up's life is the bar of its HUD indicator: showing the indicator starts it, play
 * shrinks the bar, and an empty bar hides the indicator and switches the effect off. The tests
 * therefore set the shown state by hand instead of touching an item. Pausing goes through the
 * game's static state and has to be undone before time can run out.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Pickup.h"
#include "Scripts/Game/Pieces/FieldPopulator.h"
#include "Scripts/Game/Player/Magnet.h"
#include "Scripts/Game/Markers/GameMarkers.h"
#include "Scripts/Game/Pieces/WrapMover.h"
#include "Scripts/Game/Player/PowerUpIndicator.h"
#include "Scripts/Game/Player/PowerUpItem.h"
#include "Scripts/Game/ScoreState.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
class PowerUps : public GameSceneTest
{
protected:
    GameObject_t* Indicator(int32_t kind) { return vurdel::ArrayAt<GameObject_t*>(player->powerUpHud->indicators, kind); }
    float BarScale(int32_t kind)
    {
        // The bar's local x scale is the time left. It is read from the engine's transform: 1.6 is
        // full and play takes off 0.12 per second.
        GameObject_t* bar = GameObject_GetComponent_T<PowerUpIndicator_t>(Indicator(kind))->bar;
        return static_cast<Transform*>(static_cast<GameObject*>(bar->m_NativePtr)->GetTransformComponent())->GetLocalScale().x;
    }
};

TEST_F(PowerUps, EachKindHasItsShareOfTheEightyDraws)
{
    // The rows are the first and last draw of each kind. Kinds 2 and 5 have 10 draws and the other
    // four have 15, which makes 4 * 15 + 2 * 10 = 80.
    const struct
    {
        int32_t draw;
        int32_t kind;
    } cases[] = {{0, 0}, {14, 0}, {15, 1}, {29, 1}, {30, 2}, {39, 2}, {40, 3}, {54, 3}, {55, 4}, {69, 4}, {70, 5}, {79, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerUpKindOfDraw(c.draw), c.kind) << c.draw;
}

TEST_F(PowerUps, APowerUpLastsItsBarOfPlayAndTheShieldsEndHidesTheShield)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    SetShown(Indicator(0), true);
    SetShown(player->shield, true);
    // A full bar lasts 1.6 / 0.12, about 13.33 s, so at 13.23 s the power-up must still be on.
    RunFor(1.6 / 0.12 - 0.1);
    EXPECT_TRUE(Shown(Indicator(0)));
    EXPECT_TRUE(Shown(player->shield));
    // Paused, the bar holds.
    StaticsOf<GameState_t>().Paused = true;
    const float held = BarScale(0);
    RunFor(2.0);
    EXPECT_EQ(BarScale(0), held);
    // Without this the bar would stay as it is and the wait below would time out.
    StaticsOf<GameState_t>().Paused = false;
    ASSERT_TRUE(RunUntil([&] { return !Shown(Indicator(0)); }, 0.2));
    EXPECT_FALSE(Shown(player->shield));
    EXPECT_FLOAT_EQ(BarScale(0), 1.6f) << "the bar is full again for the next one";
}

TEST_F(PowerUps, TheMagnetsEndStopsItsPull)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    // Sets by hand the same state that picking up a magnet leaves behind, so the end of the bar
    // has all of it to clear.
    player->specialActive = true;
    SetShown(player->special, true);
    SetShown(Indicator(4), true);
    RunFor(1.6 / 0.12 + 0.1);
    EXPECT_FALSE(Shown(Indicator(4)));
    EXPECT_FALSE(player->specialActive);
    EXPECT_FALSE(Shown(player->special));
}

TEST_F(PowerUps, TheMagnetPullsHarderNearerTheShipButNoHarderThanAtItsMinimumDistance)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    player->specialActive = true;
    // The speed is 30 over the distance, with the distance taken as at least 17. At 34 that is
    // about 0.88 and at 17 about 1.76; at 5 it stays 1.76 instead of rising to 6.
    const struct
    {
        float distance;
        float pullSpeed;
    } cases[] = {{34.0f, 30.0f / 34.0f}, {17.0f, 30.0f / 17.0f}, {5.0f, 30.0f / 17.0f}};
    for (const auto& c : cases)
    {
        // The item is placed straight to the right of the ship, so the pull has to point along
        // minus x.
        const Vector3f ship = setup.playerPosition;
        GameObject_t* item = Object_Instantiate_T(powerUpPrefab, Vector3_t{ship.x + c.distance, ship.y, ship.z}, Quaternion_t{0, 0, 0, 1});
        Magnet_t* magnet = GameObject_GetComponent_T<Magnet_t>(item);
        magnet->playerObject = WrapAs<GameObject_t>(*playerObject);
        Frames(1);
        EXPECT_FLOAT_EQ(magnet->pullSpeed, c.pullSpeed) << c.distance;
        EXPECT_FLOAT_EQ(magnet->pullDir.x, -1.0f);
        Object_Destroy1(item);
    }
}

TEST_F(PowerUps, APickupCountsAndScoresItsValueWithAPopup)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    GameObject_t* pickup = Object_Instantiate_T(pickupPrefab, Vector3_t{300, 300, 300}, Quaternion_t{0, 0, 0, 1});
    Frames(1);
    EXPECT_EQ(GameObject_GetComponent_T<Pickup_t>(pickup)->value, 100);
    // Compared as a difference, so the check does not depend on the score the scene starts with.
    const int32_t before = StaticsOf<ScoreState_t>().Score;
    Player_OnTriggerEnter(player, GameObject_GetComponent_T<Collider_t>(pickup));
    Frames(1);
    EXPECT_FALSE(Object_op_Implicit(pickup));
    EXPECT_EQ(StaticsOf<GameState_t>().PickupCount, 1);
    EXPECT_EQ(StaticsOf<ScoreState_t>().Score - before, 100);
    EXPECT_EQ(ShownText(pickupText), "1");
    EXPECT_EQ(CountNamed("PickupPopup"), 1);
}

TEST_F(PowerUps, AFieldPopulatorScattersAHundredWrappingCopiesOverTheBaseSquare)
{
    BuildScene();
    GameObject& field = MakePrefab("FieldObject");
    Add<FieldMember_t>(field, "FieldMember");
    Add<WrapMover_t>(field, "WrapMover");
    Add<Magnet_t>(field, "Magnet");
    GameObject_t* prefab = FinishPrefab(field);
    auto* populator = Add<FieldPopulator_t>(MakeAt("Populator"), "FieldPopulator");
    // The prefab and the ship have to be set before the first frame, because the populator makes
    // all its copies in that frame.
    populator->prefab = prefab;
    populator->refB = WrapAs<GameObject_t>(*playerObject);
    Frames(1);
    EXPECT_EQ(CountNamed("FieldObject"), 100);
}
}
