/*
 * Plays a clip that animates one of the animator's own parameters and checks that the state
 * machine reacts to the value the clip wrote. The fixture builds the clip, then the controller
 * that names it by instance ID, then the animator that names the controller. Each frame samples
 * the time and runs the director's passes, in which the state machine steps before the clip is
 * evaluated. A value written in one frame is therefore first acted on in the next, and the test
 * counts frames to prove it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestClips.h"
#include "Tests/Runtime/Animation/Animator/AnimatorTestHierarchy.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tools/ControllerBuilder/ControllerBuilder.h"

namespace
{
using controllerbuilder::NameID;

constexpr float kStep = 0.1f;

// A clip whose one curve animates the animator's own parameter "Speed"
// from 0 to 1 in 1 s, and a controller whose "Walk" state plays it and
// goes to "Run" once Speed is above 0.55.
class AnimatorParameterCurves : public ::testing::Test
{
protected:
    AnimatorParameterCurves()
    {
        CreateDirectorManager();
        clip = NewTestObject<AnimationClip>(kMemAnimation);
        // Eleven samples at 10 per second cover 0 to 1 s with both ends, so the curve's value
        // equals the clip's time: 0.3 at 0.3 s.
        float* samples = MakeDenseTestClip(*clip, 1, 11, 10.0f, 1.0f);
        for (int f = 0; f < 11; ++f)
            samples[f] = 0.1f * float(f);
        GenericBinding speed;
        speed.path = 0; // the animator's own game object
        speed.attribute = NameID("Speed");
        speed.typeID = NativeType::Animator.classID;
        clip->m_ClipBindingConstant.genericBindings.push_back(speed);

        using namespace controllerbuilder;
        Controller description;
        description.name = "Ramp";
        description.clips = {clip->GetInstanceID()};
        // Speed's default of 0.25 falls between the values the curve has at the tested frames (0.2
        // and 0.3), so reading it back later cannot be mistaken for a leftover curve value.
        description.parameters = {{"Speed", 1, 0.25f}, {"Other", 1, 0.75f}};
        State walk;
        walk.name = "Walk";
        walk.motions = {StateMotion{0}};
        walk.loop = false;
        Transition toRun;
        toRun.name = "ToRun";
        toRun.destination = "Run";
        // The threshold lies midway between 0.5 and 0.6, the values of frames 5 and 6, so rounding
        // in the summed time cannot shift the transition to another frame.
        toRun.conditions = {Condition{3, "Speed", 0.55f}};
        // Without a duration the switch is complete in the frame that takes it, so it can be
        // pinned to one frame number.
        toRun.duration = 0.0f;
        walk.transitions = {toRun};
        State run;
        run.name = "Run";
        StateMachine machine;
        machine.name = "Base Layer";
        machine.states = {walk, run};
        description.stateMachines = {machine};
        description.layers = {Layer{"Base Layer"}};
        controller = NewTestObject<AnimatorController>(kMemAnimation);
        Build(description, *controller);

        Transform& root = objects.Make("Root");
        animator = static_cast<Animator*>(AddComponent(root.GetGameObject(), &NativeType::Animator));
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
    }
    ~AnimatorParameterCurves() override
    {
        // The animator goes first, as it refers to the controller and the controller to the clip;
        // the director manager outlasts them all.
        objects.Clear();
        Object::DestroyObjectImmediately(controller);
        Object::DestroyObjectImmediately(clip);
        DestroyDirectorManager();
    }
    // One frame of the director's passes around Update and LateUpdate.
    void Frame(float deltaTime)
    {
        DirectorManager& director = *GetDirectorManager();
        director.SampleFrameTime(1.0f, deltaTime, deltaTime);
        for (int phase = 2; phase <= 5; ++phase)
            director.Pass(phase);
    }
    AnimatorControllerPlayable& Playable() const { return *static_cast<AnimatorControllerPlayable*>(animator->GetControllerPlayable()); }
    uint32_t CurrentState() const
    {
        AnimatorStateInfo info;
        uint32_t name = 0;
        // Reads the state's name hash from the first four bytes of the info, so this depends on
        // that field staying first. A failed query gives 0.
        if (Playable().GetAnimatorStateInfo(0, 0, info))
            std::memcpy(&name, &info, sizeof(name));
        return name;
    }
    float Parameter(const char* name) const
    {
        // -1 is neither a default nor a value of the curve, so a lookup that writes nothing shows
        // up in the comparisons.
        float value = -1.0f;
        Playable().GetFloat(NameID(name), value);
        return value;
    }

    AnimatorTestHierarchy objects;
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    Animator* animator = nullptr;
    CapturedLog log;
};

TEST_F(AnimatorParameterCurves, AParameterAClipAnimatesFollowsTheCurveAndTheStateMachineFollowsIt)
{
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    // Takes no time, so frame n of the loop below stands at n times 0.1 s.
    Frame(0.0f);
    ASSERT_TRUE(Playable().HasParameterCurves()) << "bound when the graph was built";
    EXPECT_EQ(Playable().IsParameterControlledByCurve(NameID("Speed")), kParameterIsControlledByCurve);
    EXPECT_EQ(Playable().IsParameterControlledByCurve(NameID("Other")), kParameterSucceeded);
    // The refused 5.0 must leave no trace: it is above the threshold and would send the state
    // machine to "Run" far too early.
    EXPECT_EQ(Playable().SetFloat(NameID("Speed"), 5.0f), kParameterIsControlledByCurve);

    int ranAt = -1;
    for (int frame = 1; frame <= 10 && ranAt < 0; ++frame)
    {
        SCOPED_TRACE(frame);
        Frame(kStep);
        if (CurrentState() == NameID("Run"))
        {
            ranAt = frame;
            break;
        }
        EXPECT_EQ(CurrentState(), NameID("Walk"));
        // Written by this frame's evaluation: the clip's time this frame.
        EXPECT_NEAR(Parameter("Speed"), kStep * float(frame), 1e-4f);
        EXPECT_FLOAT_EQ(Parameter("Other"), 0.75f) << "a free parameter keeps its value";
    }
    // Speed passes 0.55 at the evaluation of frame 6; the state machine,
    // which runs before the evaluation, takes the transition the frame after.
    EXPECT_EQ(ranAt, 7);
    // "Run" plays nothing: the unanimated curve falls back to the parameter's default.
    Frame(kStep);
    EXPECT_EQ(CurrentState(), NameID("Run"));
    EXPECT_FLOAT_EQ(Parameter("Speed"), 0.25f);
}
}
