/*
 * Runs a small built controller on an Animator and checks the path from the Animator's calls to
 * the controller playable behind its output. The fixture builds an AnimatorController from a
 * description, assigns it to an Animator on a root object and awakens it. The tests then set speed
 * and triggers on the Animator and read the results back from the playable, its input block or the
 * captured log. The last test attaches a second playable from another graph, to show that the
 * Animator addresses the controllers targeting it as a group.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorControllerSlot.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

namespace
{
// An animator running a built controller through the controller playable.
class AnimatorControllerRun : public ::testing::Test
{
protected:
    AnimatorControllerRun()
    {
        // The manager is made before the animator and destroyed after it, so it exists for the
        // animator's whole life.
        CreateDirectorManager();
        using namespace controllerbuilder;
        Controller description;
        description.name = "Slowing";
        description.parameters = {{"Speed", 1, 0.5f}, {"Jump", 9}};
        StateMachine machine;
        machine.name = "Base Layer";
        State idle;
        idle.name = "Idle";
        machine.states = {idle};
        description.stateMachines = {machine};
        // One layer over one state with no behaviours is what the later checks of layer count and
        // behaviours rely on.
        description.layers = {Layer{"Base Layer", 0, 0, 1.0f}};
        controller = NewTestObject<AnimatorController>(kMemAnimation);
        Build(description, *controller);

        Transform& root = objects.Make("Root");
        animator = static_cast<Animator*>(AddComponent(root.GetGameObject(), &NativeType::Animator));
        // The controller is assigned before the awakening, so the animator wakes with it already
        // in place.
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
    }
    ~AnimatorControllerRun() override
    {
        // Teardown goes from user to used: first the objects with the animator, then the
        // controller it runs, then the manager.
        objects.Clear();
        Object::DestroyObjectImmediately(controller);
        DestroyDirectorManager();
    }
    // The cast is unchecked and passes a null through, so a test asserts the result before
    // dereferencing it.
    AnimatorControllerPlayable* Playable() const { return static_cast<AnimatorControllerPlayable*>(animator->GetControllerPlayable()); }

    AnimatorTestHierarchy objects;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
    // As a member it is constructed before the fixture's constructor body runs, so it may already
    // hold messages from the setup. Tests clear it before counting.
    CapturedLog log;
};
} // namespace

TEST_F(AnimatorControllerRun, TheAnimatorsOutputIsFedByAControllerPlayableOfItsController)
{
    ASSERT_NE(Playable(), nullptr);
    EXPECT_EQ(Playable()->GetAnimatorController(), controller);
    EXPECT_TRUE(Playable()->IsValid());
    EXPECT_EQ(animator->GetOwnOutput()->GetSourcePlayable(), Playable());
    EXPECT_TRUE(animator->Prepare());
}

TEST_F(AnimatorControllerRun, SpeedBecomesTheControllerInputsFactor)
{
    ASSERT_NE(Playable(), nullptr);
    // A negative speed reaches the controller as 0, not as -1, and the input changes at once,
    // without a Prepare in between.
    animator->SetSpeed(-1.0f);
    EXPECT_EQ(Playable()->GetControllerInput()->speed, 0.0f);
    animator->SetSpeed(2.0f);
    EXPECT_EQ(Playable()->GetControllerInput()->speed, 2.0f);
    animator->SetSpeed(0.5f);
    // Preparing must leave the factor that was set: 0.5 is still there afterwards.
    animator->Prepare();
    EXPECT_EQ(Playable()->GetControllerInput()->speed, 0.5f);
}

TEST_F(AnimatorControllerRun, TriggersReachTheControllersParametersAndAMissingOneIsReportedOnce)
{
    EXPECT_EQ(animator->SetTrigger("Jump"), kAnimatorParameterSucceeded);
    EXPECT_EQ(animator->ResetTrigger("Jump"), kAnimatorParameterSucceeded);
    log.Clear();
    EXPECT_EQ(animator->SetTrigger("Fly"), kAnimatorParameterMissing);
    EXPECT_EQ(log.CountContaining("Parameter 'Fly' does not exist."), 1u);
    // The total is checked as well as the text, so a second message in other words would also
    // fail.
    EXPECT_EQ(log.Entries().size(), 1u);
    // A float parameter set as a trigger is of another type.
    log.Clear();
    EXPECT_EQ(animator->SetTrigger("Speed"), kAnimatorParameterTypeMismatch);
    EXPECT_EQ(log.CountContaining("Parameter type 'Speed' does not match."), 1u);
}

TEST_F(AnimatorControllerRun, ControllersThatOtherOutputsRunAreCollectedAndTakeTheTriggersToo)
{
    ASSERT_EQ(animator->GetControllerPlayables().size(), 1u);
    EXPECT_EQ(animator->GetLargestLayerCount(), 1);
    EXPECT_FALSE(animator->HasStateMachineBehaviours());
    // The list can be asked for even when there are no behaviours: the pointer is not null.
    ASSERT_NE(animator->GetStateMachineBehaviours(), nullptr);

    PlayableGraph* other = GetDirectorManager()->CreateGraph();
    auto* second = other->CreatePlayable<AnimatorControllerPlayable>();
    second->SetAnimatorController(controller);
    auto* output = other->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetSourcePlayable(second);
    // Naming the animator as the output's target is what adds the second playable to its
    // collection, although it lives in another graph.
    output->SetTarget(animator);
    ASSERT_EQ(animator->GetControllerPlayables().size(), 2u);

    EXPECT_EQ(animator->SetTrigger("Jump"), kAnimatorParameterSucceeded);
    bool jump = false;
    // Read from the second playable directly, because the animator's success result alone would
    // not show that both controllers took the trigger.
    EXPECT_EQ(second->GetBool(controllerbuilder::NameID("Jump"), jump), kAnimatorParameterSucceeded);
    EXPECT_TRUE(jump);
    log.Clear();
    EXPECT_EQ(animator->SetTrigger("Fly"), kAnimatorParameterMissing);
    // Two controllers lack the parameter now, yet the message still comes once per call, not once
    // per controller.
    EXPECT_EQ(log.CountContaining("Parameter 'Fly' does not exist."), 1u);

    // Clearing the target takes the playable out again, leaving the animator's own.
    output->SetTarget(nullptr);
    EXPECT_EQ(animator->GetControllerPlayables().size(), 1u);
}
