/*
 * Checks that the particle frame steps sit in the player loop and that preparing a scene for
 * culling waits for particle jobs in flight. The second test starts a frame update whose job runs
 * SlowUpdate, then looks at s_UpdateFinished as soon as PrepareSceneForCulling returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particles_module_tests
{
using particle_test::ParticleSystemTest;

// Atomic because the update may set it on a worker thread while the test reads it on its own.
std::atomic<bool> s_UpdateFinished{false};

// Long enough that a render step not waiting for it would see it running.
void SlowUpdate(ParticleUpdateData& data, float)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    data.ReleaseModuleData();
    s_UpdateFinished.store(true);
}

class ParticlesModuleTest : public ParticleSystemTest
{
};

TEST_F(ParticlesModuleTest, TheFrameStepsSitInTheirPlayerLoopSlots)
{
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopParticlesBeginUpdate], &ParticlesBeginUpdate);
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopParticlesEndUpdate], &ParticlesEndUpdate);
    EXPECT_EQ(kPlayerLoopParticlesBeginUpdate, 72);
    EXPECT_EQ(kPlayerLoopParticlesEndUpdate, 82);
}

TEST_F(ParticlesModuleTest, PreparingTheSceneForCullingCompletesTheFramesParticleJobs)
{
    ParticlesModule module;
    SetIParticleSystem(&module);
    ParticleSystem& system = MakePlayingSystem(4);
    SetParticleUpdateFunction(&SlowUpdate);
    // Cleared before the frame starts: a true left from an earlier run would hide a missing wait.
    s_UpdateFinished.store(false);
    GetParticleSystemManager().StartFrameUpdate();
    ASSERT_TRUE(system.m_JobPending);
    PrepareSceneForCulling();
    EXPECT_TRUE(s_UpdateFinished.load());
    EXPECT_FALSE(system.m_JobPending);
    GetParticleSystemManager().FinishFrameUpdate();
    // Unregistered before module, a local, goes out of scope.
    SetIParticleSystem(nullptr);
}
} // namespace particles_module_tests
