/*
 * Loads the built first scene and slides the player's sphere along x through the spawner's trigger
 * box, one physics step per position. The set-up is checked first (kinematic body, trigger flags,
 * shapes, material, box position), so that a wrong count of overlapping steps points at the
 * simulation and not at the scene data.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Player/EngineStartup.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
using PhysicsSceneData = PlayerStartupTest;

// The built first scene, loaded as the player loads it: the player's
// kinematic trigger sphere moved across the spawner's trigger box overlaps
// it for the steps it is inside, and not before or after.
TEST_F(PhysicsSceneData, TheBuiltScenesTriggerSphereEntersAndLeavesTheSpawnersBoxOnce)
{
    ASSERT_NO_FATAL_FAILURE(WriteAndLoadBuiltData());
    ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);

    Transform* playerTransform = FindTransformWithPath("World/Player");
    Transform* spawnerTransform = FindTransformWithPath("World/Spawner");
    ASSERT_NE(playerTransform, nullptr);
    ASSERT_NE(spawnerTransform, nullptr);
    GameObject& player = playerTransform->GetGameObject();
    Rigidbody* body = player.QueryComponent<Rigidbody>();
    SphereCollider* sphere = player.QueryComponent<SphereCollider>();
    BoxCollider* box = spawnerTransform->GetGameObject().QueryComponent<BoxCollider>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(body->GetIsKinematic());
    EXPECT_TRUE(sphere->GetIsTrigger());
    EXPECT_TRUE(box->GetIsTrigger());
    // A collider that was loaded but has no shape could never overlap, so both shapes must exist
    // before the steps are counted.
    ASSERT_NE(sphere->GetShape(), nullptr);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetAttachedRigidbody(), body);
    const PhysicMaterial* material = PPtr<PhysicMaterial>(box->GetMaterial()).Get();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Spawner Area");
    EXPECT_EQ(spawnerTransform->GetPosition(), Vector3f(kSpawnerAreaX, 0.0f, 0.0f));

    PhysicsManager& physics = GetPhysicsManager();
    int overlappingSteps = 0;
    bool entered = false, left = false;
    for (int step = 0; step <= 40; ++step)
    {
        // x runs from 0 to 10 in quarters, which floats hold exactly, so the sphere lands exactly
        // on both touching positions: 2.5 at step 10 and 5.5 at step 22.
        playerTransform->SetPositionAndRotation(Vector3f(0.25f * static_cast<float>(step), 0.0f, 0.0f), Quaternionf::identity);
        physics.Simulate(0.02f);
        // Read after each step. The test is only for a non-empty list, so a pair from other
        // colliders in the scene would be counted too.
        const bool overlapping = !physics.GetNoStayPairs().pairs.empty();
        overlappingSteps += overlapping ? 1 : 0;
        entered = entered || overlapping;
        // Both flags latch. Steps 0 to 9 leave this false because nothing has entered yet; step 23
        // sets it, and from then on another overlap fails the check below.
        left = left || (entered && !overlapping);
        if (left)
        {
            EXPECT_FALSE(overlapping) << "entered once, step " << step;
        }
    }
    EXPECT_TRUE(entered);
    EXPECT_TRUE(left);
    // Centres within 1.5 of the box's centre touch it: x from 2.5 to 5.5, both ends included.
    EXPECT_EQ(overlappingSteps, 13);
}
}
