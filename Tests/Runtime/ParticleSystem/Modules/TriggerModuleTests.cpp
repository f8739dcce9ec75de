/*
 * Tests how the trigger module sorts particles by comparing last step's inside bits with the new
 * overlap result, then ignores, kills or lists them. The fixture sets up one particle for each
 * combination of before and now, and a recording raycast supplies the overlaps, so no real
 * collider is needed. Step runs the module's Update directly, while the last two tests cover
 * Prepare and the PostUpdate that sends the message and empties the lists. A listener component
 * with a shared counter observes that message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/BuiltinMessages.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Manager/ParticleUpdateData.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/ParticleSystem/RecordingRaycast.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Counts the "OnParticleTrigger" messages its game object receives.
class ParticleTriggerListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ParticleTriggerListener, Kestu::Component)

public:
    explicit ParticleTriggerListener(MemoryLabel label) : Component(label) {}
    // One counter serves all listeners and outlives a test, so a test has to zero it before
    // counting.
    static int& Received()
    {
        static int received = 0;
        return received;
    }
};

namespace
{
void CountParticleTrigger(Object*, int, MessageData&) { ++ParticleTriggerListener::Received(); }

void RegisterParticleTriggerListener()
{
    // Passed to the class registration below as its hook. It ties the message to this type's
    // record, so that a listener's game object counts what it receives.
    GetMessageHandler().RegisterMessageCallback(&ParticleTriggerListener::s_TypeRecord, BuiltinMessages::kOnParticleTrigger, &CountParticleTrigger,
                                                nullptr);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(ParticleTriggerListener, kFirstTestClassID + 12602, false, &RegisterParticleTriggerListener);

// Named: the batched build puts several suites in one translation unit.
namespace trigger_module_tests
{
class TriggerModuleTest : public particle_test::ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = &MakeSystem("Triggered");
        system->GetMainSettings().moveWithTransform = kParticleSpaceWorld;
        TriggerModule& trigger = system->GetModules().trigger;
        trigger.enabled = true;
        // Action 0 ignores, 1 kills and 2 lists. With all four off, a test sees only the situation
        // it switches on.
        trigger.inside = trigger.outside = trigger.enter = trigger.exit = 0;
    }

    // Particle 0 was inside and is; 1 was not and is (it enters); 2 was
    // inside and is not (it leaves); 3 was not and is not.
    void MakeTheFourSituations()
    {
        ParticleBuffer& buffer = system->GetParticles();
        AddParticles(*system, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            buffer.position[0][i] = static_cast<float>(i);
            buffer.velocity[1][i] = -2.0f;
            buffer.size[0][i] = 1.0f;
        }
        buffer.SetTriggerBitsEnabled(true);
        // These bits are the state before the step, and overlaps.inside below is the result the
        // step will get. Before is {0, 2} and now is {0, 1}, which yields all four combinations.
        buffer.triggerInsideBits.set(0);
        buffer.triggerInsideBits.set(2);
        overlaps.inside = {0, 1};
    }

    void Step(int64_t colliderCount = 1)
    {
        // The array has a single slot, so the count passed in must not exceed 1. Its null pointer
        // is enough, as the overlaps come from the recording raycast.
        Collider* fakeColliders[1] = {nullptr};
        ParticleUpdateData data(*system);
        data.triggerColliders = colliderCount > 0 ? fakeColliders : nullptr;
        data.triggerColliderCount = colliderCount;
        system->GetModules().trigger.Update(data, system->GetParticles(), 0, 0.5f);
        data.triggerColliders = nullptr; // on the stack, not the job allocator's
        data.triggerColliderCount = 0;
    }

    // Killed particles stay in the buffer with an age of 100 or more, so the indices are still
    // those given at setup.
    std::vector<size_t> Killed() const
    {
        std::vector<size_t> killed;
        for (size_t i = 0; i < system->GetParticles().Count(); ++i)
            if (system->GetParticles().age[i] >= 100.0f)
                killed.push_back(i);
        return killed;
    }
    std::vector<int32_t> List(int which) const
    {
        const dynamic_array<int32_t>& list = system->GetParticles().triggerLists[which];
        return std::vector<int32_t>(list.begin(), list.end());
    }

    particle_test::RecordingRaycast overlaps;
    ParticleSystem* system = nullptr;
};

TEST_F(TriggerModuleTest, EachSituationAndActionAsTheTableSays)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets each row name the one action field it sets.
        int32_t TriggerModule::*situation;
        int32_t action;
        std::vector<size_t> killed;
        int list;
        std::vector<int32_t> listed;
    };
    // Before {0, 2} and now {0, 1} make inside {0, 1}, outside {2, 3}, enter {1} and exit {2}.
    // Enter is the odd one: listing gives only particle 1, while killing also takes particle 0,
    // which was inside already. The kill rows expect an empty list too, so a killed particle is
    // not also listed.
    const Case cases[] = {
        {"inside ignored", &TriggerModule::inside, 0, {}, ParticleBuffer::kTriggerInside, {}},
        {"inside kills", &TriggerModule::inside, 1, {0, 1}, ParticleBuffer::kTriggerInside, {}},
        {"inside listed", &TriggerModule::inside, 2, {}, ParticleBuffer::kTriggerInside, {0, 1}},
        {"outside ignored", &TriggerModule::outside, 0, {}, ParticleBuffer::kTriggerOutside, {}},
        {"outside kills", &TriggerModule::outside, 1, {2, 3}, ParticleBuffer::kTriggerOutside, {}},
        {"outside listed", &TriggerModule::outside, 2, {}, ParticleBuffer::kTriggerOutside, {2, 3}},
        {"enter ignored", &TriggerModule::enter, 0, {}, ParticleBuffer::kTriggerEnter, {}},
        {"enter kills as inside does", &TriggerModule::enter, 1, {0, 1}, ParticleBuffer::kTriggerEnter, {}},
        {"enter listed", &TriggerModule::enter, 2, {}, ParticleBuffer::kTriggerEnter, {1}},
        {"exit ignored", &TriggerModule::exit, 0, {}, ParticleBuffer::kTriggerExit, {}},
        {"exit kills", &TriggerModule::exit, 1, {2}, ParticleBuffer::kTriggerExit, {}},
        {"exit listed", &TriggerModule::exit, 2, {}, ParticleBuffer::kTriggerExit, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TriggerModule& trigger = system->GetModules().trigger;
        trigger.inside = trigger.outside = trigger.enter = trigger.exit = 0;
        trigger.*c.situation = c.action;
        // The rows share one system. Without this the new particles would not start at index 0,
        // and the lists would still hold the previous row's entries.
        system->GetParticles().Resize(0);
        for (dynamic_array<int32_t>& list : system->GetParticles().triggerLists)
            list.resize_uninitialized(0);
        MakeTheFourSituations();
        Step();
        EXPECT_EQ(Killed(), c.killed);
        EXPECT_EQ(List(c.list), c.listed);
    }
}

TEST_F(TriggerModuleTest, TheBitsFollowTheResultsAndTheLanesSweepTheStep)
{
    system->GetModules().trigger.enter = 2;
    MakeTheFourSituations();
    Step();
    const ParticleBuffer& buffer = system->GetParticles();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(buffer.triggerInsideBits.test(i), i < 2) << i;
    ASSERT_EQ(overlaps.testedGroups.size(), 1u);
    EXPECT_EQ(overlaps.colliders, 1);
    // From where the particle was at the step's start to where it is.
    const ParticleTestGroup& group = overlaps.testedGroups[0];
    // The start is worked back from the velocity: 0 - (-2 * 0.5) = 1. The radius below is half of
    // the size 1.
    EXPECT_EQ(group.startY[3], 1.0f);
    EXPECT_EQ(group.endY[3], 0.0f);
    EXPECT_EQ(group.endX[3], 3.0f);
    EXPECT_EQ(group.radius[3], 0.5f);
    // A second step: the particle that entered is now simply inside.
    Step();
    // The 1 is left from the first step. The second neither adds it again nor empties the list,
    // which PostUpdate does.
    EXPECT_EQ(List(ParticleBuffer::kTriggerEnter), (std::vector<int32_t>{1}));
}

TEST_F(TriggerModuleTest, WithoutAResolvingColliderEveryInsideParticleExits)
{
    for (int32_t action : {2, 1})
    {
        SCOPED_TRACE(action);
        system->GetParticles().Resize(0);
        system->GetParticles().triggerLists[ParticleBuffer::kTriggerExit].resize_uninitialized(0);
        system->GetModules().trigger.exit = action;
        // Were it to act, the pass with action 2 would report killed particles.
        system->GetModules().trigger.inside = 1; // acts on nothing without colliders
        MakeTheFourSituations();
        // The raycast would still report 0 and 1 as inside, but with no colliders that result must
        // not count. Particles 0 and 2, whose bits were set, therefore exit.
        Step(0);
        EXPECT_EQ(List(ParticleBuffer::kTriggerExit), (action == 2 ? std::vector<int32_t>{0, 2} : std::vector<int32_t>{}));
        EXPECT_EQ(Killed(), (action == 1 ? std::vector<size_t>{0, 2} : std::vector<size_t>{}));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FALSE(system->GetParticles().triggerInsideBits.test(i));
    }
}

TEST_F(TriggerModuleTest, AReferenceToAGameObjectWithoutAColliderGathersNothing)
{
    GameObject& plain = MakeGameObject("Plain", {"Transform"});
    // The reference resolves to a component, but to a Transform on an object that has no collider.
    system->GetModules().trigger.collisionShapes[0] = PPtr<Kestu::Component>(plain.QueryComponent<Transform>());
    ParticleUpdateData data(*system);
    system->GetModules().trigger.Prepare(data);
    EXPECT_EQ(data.triggerColliderCount, 0);
    EXPECT_EQ(data.triggerColliders, nullptr);
}
TEST_F(TriggerModuleTest, AfterTheUpdateOneTriggerMessageWhileEnabledAndKilledParticlesStayJustDead)
{
    // The listener sits on the same game object as the system, because the message goes to that
    // object.
    GameObject& object = MakeGameObject("Listened", {"Transform", "ParticleSystem", "ParticleTriggerListener"});
    ParticleSystem& listened = *object.QueryComponent<ParticleSystem>();
    AddParticles(listened, 2);
    ParticleBuffer& buffer = listened.GetParticles();
    buffer.age[0] = 50.0f;
    buffer.age[1] = 180.0f;
    buffer.triggerLists[ParticleBuffer::kTriggerEnter].push_back(1);
    // The disabled pass comes first and already empties the list. The enabled pass therefore gets
    // its message with nothing listed: sending depends on the module being on, not on list
    // contents.
    for (bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        ParticleTriggerListener::Received() = 0;
        listened.GetModules().trigger.enabled = enabled;
        listened.PostUpdate();
        EXPECT_EQ(ParticleTriggerListener::Received(), enabled ? 1 : 0);
        EXPECT_TRUE(buffer.triggerLists[ParticleBuffer::kTriggerEnter].empty());
    }
    EXPECT_EQ(buffer.age[0], 50.0f);
    // The age of 180 is pulled back to the smallest float above 100, so the particle still counts
    // as dead; the living one keeps its 50.
    EXPECT_EQ(buffer.age[1], std::nextafter(100.0f, 200.0f));
}
} // namespace trigger_module_tests
