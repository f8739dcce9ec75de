/*
 * Writes the default global managers and their assets to the test's folder, loads the physics
 * manager back from them, and checks the gravity, query, layer and simulation settings it carries.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
using PhysicsSettingsData = PlayerStartupTest;

TEST_F(PhysicsSettingsData, TheBuiltGlobalManagersCarryThePhysicsSettings)
{
    std::string error;
    ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error)) << error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error)) << error;
    // With every slot emptied, a manager found after the load can only have come from the file.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, nullptr);
    // The mask has one bit per slot and only the physics manager's is set. An empty string means
    // the load succeeded.
    EXPECT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, 1u << kManagerSlotPhysicsManager), "");
    PhysicsManager* physics = dynamic_cast<PhysicsManager*>(GetGameManager(kManagerSlotPhysicsManager));
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->m_Gravity, Vector3f(0.0f, -9.81f, 0.0f));
    EXPECT_TRUE(physics->m_QueriesHitTriggers);
    ASSERT_EQ(physics->m_LayerCollisionMatrix.size(), 32u);
    for (uint32_t entry : physics->m_LayerCollisionMatrix)
        EXPECT_EQ(entry, 0xFFFFFFFFu);
    EXPECT_TRUE(physics->m_AutoSimulation);
}
}
