/*
 * Checks the particle system as a component: its defaults and reset, the seeding of the manager's
 * generator, the test for being procedural, and what happens on deactivation, destruction and a
 * change of parent. Most tests make a system through the shared fixture, change settings or
 * transforms and call one method directly, without running frames. The seed test replaces the
 * manager itself, so the fixture's teardown then works on the new one.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleSystemLimits.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_system_tests
{
using particle_test::ParticleSystemTest;

// Adds nothing to the shared fixture; it gives the tests below their own suite name.
class ParticleSystemComponent : public ParticleSystemTest
{
};

TEST_F(ParticleSystemComponent, ANewSystemHasOnlyInitialShapeAndEmissionEnabled)
{
    ParticleSystem& system = MakeSystem();
    int enabled = 0;
    // The count covers the whole set, so a further module that is enabled by default fails here
    // even though it is not named below.
    system.GetModules().ForEachModule([&enabled](ParticleSystemModule& module) { enabled += module.enabled ? 1 : 0; });
    EXPECT_EQ(enabled, 3);
    EXPECT_TRUE(system.GetModules().initial.enabled);
    EXPECT_TRUE(system.GetModules().shape.enabled);
    EXPECT_TRUE(system.GetModules().emission.enabled);
    EXPECT_FALSE(system.m_JobPending);
    EXPECT_TRUE(system.m_JobFence.IsEmpty());
}

TEST_F(ParticleSystemComponent, ResetTakesTheNextSeedOfTheManagersGenerator)
{
    ParticleSystem& system = MakeSystem();
    for (int i = 0; i < 3; ++i)
    {
        // This is a copy, so drawing from it leaves the manager's generator where it is. Reset
        // then draws the same number and moves the generator on, and the next round expects a
        // different one.
        Rand next = GetParticleSystemManager().GetRandomState();
        const uint32_t expected = next.Get();
        // The module and the length are moved off their defaults, so that the checks below see
        // Reset restore them.
        system.GetModules().sub.enabled = true;
        system.GetMainSettings().lengthInSec = 7.0f;
        system.Reset();
        EXPECT_EQ(system.GetMainSettings().randomSeed, expected);
        EXPECT_EQ(system.GetMainSettings().lengthInSec, 5.0f);
        EXPECT_FALSE(system.GetModules().sub.enabled);
    }
}

TEST_F(ParticleSystemComponent, AManagerStartsFromTheClocksSeedAfterTheChainOfZero)
{
    DestroyParticleSystemManager();
    // The clock has to be set before the manager is created, because the seed is taken at
    // creation.
    SetParticleSeedClock([]() -> uint32_t { return 1234u; });
    CreateParticleSystemManager();
    const Rand& state = GetParticleSystemManager().GetRandomState();
    const Rand expected(1234u);
    EXPECT_EQ(state.x, expected.x);
    EXPECT_EQ(state.w, expected.w);
    // Each word follows from the one before as previous x 1812433253 + 1, modulo 2^32. From 0 this
    // gives 1, then 1812433254, then 1900727103.
    const Rand zero(0u);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 1812433254u);
    EXPECT_EQ(zero.w, 1900727103u);
    // The replaced clock is global and would otherwise give later managers the same fixed seed.
    SetParticleSeedClock(nullptr);
}

// A local system with constant curves and none of the path-dependent
// modules is procedural; each of these makes it not.
TEST_F(ParticleSystemComponent, ProceduralOnlyInLocalSpaceWithoutPathDependentModules)
{
    struct Case
    {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*change)(ParticleSystem&);
    };
    const Case cases[] = {
        {"world space", [](ParticleSystem& s) { s.GetMainSettings().moveWithTransform = kParticleSpaceWorld; }},
        {"custom space", [](ParticleSystem& s) { s.GetMainSettings().moveWithTransform = kParticleSpaceCustom; }},
        {"rate over distance", [](ParticleSystem& s) { s.GetModules().emission.rateOverDistance.SetScalar(1.0f); }},
        {"noise", [](ParticleSystem& s) { s.GetModules().noise.enabled = true; }},
        {"collision", [](ParticleSystem& s) { s.GetModules().collision.enabled = true; }},
        {"sub-emitters", [](ParticleSystem& s) { s.GetModules().sub.enabled = true; }},
        {"trails", [](ParticleSystem& s) { s.GetModules().trail.enabled = true; }},
        {"gravity curve", [](ParticleSystem& s) { s.GetModules().initial.gravityModifier.Reset(kMinMaxCurveTwoConstants, 1.0f); }},
        {"shape radius mode", [](ParticleSystem& s) { s.GetModules().shape.radius.mode = 1; }},
        {"force per frame", [](ParticleSystem& s) { s.GetModules().force.enabled = true; s.GetModules().force.randomizePerFrame = true; }},
    };
    ParticleSystem& system = MakeSystem();
    // The rows below prove something only if an unchanged system is procedural.
    ASSERT_TRUE(system.IsProcedural());
    system.GetModules().velocity.enabled = true;
    // Two constants are accepted for the velocity but not for gravity, as a row above shows: the
    // rule depends on the curve and not just on its mode.
    system.GetModules().velocity.x.Reset(kMinMaxCurveTwoConstants, 2.0f);
    system.GetModules().rotation.enabled = true;
    EXPECT_TRUE(system.IsProcedural()) << "constants and two constants qualify";
    for (const Case& c : cases)
    {
        // A new system for each row means that its single change is what makes it fail.
        ParticleSystem& changed = MakeSystem(c.what);
        c.change(changed);
        EXPECT_FALSE(changed.IsProcedural()) << c.what;
    }
}

TEST_F(ParticleSystemComponent, ADestroyedSystemLeavesItsStoreToTheLastHolder)
{
    ParticleSystem& system = MakePlayingSystem(10);
    ParticleBuffer* store = &system.GetParticles();
    // The modules are read again after the system is gone, so the set has to live as long as the
    // store that is held.
    ParticleModuleSet* modules = &system.GetModules();
    // The count goes from 1 to 2 here, and the destruction gives back the system's own reference,
    // which leaves 1.
    store->AddReference(); // a geometry job of this frame
    DestroyObjectChecked(&system.GetGameObject());
    // Still whole (emptied by the deactivation): under ASan a freed store
    // would be reported here.
    EXPECT_EQ(store->GetReferenceCount(), 1);
    EXPECT_EQ(store->Count(), 0u);
    // Changing the size shows that the store can still be written and not just read.
    store->Resize(4);
    EXPECT_EQ(store->Count(), 4u);
    EXPECT_TRUE(modules->initial.enabled);
    EXPECT_EQ(GetParticleSystemManager().GetSystems().size(), 0u);
    // This gives back the last reference. The result is true because the store is freed, so
    // neither pointer may be used after it.
    EXPECT_TRUE(ParticleBuffer::Release(store));
}

TEST_F(ParticleSystemComponent, DeactivationClearsTheParticlesAndLeavesTheList)
{
    ParticleSystem& system = MakePlayingSystem(20);
    // It is the one system in the list, so it has index 0.
    ASSERT_EQ(system.GetManagerIndex(), 0);
    system.GetGameObject().Deactivate(0);
    EXPECT_EQ(system.GetParticles().Count(), 0u);
    EXPECT_EQ(system.GetManagerIndex(), -1);
    // Both flags are set, so the system does not go on emitting by itself, and the next Play
    // starts it over.
    EXPECT_TRUE(system.GetState().needsRestart);
    EXPECT_TRUE(system.GetState().emissionStopped);
}

TEST_F(ParticleSystemComponent, WorldBoundsAreTheLocalBoxMovedByTheEmitterUnlessInWorldSpace)
{
    ParticleSystem& system = MakeSystem();
    system.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The emitter matrix does not follow the transform by itself in this test; without this call
    // the bounds would still be placed by the old position.
    system.UpdateTransformInfo();
    float* bounds = system.GetState().localBounds;
    // The minimum corner comes first and then the maximum. AABB takes a centre and half sizes
    // instead, so this box is centre 0 with 1, 2, 3.
    const float box[6] = {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f};
    std::copy(box, box + 6, bounds);
    EXPECT_EQ(system.GetWorldBounds(), AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)));
    system.GetMainSettings().moveWithTransform = kParticleSpaceWorld;
    // In world space the box already holds world coordinates, and adding the emitter's position
    // would move it twice.
    EXPECT_EQ(system.GetWorldBounds(), AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 3.0f)));
}
TEST_F(ParticleSystemComponent, ANewParentHandsTheRootsPlayOnAwakeDown)
{
    ParticleSystem& root = MakeSystem("root");
    ParticleSystem& child = MakeSystem("child");
    ParticleSystem& grandchild = MakeSystem("grandchild");
    GameObject* plain = &MakeGameObject("plain", {"Transform"});
    ParticleSystem& belowPlain = MakeSystem("below plain");
    auto transformOf = [](GameObject& gameObject) { return gameObject.QueryComponent<Transform>(); };
    // The tree is root, child, and below child both grandchild and plain, with belowPlain under
    // plain.
    transformOf(child.GetGameObject())->SetParent(transformOf(root.GetGameObject()));
    transformOf(grandchild.GetGameObject())->SetParent(transformOf(child.GetGameObject()));
    transformOf(*plain)->SetParent(transformOf(child.GetGameObject()));
    transformOf(belowPlain.GetGameObject())->SetParent(transformOf(*plain));
    EXPECT_EQ(grandchild.FindRootSystem(), &root);
    EXPECT_EQ(belowPlain.FindRootSystem(), &belowPlain) << "a parent without a system ends the climb";

    // This is set after the tree is built, so that the calls below are what hands the value down.
    root.GetMainSettings().playOnAwake = false;
    grandchild.OnTransformChanged(kTransformParentChanged | kTransformAncestorMoved);
    EXPECT_TRUE(child.GetMainSettings().playOnAwake) << "a moved ancestor is no new parent";
    // The call is made on the grandchild, yet the child changes too: the value goes from the root
    // found by the climb down through the tree. It stops at plain, which has no system, so
    // belowPlain keeps its own setting.
    grandchild.OnTransformChanged(kTransformParentChanged);
    EXPECT_FALSE(child.GetMainSettings().playOnAwake);
    EXPECT_FALSE(grandchild.GetMainSettings().playOnAwake);
    EXPECT_TRUE(belowPlain.GetMainSettings().playOnAwake);
}
} // namespace particle_system_tests
