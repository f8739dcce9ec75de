/*
 * Drives the physics manager and the PhysX kit beneath it through small worlds, and compares the
 * outcome with closed-form positions, exact log messages and raw kit state. Most tests take
 * PhysicsWorld as their fixture, which supplies the manager, the time object and the list of made
 * objects; the error stream and module interface tests run without it. Control goes from manager
 * fields to the scene, then through Simulate or a player loop slot, and results are read back from
 * transforms or event callbacks. A test that swaps the scene's event callback puts the manager
 * back before its local callback object dies.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/PhysX/PxTestReports.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/IPhysics.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsFilterShader.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsTestWorld.h"
#include "Tests/Runtime/Time/ManualClock.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using namespace physx;

using PhysicsManagerTest = PhysicsWorld;

// The lookup reads bit b of entry a and does not mirror it. Clearing bit 5 of entry 3 makes (3, 5)
// ignored while (5, 3) still collides, so ignoring a pair in both orders takes both entries. A
// layer outside 0 to 31 on either side answers false and logs one error.
TEST_F(PhysicsManagerTest, IgnoreCollisionReadsOnlyTheFirstLayersEntryAndRefusesLayersOutside)
{
    manager->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    struct Case
    {
        int32_t a, b;
        bool ignored;
        bool error;
    };
    const Case cases[] = {{0, 0, false, false}, {3, 5, true, false}, {5, 3, false, false}, {31, 31, false, false},
                          {32, 0, false, true}, {0, 32, false, true}, {-1, 4, false, true}};
    for (const Case& c : cases)
    {
        CapturedLog log;
        EXPECT_EQ(manager->GetIgnoreCollision(c.a, c.b), c.ignored) << c.a << "," << c.b;
        // This must stop the test on a mismatch, because the message check below reads entry 0,
        // which would not exist in an empty log.
        ASSERT_EQ(log.Entries().size(), c.error ? 1u : 0u) << c.a << "," << c.b;
        if (c.error)
        {
            EXPECT_EQ(log.Entries()[0].message, "layer numbers must be between 0 and 31");
        }
    }
}

// With four entries of zero, layer 3 has a stored entry that ignores everything, while layer 20
// has none and falls back to colliding. The short matrix is a valid state, so the lookup must
// check the size before indexing and must not log.
TEST_F(PhysicsManagerTest, AMatrixStoredShorterThanTheLayersLetsTheMissingLayersCollide)
{
    manager->m_LayerCollisionMatrix.clear();
    manager->m_LayerCollisionMatrix.resize_initialized(4, 0u);
    CapturedLog log;
    EXPECT_TRUE(manager->GetIgnoreCollision(3, 7));
    EXPECT_FALSE(manager->GetIgnoreCollision(20, 7));
    EXPECT_TRUE(log.Entries().empty());
}

// As the cases use them, word0 holds the layer in its low bits with the notification bits above
// it, and word2 holds the kind (1 static, 2 dynamic) plus mode bits: 0x4 for continuous, 0xC for
// continuous dynamic and 0x10 for collisions disabled.
TEST_F(PhysicsManagerTest, TheFilterShaderComposesPairFlagsFromKindsNotificationsAndContinuousModes)
{
    constexpr PxFilterObjectAttributes kTrigger = PxFilterObjectFlag::eTRIGGER;
    constexpr PxU32 kStatic = 1, kDynamic = 2;
    manager->m_LayerCollisionMatrix[8] &= ~(1u << 9);
    struct Case
    {
        const char* label;
        PxFilterObjectAttributes attributes0;
        PxFilterData data0;
        PxFilterData data1;
        PxFilterFlags result;
        PxPairFlags flags;
    };
    // For contact reports the two objects' bits are joined: 0x21400 | 0x21C00 is 0x21C00, and
    // shifting that right by 8 gives the expected 0x21C, where an intersection would give 0x214.
    // Plain continuous adds its flags against a static object but not against a dynamic one; 0xC
    // adds them against a dynamic one too, here from the second object's data.
    const Case cases[] = {
        {"solid", 0, PxFilterData(0, 0, kDynamic, 0), PxFilterData(0, 0, kStatic, 0), PxFilterFlag::eDEFAULT, kSolidPairFlags},
        {"trigger", kTrigger, PxFilterData(0, 0, kStatic, 0), PxFilterData(0, 0, kDynamic, 0), PxFilterFlag::eDEFAULT, kTriggerPairFlags},
        {"contact reports", 0, PxFilterData(0x21400, 0, kDynamic, 0), PxFilterData(0x21C00, 0, kStatic, 0), PxFilterFlag::eDEFAULT,
         kSolidPairFlags | 0x21C},
        {"continuous against static", 0, PxFilterData(0, 0, kDynamic | 0x4, 0), PxFilterData(0, 0, kStatic, 0), PxFilterFlag::eDEFAULT,
         kSolidPairFlags | kContinuousPairFlags},
        {"continuous against dynamic", 0, PxFilterData(0, 0, kDynamic | 0x4, 0), PxFilterData(0, 0, kDynamic, 0), PxFilterFlag::eDEFAULT,
         kSolidPairFlags},
        {"continuous dynamic against dynamic", 0, PxFilterData(0, 0, kDynamic, 0), PxFilterData(0, 0, kDynamic | 0xC, 0), PxFilterFlag::eDEFAULT,
         kSolidPairFlags | kContinuousPairFlags},
        {"collisions disabled", 0, PxFilterData(0, 0, kDynamic | 0x10, 0), PxFilterData(0, 0, kStatic, 0), PxFilterFlag::eSUPPRESS, 0xDEAD},
        {"layers that do not collide", 0, PxFilterData(8, 0, kDynamic, 0), PxFilterData(9, 0, kStatic, 0), PxFilterFlag::eSUPPRESS, 0xDEAD},
    };
    for (const Case& c : cases)
    {
        // The marker value shows whether the shader wrote the flags. Suppressed pairs are expected
        // to leave it at 0xDEAD, so callers must look at the result before using the flags.
        PxPairFlags flags = 0xDEAD;
        EXPECT_EQ(PhysicsFilterShader(c.attributes0, c.data0, 0, c.data1, flags, nullptr, 0), c.result) << c.label;
        EXPECT_EQ(flags, c.flags) << c.label;
    }
}

// Debug and performance warnings are dropped. An info message yields two entries, a plain log and
// then an error, and an invalid parameter yields one.
TEST(PhysicsErrorStream, KitMessagesReachTheLogByCodeAndAreCutToTheBuffer)
{
    ErrorStream& stream = GetPhysicsErrorStream();
    {
        CapturedLog log;
        stream.reportError(PxErrorCode::eDEBUG_WARNING, "quiet", "Kit.cpp", 10);
        stream.reportError(PxErrorCode::ePERF_WARNING, "quiet", "Kit.cpp", 11);
        EXPECT_TRUE(log.Entries().empty());
    }
    {
        CapturedLog log;
        stream.reportError(PxErrorCode::eDEBUG_INFO, "note", "Kit.cpp", 12);
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[0].type, kLogTypeLog);
        EXPECT_EQ(log.Entries()[1].type, kLogTypeError);
        EXPECT_EQ(log.Entries()[1].message, "[Physics.PhysX] note");
        EXPECT_EQ(log.Entries()[1].line, 12);
    }
    {
        CapturedLog log;
        const std::string longText(20000, 'x');
        stream.reportError(PxErrorCode::eINVALID_PARAMETER, longText.c_str(), "Kit.cpp", 13);
        ASSERT_EQ(log.Entries().size(), 1u);
        // 10239 characters are what a buffer of 10240 holds beside its terminator. The prefix
        // takes 16 of them, which leaves 10223 of the 20000 letters.
        EXPECT_EQ(log.Entries()[0].message.size(), 10239u);
        EXPECT_EQ(log.Entries()[0].message.compare(0, 16, "[Physics.PhysX] "), 0);
    }
}

TEST_F(PhysicsManagerTest, AZeroOrNegativeStepIsRefusedWithItsWarning)
{
    // The body matters: a scene with no dynamic actor does not step anyway, so without it a
    // missing refusal would not show in the step length.
    MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    for (float step : {0.0f, -0.02f})
    {
        CapturedLog log;
        manager->Simulate(step);
        ASSERT_EQ(log.Entries().size(), 1u) << step;
        EXPECT_EQ(log.Entries()[0].message,
                  "Physics.Simulate(...) was called with a negative time. This is not supported therefore the simulation was not run.");
        EXPECT_EQ(log.Entries()[0].type, kLogTypeWarning);
    }
    // The refusal comes before the step length is recorded, so it still has its initial zero.
    EXPECT_EQ(manager->GetStepLength(), 0.0f);
}

// Calls Simulate from inside the kit's report, as a report handler would.
class ReenteringEvents : public PxSimulationEventCallback
{
public:
    void onConstraintBreak(PxConstraintInfo*, PxU32) override {}
    void onWake(PxRigidActor**, PxU32) override {}
    void onSleep(PxRigidActor**, PxU32) override {}
    void onContact(const PxContactPairHeader&, const PxContactPair*, PxU32) override {}
    void onTrigger(PxTriggerPair*, PxU32 count) override
    {
        triggers += count;
        // The manager has to count as simulating while reports are delivered, since that state is
        // what tells the nested call below apart from an ordinary one.
        EXPECT_TRUE(GetPhysicsManager().IsSimulating());
        // This call is expected to return after logging. If it stepped, the body would fall twice
        // in one outer call.
        GetPhysicsManager().Simulate(0.02f);
    }
    PxU32 triggers = 0;
};

// The injected trigger pair makes the kit call onTrigger during the outer step, and that handler
// calls Simulate again. The outer step must still finish normally and clear the simulating state.
TEST_F(PhysicsManagerTest, SimulateFromInsideAReportIsRefusedWithItsWarning)
{
    GameObject* body = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    PxScene& scene = *GetPhysicsScene();
    ReenteringEvents events;
    scene.setSimulationEventCallback(&events);
    PxTriggerPair pair;
    test::injectTriggerReport(scene, pair);
    CapturedLog log;
    manager->Simulate(0.02f);
    // The scene holds a bare pointer to the local handler, so the manager is restored before that
    // object goes out of scope.
    scene.setSimulationEventCallback(manager);
    EXPECT_EQ(events.triggers, 1u);
    ASSERT_EQ(log.CountContaining("was called from a physics callback"), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Physics.Simulate(...) was called from a physics callback. This is not supported as it can cause many side effects therefore the "
              "simulation was not run.");
    EXPECT_FALSE(manager->IsSimulating());
    // One step drops the body by 0.5 * 9.81 * 0.0004 = 0.001962. Two steps would drop it by
    // 0.007848, far outside the tolerance.
    EXPECT_NEAR(PositionOf(*body).y, 10.0f - 0.5f * 9.81f * 0.02f * 0.02f, 1e-5f) << "one step, not two";
}

// The pending trigger report acts as a probe: a step would deliver it and raise the count. Both
// calls must return before stepping and before recording a step length, even though the step of
// 0.02 is valid.
TEST_F(PhysicsManagerTest, ASceneWithOnlyStaticActorsNeverSteps)
{
    PxScene& scene = *GetPhysicsScene();
    PxPhysics& kit = *GetPhysicsKit();
    PxMaterial* material = nullptr;
    kit.getMaterials(&material, 1, 0);
    PxRigidStatic* wall = kit.createRigidStatic(PxTransform(PxIdentity));
    wall->createShape(PxBoxGeometry(1.0f, 1.0f, 1.0f), *material, PxShapeFlag::eTRIGGER_SHAPE);
    scene.addActor(*wall);
    ReenteringEvents events;
    scene.setSimulationEventCallback(&events);
    PxTriggerPair pair;
    test::injectTriggerReport(scene, pair);
    manager->Simulate(0.02f);
    manager->Simulate(0.02f);
    EXPECT_EQ(events.triggers, 0u) << "no step, no report";
    EXPECT_EQ(manager->GetStepLength(), 0.0f);
    scene.setSimulationEventCallback(manager);
    // The wall was created straight from the kit and is not in the fixture's list, so the test
    // releases it itself.
    wall->release();
}

// Write-back goes through lists kept by transform depth, from shallow to deep, so a parent is
// placed before its nested bodies. Depth 63 still gets a list but logs the ordering error.
TEST_F(PhysicsManagerTest, ABodyAtDepth63LogsTheOrderingErrorAndIsWrittenBackAfterShallowerOnes)
{
    GameObject* parent = MakeEmpty("Root");
    // Root is at depth 0 and the loop adds links at depths 1 to 62, so the body made below the
    // last link lands at depth 63.
    for (int depth = 1; depth < 63; ++depth)
        parent = MakeEmpty("Link", parent);
    GameObject* deep = nullptr;
    {
        CapturedLog log;
        deep = MakeBody("Deep", Vector3f(0.0f, 5.0f, 0.0f), parent);
        ASSERT_EQ(deep->QueryComponent<Transform>()->GetDepth(), 63);
        EXPECT_GE(log.CountContaining("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"), 1u);
    }
    MakeBody("Shallow", Vector3f(3.0f, 5.0f, 0.0f));
    EXPECT_EQ(manager->GetDepthList(63).front()->GetData(), &BodyOf(*deep));
    manager->Simulate(0.02f);
    // Deep was made first, so creation order would give the reverse; this order can only come from
    // the depth lists.
    const std::vector<std::string> expected = {"Shallow", "Deep"};
    EXPECT_EQ(VelocityWatcher::Calls(), expected);
    EXPECT_LT(PositionOf(*deep).y, 5.0f) << "written back";
}

TEST_F(PhysicsManagerTest, AnAsleepBodyIsNotWrittenBack)
{
    GameObject* body = MakeBody("Resting", Vector3f(0.0f, 5.0f, 0.0f));
    body->QueryComponent<Transform>()->SetPositionAndRotation(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity);
    PxRigidDynamic& actor = *BodyOf(*body).GetActor();
    // The actor sleeps before the kit pose is changed, and the false passed with the new pose
    // stops PhysX from waking it. An awake actor would be stepped and its transform overwritten.
    actor.putToSleep();
    // A pose the kit holds but the transform does not: a write-back would show it.
    actor.setGlobalPose(PxTransform(PxVec3(7.0f, 7.0f, 7.0f)), false);
    manager->Simulate(0.02f);
    EXPECT_EQ(PositionOf(*body), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(VelocityWatcher::Calls().empty());
}

// The slots are plain callbacks that the player loop calls; here the test calls the fixed step
// itself.
TEST_F(PhysicsManagerTest, TheThreeFrameSlotsAreFilledAndTheFixedStepStepsOncePerCall)
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    ASSERT_NE(slots[kPlayerLoopPhysicsResetInterpolatedPoses], nullptr);
    ASSERT_NE(slots[kPlayerLoopPhysicsFixedStep], nullptr);
    ASSERT_NE(slots[kPlayerLoopPhysicsUpdateAfterFixedSteps], nullptr);
    GameObject* body = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    const float dt = time->GetFixedDeltaTime();
    for (int step = 1; step <= 10; ++step)
    {
        slots[kPlayerLoopPhysicsFixedStep]();
        // After n calls the fall must be that of n steps. A slot that stepped twice per call would
        // already be four times too low after the first one.
        const float t = dt * static_cast<float>(step);
        EXPECT_NEAR(PositionOf(*body).y, 10.0f - 0.5f * 9.81f * t * t, 1e-4f) << step;
    }
    EXPECT_EQ(manager->GetStepLength(), dt);

    // Without auto simulation the fixed step does nothing.
    manager->m_AutoSimulation = false;
    const Vector3f held = PositionOf(*body);
    slots[kPlayerLoopPhysicsFixedStep]();
    EXPECT_EQ(PositionOf(*body), held);
}

// The job system is created inside the test, so the other tests here do not depend on it. The
// dispatcher reports one worker more than the job system has.
TEST_F(PhysicsManagerTest, StepsRunAsJobsOfTheJobQueueWhenThereIsOne)
{
    CreateJobSystem();
    ASSERT_NE(GetJobQueue(), nullptr);
    EXPECT_EQ(GetPhysxJobDispatcher().getWorkerCount(), static_cast<PxU32>(GetJobWorkerCount() + 1));
    GameObject* body = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    for (int i = 0; i < 5; ++i)
        manager->Simulate(0.02f);
    // Five steps of 0.02 s make 0.1 s, whose square is the 0.01 in the formula: a fall of 0.04905.
    EXPECT_NEAR(PositionOf(*body).y, 10.0f - 0.5f * 9.81f * 0.01f, 1e-4f);
    DestroyJobSystem();
}

// Settings take two paths to the kit: AwakeAfterLoad applies them to the live scene, and
// RecreateSceneIfEmpty builds a new scene from the current fields.
TEST_F(PhysicsManagerTest, SettingsReachTheSceneAndAnEmptySceneIsMadeAnewAfterAnUnload)
{
    manager->m_Gravity = Vector3f(0.0f, -5.0f, 0.0f);
    manager->m_BounceThreshold = 4.0f;
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(GetPhysicsScene()->getGravity(), PxVec3(0.0f, -5.0f, 0.0f));
    EXPECT_EQ(GetPhysicsScene()->getBounceThresholdVelocity(), 4.0f);

    GameObject* body = MakeBody("Kept", Vector3f(0.0f, 0.0f, 0.0f));
    PxScene* before = GetPhysicsScene();
    manager->RecreateSceneIfEmpty();
    EXPECT_EQ(GetPhysicsScene(), before) << "a scene with actors stays";
    // The fixture's list is emptied first, so that it holds no pointer to the object destroyed
    // next.
    made.clear();
    DestroyObjectChecked(body);

    // No AwakeAfterLoad follows these writes, so the values checked below can only have come from
    // building the scene anew. PhysX fixes the PCM flag at scene creation, which is why that
    // setting needs a new scene.
    manager->m_EnablePCM = false;
    manager->m_Gravity = Vector3f(0.0f, -1.0f, 0.0f);
    manager->RecreateSceneIfEmpty();
    PxScene* after = GetPhysicsScene();
    EXPECT_EQ(after->getFlags() & PxSceneFlag::eENABLE_PCM, 0u);
    EXPECT_NE(after->getFlags() & PxSceneFlag::eENABLE_CCD, 0u);
    EXPECT_EQ(after->getGravity(), PxVec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(after->getSimulationEventCallback(), manager);
    PxMaterial* material = nullptr;
    // The array takes one pointer, so a result of 1 means that the kit has at least one material.
    ASSERT_EQ(GetPhysicsKit()->getMaterials(&material, 1, 0), 1u);
    EXPECT_EQ(material->getDynamicFriction(), 0.6f) << "the default material's values without one in the settings";
}

// There is no fixture and so no manager, and the interface must still answer with the default
// gravity and accept a null pointer in Free.
TEST(PhysicsModuleInterface, IPhysicsIsPublishedAndAnswersTheGravityOfTheSettings)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetGravity(), Vector3f(0.0f, -9.81f, 0.0f)) << "no manager: the default";
    physics->Free(nullptr);
}
}

namespace
{
// Frames of 0.03 s over fixed steps of 0.02 s, as the player loop runs the
// three physics slots, with the start-up clock moved by hand.
TEST_F(PhysicsManagerTest, InterpolatedAndExtrapolatedBodiesArePlacedByTheFramesFraction)
{
    for (int mode : {Rigidbody::kInterpolate, Rigidbody::kExtrapolate})
    {
        SCOPED_TRACE(mode);
        ManualClock clock;
        time->ResetTime();
        GameObject* gameObject = MakeBody("Gliding", Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody& body = BodyOf(*gameObject);
        body.SetInterpolation(mode);
        ASSERT_NE(body.GetInterpolationRecord(), nullptr);
        // Without gravity and at 1 unit per second, x grows exactly as time does, so x minus the
        // current time stays constant when the placement is smooth.
        body.GetActor()->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
        body.GetActor()->setLinearVelocity(PxVec3(1.0f, 0.0f, 0.0f));
        PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
        std::vector<float> offsets;
        for (int frame = 0; frame < 12; ++frame)
        {
            clock.now += 0.03;
            time->Update();
            // The order matters: interpolated poses are undone before the fixed steps run, and the
            // new in-between poses are placed after the last of them.
            slots[kPlayerLoopPhysicsResetInterpolatedPoses]();
            while (time->StepFixedTime())
                slots[kPlayerLoopPhysicsFixedStep]();
            slots[kPlayerLoopPhysicsUpdateAfterFixedSteps]();
            // Frames run one or two fixed steps in turn, so an uninterpolated body would move 0.02
            // or 0.04 while time moves 0.03, and the offset would jump by 0.01. The first two
            // frames are left out while the motion starts up.
            if (frame >= 2)
                offsets.push_back(PositionOf(*gameObject).x - static_cast<float>(time->GetCurTime()));
        }
        for (float offset : offsets)
            EXPECT_NEAR(offset, offsets.front(), 1e-4f);
        // MakeBody added this object last, so dropping the last entry keeps the list free of the
        // destroyed body before the second mode runs.
        made.pop_back();
        DestroyObjectChecked(gameObject);
    }
}
}
