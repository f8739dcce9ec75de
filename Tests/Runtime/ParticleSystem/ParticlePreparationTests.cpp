/*
 * Checks that the values a particle system keeps from one preparation to the next equal those
 * worked out from nothing. RunSteps prepares once to fill the kept values, then for each step
 * changes the scene, prepares again and compares the system's state with PrepareFresh. The steps
 * act on one scene and their changes add up, so their order matters. Each test runs twice, once
 * calling the preparation directly and once through the manager's frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/ParticleSystem/ParticleBodyPhysics.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_preparation_tests
{
using particle_test::BodyPhysics;
using particle_test::ParticleSystemTest;

// What a preparation leaves when it keeps nothing from the one before: the
// transform info of a fresh lookup, its inverse, the body found afresh.
struct FreshPreparation
{
    ParticleTransformInfo info;
    Matrix4x4f inverse;
    bool bodyOn = false;
    Vector3f bodyVelocity;
    Vector3f bodyPosition;
};

// Call it after the scene change and the preparation, since it reads the scene as it stands. It
// takes velocity and the kinematic flag from the test's physics object, the same source the system
// is given. A kinematic body counts as no body.
FreshPreparation PrepareFresh(const ParticleSystem& system, const BodyPhysics& physics)
{
    FreshPreparation fresh{system.ComputeTransformInfo(), Matrix4x4f::identity};
    Matrix4x4f::InvertAffine(fresh.info.emitterMatrix, fresh.inverse);
    const Kestu::Component* body = system.GetGameObject().GetComponentInParents(&NativeType::Rigidbody);
    fresh.bodyOn = body != nullptr && !physics.kinematic;
    // Without a usable body, velocity and position stay unset, and ExpectPreparedAsFresh does not
    // look at them.
    if (fresh.bodyOn)
    {
        fresh.bodyVelocity = physics.velocity;
        fresh.bodyPosition = body->GetGameObject().QueryComponent<Transform>()->GetPosition();
    }
    return fresh;
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN equals its own copy. T must have no padding,
// whose bytes could differ between equal values. Both arguments deduce the same T, so comparing
// two different types does not compile.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bit for bit: a kept value must be the very value a fresh one would be.
void ExpectPreparedAsFresh(const ParticleSystem& system, const FreshPreparation& fresh, const std::string& step)
{
    const ParticleRuntimeState& state = system.GetState();
    EXPECT_TRUE(SameBits(state.emitterMatrix, fresh.info.emitterMatrix)) << step;
    EXPECT_TRUE(SameBits(state.emitterInSpaceMatrix, fresh.info.emitterInSpaceMatrix)) << step;
    EXPECT_TRUE(SameBits(state.emitterRotation, fresh.info.emitterRotation)) << step;
    EXPECT_TRUE(SameBits(state.shapeScale, fresh.info.shapeScale)) << step;
    EXPECT_TRUE(SameBits(state.particleScale, fresh.info.particleScale)) << step;
    EXPECT_TRUE(SameBits(state.inverseEmitterMatrix, fresh.inverse)) << step;
    // A failed ASSERT leaves this function only; RunSteps carries on with its next step.
    ASSERT_EQ(state.rigidbodySourceOn, fresh.bodyOn) << step;
    if (fresh.bodyOn)
    {
        EXPECT_TRUE(SameBits(state.bodyVelocity, fresh.bodyVelocity)) << step;
        EXPECT_TRUE(SameBits(state.bodyPosition, fresh.bodyPosition)) << step;
    }
}

// An emitter below a plain object, a body elsewhere; each step changes what
// the preparation keeps between frames, and the next preparation must find
// what a fresh one finds.
class ParticlePreparation : public ParticleSystemTest, public ::testing::WithParamInterface<bool>
{
public:
    // The members are public because the step lambdas reach them through a ParticlePreparation
    // reference, which protected access would refuse inside the derived test class.
    struct Step
    {
        const char* name;
        // A plain function pointer, so a step's lambda cannot capture anything and gets the scene
        // as its argument.
        void (*change)(ParticlePreparation& scene);
    };

    // The object must have a Transform; the query's result is dereferenced unchecked.
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    Transform& EmitterTransform() { return TransformOf(system->GetGameObject()); }

    // Directly, or through the frame's start and end (the pool's path).
    void Prepare()
    {
        if (!GetParam())
        {
            system->PrepareMainThread();
            return;
        }
        // A step may have stopped the system (a deactivation).
        system->Play();
        GetParticleSystemManager().StartFrameUpdate();
        GetParticleSystemManager().FinishFrameUpdate();
    }

    void RunSteps(std::initializer_list<Step> steps)
    {
        // Fills the kept values before the first change; without it the first step would have
        // nothing outdated to expose.
        Prepare();
        ExpectPreparedAsFresh(*system, PrepareFresh(*system, physics), "first preparation");
        for (const Step& step : steps)
        {
            step.change(*this);
            Prepare();
            ExpectPreparedAsFresh(*system, PrepareFresh(*system, physics), step.name);
            // Nothing changed since: the kept values still hold.
            Prepare();
            ExpectPreparedAsFresh(*system, PrepareFresh(*system, physics), std::string(step.name) + ", again");
        }
    }

    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        system = &MakePlayingSystem(4, "emitter");
        holder = &MakeGameObject("holder", {"Transform"});
        body = &MakeGameObject("body", {"Transform", "Rigidbody"});
    }

    // As a member it is installed when the fixture is constructed, before SetUp builds the scene,
    // and stays until the fixture is destroyed, after TearDown.
    BodyPhysics physics;
    ParticleSystem* system = nullptr;
    GameObject* holder = nullptr;
    GameObject* body = nullptr;
};

TEST_P(ParticlePreparation, MovesAndStructureChangesBetweenFramesEndAsAFreshPreparation)
{
    // The holder has no Rigidbody, so the first steps run without a body until the emitter is
    // moved below one.
    EmitterTransform().SetParent(&TransformOf(*holder));
    RunSteps({
        {"move the emitter",
         [](ParticlePreparation& s) {
             // The rotation below is of unit length, as 0.6 x 0.6 + 0.8 x 0.8 = 1, so it adds no
             // scale of its own.
             s.EmitterTransform().SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
             s.EmitterTransform().SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
         }},
        {"scale the holder", [](ParticlePreparation& s) { s.TransformOf(*s.holder).SetLocalScale(Vector3f(2.0f, 1.0f, 0.5f)); }},
        {"scale with the hierarchy", [](ParticlePreparation& s) { s.system->GetMainSettings().scalingMode = kParticleScalingHierarchy; }},
        {"reparent below the body", [](ParticlePreparation& s) { s.EmitterTransform().SetParent(&s.TransformOf(*s.body)); }},
        {"move the body", [](ParticlePreparation& s) { s.TransformOf(*s.body).SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f)); }},
        {"the body turns kinematic", [](ParticlePreparation& s) { s.physics.kinematic = true; }},
        {"the body turns dynamic", [](ParticlePreparation& s) { s.physics.kinematic = false; }},
        {"deactivate and activate the body's object",
         [](ParticlePreparation& s) {
             // The emitter sits below the body by now, so this switches it off and on as well,
             // though the tree ends as it was.
             s.body->SetActive(false);
             s.body->SetActive(true);
         }},
        {"remove the body", [](ParticlePreparation& s) { ASSERT_TRUE(DestroyObjectChecked(s.body->QueryComponent<Rigidbody>())); }},
        {"add a body to the emitter's own object",
         [](ParticlePreparation& s) { ASSERT_NE(AddComponent(s.system->GetGameObject(), &NativeType::Rigidbody), nullptr); }},
        {"reparent to the scene's root", [](ParticlePreparation& s) { s.EmitterTransform().SetParent(nullptr); }},
    });
}

TEST_P(ParticlePreparation, AStructureChangeElsewhereKeepsTheAnswers)
{
    // The emitter has a body above it from the start, so an answer wrongly dropped or swapped for
    // the holder's new body would show.
    EmitterTransform().SetParent(&TransformOf(*body));
    RunSteps({
        {"a component added elsewhere", [](ParticlePreparation& s) { ASSERT_NE(AddComponent(*s.holder, &NativeType::Rigidbody), nullptr); }},
        {"an object made and destroyed elsewhere",
         [](ParticlePreparation& s) {
             // The version must have moved, or the step would pass without having put the kept
             // answers to the test.
             const uint64_t before = ObjectStructureVersion::Current();
             ASSERT_TRUE(DestroyObjectChecked(CreateGameObject("passing", true, 0, {"Transform"})));
             EXPECT_NE(ObjectStructureVersion::Current(), before);
         }},
    });
}

// Bool() yields false and true, which become the test name endings Direct and InFrames.
INSTANTIATE_TEST_SUITE_P(DirectAndInFrames, ParticlePreparation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "InFrames" : "Direct"; });
} // namespace particle_preparation_tests
