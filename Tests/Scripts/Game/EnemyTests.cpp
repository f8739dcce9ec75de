/*
 * Builds a whole game scene per case and steps it frame by frame to check when an enemy fires, how
 * its shot flies, how it turns and how the marker points at it. Each case waits in PlayBegun until
 * the intro is over, then copies the fixture's enemyPrefab and hands the copy the spawner. Results
 * are read from script fields, the log or counts by object name, so the prefab names are part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/Enemy/Enemy.h"
#include "Scripts/Game/EnemyBullet.h"
#include "Tests/Scripts/Game/GameSceneTest.h"

using namespace KestuEngine;

namespace
{
class Enemies : public GameSceneTest
{
protected:
    // An enemy at the offset from the player that neither moves nor turns
    // unless asked.
    Enemy_t* EnemyAt(const Vector3f& offset, float turnInterval = 1000.0f)
    {
        const Vector3f at = setup.playerPosition + offset;
        GameObject_t* made = Object_Instantiate_T(enemyPrefab, Vector3_t{at.x, at.y, at.z}, Quaternion_t{0, 0, 0, 1});
        Enemy_t* enemy = GameObject_GetComponent_T<Enemy_t>(made);
        enemy->spawnController = spawner;
        // The prefab moves at 8 units per second, which would change the distance a case asked
        // for.
        enemy->speed = 0.0f;
        enemy->turnInterval = turnInterval;
        return enemy;
    }
};

TEST_F(Enemies, TheEnemyHoldsFireWithinFifteenUnitsAndWhileThePlayerIsFrozen)
{
    const struct
    {
        float distance;
        bool frozen;
        int shots;
    } cases[] = {{10.0f, false, 0}, {15.0f, false, 0}, {20.0f, false, 1}, {20.0f, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance << " units, frozen " << c.frozen);
        // Every row gets its own scene and its own TearDown, so shots of one row are not counted
        // in the next. The framework runs TearDown once more after the last row.
        BuildScene();
        ASSERT_TRUE(PlayBegun());
        Enemy_t* enemy = EnemyAt(Vector3f(c.distance, 0, 0));
        player->frozen = c.frozen;
        RunFor(2.0 - kFrameStep);
        EXPECT_EQ(CountNamed("EnemyShot"), 0) << "the first shot comes after 2 s";
        Frames(2);
        EXPECT_EQ(CountNamed("EnemyShot"), c.shots);
        // Checked in the rows without a shot too: holding fire still uses up the interval.
        EXPECT_GT(enemy->fireTimer, 1.9f) << "the timer ran out and started again";
        TearDown();
    }
}

TEST_F(Enemies, AnEnemyShotFliesAtThePlayerAndGoesAfterTwoSeconds)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    Enemy_t* enemy = EnemyAt(Vector3f(0, 30, 0));
    RunFor(2.0 + kFrameStep);
    ASSERT_EQ(CountNamed("EnemyShot"), 1);
    EnemyBullet_t* shot = nullptr;
    dynamic_array<Object*> alive;
    Object::FindObjectsOfType(&NativeType::GameObject, alive);
    // The prefab shares the name and is skipped as persistent.
    for (Object* object : alive)
        if (!object->IsPersistent() && std::string(static_cast<GameObject*>(object)->GetName()).rfind("EnemyShot", 0) == 0)
            shot = GameObject_GetComponent_T<EnemyBullet_t>(WrapAs<GameObject_t>(*static_cast<GameObject*>(object)));
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->direction.x, 0.0f, 1e-5f);
    // From (0, 30, 0) above the player the way to it is (0, -30, 0), of unit length (0, -1, 0).
    EXPECT_NEAR(shot->direction.y, -1.0f, 1e-5f);
    (void)enemy;
    RunFor(2.0 + kFrameStep);
    EXPECT_FALSE(Object_op_Implicit(shot)) << "its life of 2 s ran out";
}

TEST_F(Enemies, ANewTurnStartsOnlyAfterThePreviousOneConverged)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    Enemy_t* enemy = EnemyAt(Vector3f(30, 0, 0), 0.1f);
    Frames(1);
    int turns = 0;
    bool wasTurning = false;
    Vector3_t target{};
    for (int frame = 0; frame < 400; ++frame)
    {
        Frames(1);
        // Only the frame in which turning goes from false to true counts as a new turn; its target
        // is kept to compare with later frames.
        if (enemy->turning && !wasTurning)
        {
            ++turns;
            target = enemy->targetDir;
        }
        if (enemy->turning)
        {
            EXPECT_EQ(enemy->targetDir.x, target.x) << "no new target while turning, frame " << frame;
            EXPECT_GT(Mathf_Abs(enemy->dir.x - enemy->targetDir.x), 0.05f) << "a converged turn ends, frame " << frame;
        }
        else if (wasTurning)
            EXPECT_EQ(enemy->dir.x, enemy->targetDir.x) << "the turn ends on its target";
        wasTurning = enemy->turning;
    }
    // One turn alone would not show that another may follow.
    EXPECT_GE(turns, 2);
}
}

namespace
{
TEST_F(Enemies, TheMarkerPointsAtTheEnemyAndLogsTheDirection)
{
    BuildScene();
    ASSERT_TRUE(PlayBegun());
    // Not made by EnemyAt: this enemy keeps its speed and stands 10 units above the world's
    // origin, where the marker was made.
    GameObject_t* enemy = Object_Instantiate_T(enemyPrefab, Vector3_t{0.0f, 10.0f, 0.0f}, Quaternion_t{0, 0, 0, 1});
    GameObject_GetComponent_T<Enemy_t>(enemy)->spawnController = spawner;
    marker->target = enemy;
    SetShown(spawner->enemyMarker, true);
    Frames(1);
    EXPECT_GE(log.CountContaining("(0.0, 1.0, 0.0)"), 1u);
    const Vector3_t forward = Transform_get_forward(Component_get_transform(marker));
    EXPECT_NEAR(forward.y, 1.0f, 1e-3f) << "the enemy moved a little in the frame";
    EnemyMarker_Hide(marker);
    EXPECT_FALSE(Shown(marker));
}
}
