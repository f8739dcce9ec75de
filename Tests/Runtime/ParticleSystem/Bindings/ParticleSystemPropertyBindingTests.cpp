/*
 * Tests the particle system's binding to the animation module, with a RecordingAnimation standing
 * in for that module. The fixture repeats the class start-up so that the binding is registered
 * with the recorder; the tests fetch it through Registered, turn paths into attributes and read or
 * write a live system. The last test starts a slow update to show that a write waits for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Support/Animation/RecordingAnimation.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_system_property_binding_tests
{
using particle_test::ParticleSystemTest;

std::atomic<bool> s_UpdateFinished{false};

// Sleeps before setting the flag, so a write that did not wait would almost surely find it still
// false.
void SlowUpdate(ParticleUpdateData& data, float)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    data.ReleaseModuleData();
    s_UpdateFinished.store(true);
}

// The class start-up runs again with an animation module present.
class ParticleSystemPropertyBindingTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        // Registration happens inside InitializeClass, so the recorder has to be set before it,
        // and the earlier start-up undone first.
        ParticleSystem::CleanupClass();
        SetIAnimation(&animation);
        ParticleSystem::InitializeClass();
        ParticleSystemTest::SetUp();
    }
    void TearDown() override
    {
        ParticleSystemTest::TearDown();
        // Cleaning up comes before the pointer is cleared, so the binding can still be withdrawn
        // from the recorder, which is destroyed with the fixture. The class is then started again
        // without an animation module.
        ParticleSystem::CleanupClass();
        SetIAnimation(nullptr);
        ParticleSystem::InitializeClass();
    }

    IAnimationBinding* Registered() const { return animation.Current(&NativeType::ParticleSystem, kParticleSystemBindingKind); }

    uint32_t Bind(const char* path)
    {
        uint32_t attribute = 0;
        EXPECT_TRUE(Registered()->GenerateBinding(path, 0, attribute)) << path;
        return attribute;
    }

    RecordingAnimation animation;
};

TEST_F(ParticleSystemPropertyBindingTest, RegisteredAsBindingKind27AndWithdrawnAtCleanUp)
{
    ASSERT_EQ(animation.registered.size(), 1u);
    EXPECT_EQ(animation.registered[0].type, &NativeType::ParticleSystem);
    EXPECT_EQ(animation.registered[0].kind, kParticleSystemBindingKind);
    ASSERT_NE(Registered(), nullptr);
    ParticleSystem::CleanupClass();
    EXPECT_EQ(Registered(), nullptr);
    // TearDown cleans the class up again, so it must be back in the started state here.
    ParticleSystem::InitializeClass();
}

TEST_F(ParticleSystemPropertyBindingTest, PathsBindByTheirHashAndReadTheAnimatedSystem)
{
    ParticleSystem& system = MakeSystem();
    IAnimationBinding& binding = *Registered();
    const uint32_t looping = Bind("looping");
    EXPECT_EQ(binding.GetFloatValue({&system, looping}), 1.0f);
    EXPECT_STREQ(binding.BindingToPropertyPath(looping), "looping");
    uint32_t attribute = 0;
    EXPECT_FALSE(binding.GenerateBinding("InitialModule.enabled", 0, attribute));
    EXPECT_FALSE(binding.GenerateBinding("LOOPING", 0, attribute));
    EXPECT_FALSE(binding.GenerateBinding("looping", 1, attribute)) << "no object references";
    EXPECT_EQ(binding.GetFloatValue({&system, 12345u}), 0.0f);
    // The target's type matters: a game object with a valid attribute reads 0 instead of being
    // treated as a system.
    EXPECT_EQ(binding.GetFloatValue({&system.GetGameObject(), looping}), 0.0f) << "not a particle system";
    dynamic_array<const char*> paths(kMemTempAlloc);
    binding.GetAnimatableProperties(paths);
    size_t rows = 0;
    GetParticlePropertyRows(rows);
    EXPECT_EQ(paths.size(), rows);
}

TEST_F(ParticleSystemPropertyBindingTest, AWriteCompletesThePendingUpdateFirst)
{
    ParticleSystem& system = MakePlayingSystem(4);
    SetParticleUpdateFunction(&SlowUpdate);
    s_UpdateFinished.store(false);
    GetParticleSystemManager().StartFrameUpdate();
    // Without a pending job the checks below would prove nothing about waiting.
    ASSERT_TRUE(system.m_JobPending);
    Registered()->SetFloatValue({&system, Bind("simulationSpeed")}, 2.5f);
    EXPECT_TRUE(s_UpdateFinished.load());
    EXPECT_FALSE(system.m_JobPending);
    EXPECT_EQ(system.GetMainSettings().simulationSpeed, 2.5f);
    Registered()->SetFloatValue({&system, Bind("looping")}, 0.0005f);
    EXPECT_FALSE(system.GetMainSettings().looping);
    // Closes the frame opened by StartFrameUpdate, even though the write has already completed
    // this system's job.
    GetParticleSystemManager().FinishFrameUpdate();
}
} // namespace particle_system_property_binding_tests
