#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/TransitionConditions.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/ControllerRuntime/StateMachineTestSupport.h"

using namespace gaitrix;

namespace
{
// Three clips of 1 s for clip IDs 0, 1 and 2.
class StateMachineEvaluationTest : public ClipObjectsTest
{
protected:
    void SetUp() override
    {
        for (AnimationClip*& clip : clipList)
        {
            clip = &NewClip();
            ClipMuscleConstant* constant = clip->GetAllocator().Construct<ClipMuscleConstant>();
            constant->m_StartTime = 0.0f;
            constant->m_StopTime = 1.0f;
            clip->m_MuscleClip = constant;
            clip->m_MuscleClipSize = sizeof(ClipMuscleConstant);
        }
    }

    AnimationClip* clipList[3] = {};
};

// State 0 plays clip 0 and leads to state 1 (clip 1) when the bool is set.
void TwoStates(TestStateMachine& machine, float duration = 0.5f)
{
    machine.AddState(0);
    machine.AddState(1);
    machine.AddTransition(0, 1, {Condition(kConditionIf, kBoolParameter)}).m_TransitionDuration = duration;
}

// State 0 goes to 1 on the bool in 1 s, interruptible from its source; the
// float above 0.5 leads from any state to state 2 in the given duration.
void InterruptibleStates(TestStateMachine& machine, float interruptionDuration)
{
    machine.AddState(0);
    machine.AddState(1);
    machine.AddState(2);
    TransitionConstant& first = machine.AddTransition(0, 1, {Condition(kConditionIf, kBoolParameter)});
    first.m_TransitionDuration = 1.0f;
    first.m_InterruptionSource = 1;
    machine.AddTransition(TestStateMachine::kAnyState, 2, {Condition(kConditionGreater, kFloatParameter, 0.5f)}).m_TransitionDuration =
        interruptionDuration;
}

// Runs the transition from state 0 and raises the float for the next run.
void StartTheInterruptibleTransition(StateMachineHarness& h)
{
    h.Bool(0) = true;
    h.Run(0.1f);
    h.Bool(0) = false;
    h.Float() = 1.0f;
}

struct ExitTimeRunCase
{
    float before, deltaTime;
    bool fires;
    float overshoot;
};

TEST_F(StateMachineEvaluationTest, AnExitTimeStartsTheTransitionWithItsOvershoot)
{
    const ExitTimeRunCase cases[] = {
        {0.85f, 0.2f, true, 0.15f},
        {1.85f, 0.2f, true, 0.15f}, // the same fraction of the second loop
        {0.95f, 0.1f, false, 0.0f}, // past it in this loop, short of it in the next
    };
    for (const ExitTimeRunCase& c : cases)
    {
        TestStateMachine machine;
        machine.AddState(0);
        machine.AddState(1);
        TransitionConstant& transition = machine.AddTransition(0, 1);
        transition.m_HasExitTime = true;
        transition.m_ExitTime = 0.9f;
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.memory->m_CurrentStatePreviousTime = c.before;
        h.Run(c.deltaTime);

        SCOPED_TRACE(c.before);
        EXPECT_NEAR(h.memory->m_CurrentStatePreviousTime, c.before + c.deltaTime, 1e-5f);
        EXPECT_NEAR(h.mixer.Current().inputs[0].time, c.before + c.deltaTime, 1e-5);
        ASSERT_EQ(h.memory->m_InTransition, c.fires);
        if (!c.fires)
        {
            EXPECT_EQ(h.output->events[1], kNoStateEvent);
            continue;
        }
        EXPECT_EQ(h.memory->m_NextStateIndex, 1u);
        EXPECT_EQ(h.memory->m_TransitionIndex, 0);
        EXPECT_EQ(h.memory->m_TransitionSourceStateIndex, 0);
        EXPECT_EQ(h.memory->m_TransitionStartTime, 0.9f);
        // The overshoot carries into both the transition and the destination.
        EXPECT_NEAR(h.memory->m_TransitionTime, c.overshoot / 0.5f, 1e-5f);
        EXPECT_NEAR(h.memory->m_NextStatePreviousTime, c.overshoot, 1e-5f);
        EXPECT_EQ(h.mixer.Next().inputs[0].clip, clipList[1]);
        EXPECT_NEAR(h.mixer.Next().inputs[0].time, c.overshoot, 1e-5);
        EXPECT_EQ(h.output->events[1], kEnterMessageSet);
        EXPECT_EQ(h.mixer.Next().inputs[0].messageSet, kEnterMessageSet); // not the first evaluation's update
        EXPECT_NEAR(h.mixer.weights.first, 1.0f - c.overshoot / 0.5f, 1e-5f);
        EXPECT_NEAR(h.mixer.weights.second, c.overshoot / 0.5f, 1e-5f);
        EXPECT_FALSE(h.memory->m_ActiveGotoState); // the destination took the hand-off
    }
}

struct TriggerCase
{
    bool trigger, otherTrigger;
    bool fires, triggerReset;
};

// Conditions: trigger 103 set (mode 1) and trigger 104 clear (mode 2).
TEST_F(StateMachineEvaluationTest, OnlyIfConditionsOfAFiredTransitionConsumeTheirTriggers)
{
    const TriggerCase cases[] = {
        {true, false, true, true},
        {false, false, false, false}, // not fired: nothing consumed
        {true, true, false, false},
    };
    for (const TriggerCase& c : cases)
    {
        TestStateMachine machine;
        machine.AddState(0);
        machine.AddState(1);
        machine.AddTransition(0, 1, {Condition(kConditionIf, kTrigger), Condition(kConditionIfNot, kOtherTrigger)});
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Bool(1) = c.trigger;
        h.Bool(2) = c.otherTrigger;
        h.Run(0.1f);
        EXPECT_EQ(h.memory->m_InTransition, c.fires);
        EXPECT_EQ(h.triggerResets[1], c.triggerReset);
        EXPECT_FALSE(h.triggerResets[2]); // used only by an if-not condition
        EXPECT_FALSE(h.triggerResets[0]);
    }
}

TEST_F(StateMachineEvaluationTest, ATransitionOfDurationZeroFinishesInTheRunThatStartsIt)
{
    TestStateMachine machine;
    TwoStates(machine, 0.0f);
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.Bool(0) = true;
    h.Run(0.1f);
    EXPECT_TRUE(h.output->transitionFinished);
    EXPECT_FALSE(h.memory->m_InTransition);
    EXPECT_EQ(h.memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(h.memory->m_ExitStateIndex, 0u);
    EXPECT_NEAR(h.memory->m_ExitStatePreviousTime, 0.1f, 1e-6f);
    EXPECT_EQ(h.memory->m_TransitionIndex, kNoTransition);
    EXPECT_TRUE(h.memory->m_CleanAfterTransition);
    EXPECT_EQ(h.output->events[0], kExitMessageSet);
    EXPECT_EQ(h.mixer.Current().inputs[0].messages.back(), kExitMessageSet);
    EXPECT_EQ(h.mixer.weights, std::make_pair(0.0f, 1.0f));

    // The next run rewires the mixers first and plays the destination as
    // current: the sides change places, and from then on the run weighs,
    // times and tells the side that became current.
    FakeStateMixer& left = h.mixer.Current();
    FakeStateMixer& destination = h.mixer.Next();
    left.inputs[0].time = -1.0;
    destination.inputs[0].time = -1.0;
    destination.inputs[0].messages.clear();
    h.Bool(0) = false;
    h.Run(0.1f);
    EXPECT_EQ(h.mixer.completions, 1);
    EXPECT_FALSE(h.memory->m_CleanAfterTransition);
    EXPECT_FALSE(h.output->transitionFinished);
    EXPECT_EQ(h.mixer.Current().inputs[0].clip, clipList[1]);
    EXPECT_NEAR(h.memory->m_CurrentStatePreviousTime, 0.1f, 1e-6f); // it started at its offset, 0
    EXPECT_EQ(h.mixer.weights, std::make_pair(1.0f, 0.0f));
    ASSERT_EQ(&h.mixer.Current(), &destination);
    EXPECT_NEAR(destination.inputs[0].time, 0.1, 1e-6); // a clip of 1 s
    EXPECT_EQ(destination.weights[0], 1.0f);
    EXPECT_EQ(destination.FillWeight(), 0.0f);
    EXPECT_EQ(destination.inputs[0].messages, std::vector<uint32_t>{kUpdateMessageSet});
    EXPECT_EQ(left.inputs[0].time, -1.0) << "the side left behind is not timed";
    EXPECT_EQ(h.memory->m_MotionSetAutoWeightArray[0], 1.0f);
}

// An interruption by a transition of duration 0 captures the pose and
// finishes in the same run: the current side holds the captured pose, so
// its clip inputs hear no exit.
TEST_F(StateMachineEvaluationTest, AnInterruptionThatFinishesInItsRunTellsNoExitToTheCapturedSide)
{
    TestStateMachine machine;
    InterruptibleStates(machine, 0.0f);
    StateMachineHarness h(machine.Build(), clipList, 3);
    StartTheInterruptibleTransition(h);
    h.mixer.Current().inputs[0].messages.clear();
    h.Run(0.1f);
    ASSERT_TRUE(h.output->interrupted);
    ASSERT_TRUE(h.output->transitionFinished);
    EXPECT_EQ(h.mixer.captures, 1);
    EXPECT_EQ(h.output->events[0], kExitMessageSet);
    for (uint32_t set : h.mixer.Current().inputs[0].messages)
        EXPECT_NE(set, kExitMessageSet);
}

TEST_F(StateMachineEvaluationTest, ATransitionAdvancesByTheTimeStepOverItsDurationAndBlendsTheSides)
{
    TestStateMachine machine;
    TwoStates(machine, 0.5f);
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.Bool(0) = true;
    h.Run(0.1f);
    h.Bool(0) = false;
    h.Run(0.1f);
    EXPECT_NEAR(h.memory->m_TransitionTime, 0.2f, 1e-5f); // 0.1 s of a state of 1 s over 0.5
    EXPECT_NEAR(h.mixer.weights.first, 0.8f, 1e-5f);
    EXPECT_NEAR(h.memory->m_NextStatePreviousTime, 0.1f, 1e-5f);
    for (int i = 0; i < 4; ++i)
        h.Run(0.1f);
    EXPECT_FALSE(h.memory->m_InTransition);
    EXPECT_EQ(h.memory->m_CurrentStateIndex, 1u);
}

struct InterruptionCase
{
    int32_t source;
    bool fromAnyState; // else from the current state's own list
    bool interrupted;
};

// State 0 goes to 1 on the bool; once that runs, the float set above 0.5
// opens a way to state 2, from any state or from state 0.
TEST_F(StateMachineEvaluationTest, OnlyTheListsTheInterruptionSourceNamesInterruptARunningTransition)
{
    const InterruptionCase cases[] = {
        {0, true, false}, {0, false, false}, // never interrupted, not even from any state
        {1, true, true},  {1, false, true},  // the source state's list
        {2, true, true},  {2, false, false}, // the destination's list, which has none
        {3, false, true},  {4, false, true},
    };
    for (const InterruptionCase& c : cases)
    {
        TestStateMachine machine;
        machine.AddState(0);
        machine.AddState(1);
        machine.AddState(2);
        TransitionConstant& first = machine.AddTransition(0, 1, {Condition(kConditionIf, kBoolParameter)});
        first.m_TransitionDuration = 1.0f;
        first.m_InterruptionSource = c.source;
        machine.AddTransition(c.fromAnyState ? TestStateMachine::kAnyState : 0, 2, {Condition(kConditionGreater, kFloatParameter, 0.5f)});
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Bool(0) = true;
        h.Run(0.1f);
        ASSERT_EQ(h.memory->m_NextStateIndex, 1u);
        h.Bool(0) = false;
        h.Float() = 1.0f;
        h.Run(0.1f);

        SCOPED_TRACE(testing::Message() << "source " << c.source << (c.fromAnyState ? " from any state" : " from the state"));
        EXPECT_EQ(h.output->interrupted, c.interrupted);
        EXPECT_EQ(h.memory->m_NextStateIndex, c.interrupted ? 2u : 1u);
        EXPECT_EQ(h.memory->m_InInterruptedTransition, c.interrupted);
        EXPECT_EQ(h.mixer.captures, c.interrupted ? 1 : 0);
        EXPECT_EQ(h.output->events[2], c.interrupted ? kExitMessageSet : kNoStateEvent);
        EXPECT_EQ(h.memory->m_InterruptedStateIndex, 1u);
    }
}

struct OrderedCase
{
    bool ordered;
    bool raiseFloat; // opens the way placed before the running transition, else the one after it
    uint32_t next;
};

// State 0's transitions in order: to 2 on the float, to 1 on the bool (the
// one that runs), to 3 on the int.
TEST_F(StateMachineEvaluationTest, AnOrderedInterruptionLetsOnlyTheTransitionsBeforeTheRunningOneInterrupt)
{
    const OrderedCase cases[] = {
        {false, false, 3u},
        {true, false, 1u}, // the way after it may not interrupt
        {true, true, 2u},
    };
    for (const OrderedCase& c : cases)
    {
        TestStateMachine machine;
        for (uint32_t clip = 0; clip < 4; ++clip)
            machine.AddState(clip % 3);
        machine.AddTransition(0, 2, {Condition(kConditionGreater, kFloatParameter, 0.5f)});
        TransitionConstant& running = machine.AddTransition(0, 1, {Condition(kConditionIf, kBoolParameter)});
        running.m_TransitionDuration = 1.0f;
        running.m_InterruptionSource = 1;
        running.m_OrderedInterruption = c.ordered;
        machine.AddTransition(0, 3, {Condition(kConditionGreater, kIntParameter, 0.0f)});
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Bool(0) = true;
        h.Run(0.1f);
        ASSERT_EQ(h.memory->m_TransitionIndex, 1);
        h.Bool(0) = false;
        if (c.raiseFloat)
            h.Float() = 1.0f;
        else
            h.Int() = 1;
        h.Run(0.1f);
        EXPECT_EQ(h.memory->m_NextStateIndex, c.next) << c.ordered << c.raiseFloat;
        EXPECT_EQ(h.output->interrupted, c.next != 1u);
    }
}

TEST_F(StateMachineEvaluationTest, AnInterruptedTransitionKeepsItsCapturedPoseAsTheCurrentSide)
{
    TestStateMachine machine;
    InterruptibleStates(machine, 1.0f);
    StateMachineHarness h(machine.Build(), clipList, 3);
    StartTheInterruptibleTransition(h);
    h.Run(0.1f);
    ASSERT_TRUE(h.memory->m_InInterruptedTransition);
    h.Float() = 0.0f;
    const float before = h.memory->m_CurrentStatePreviousTime;
    h.Run(0.1f);
    // The current state no longer plays: only its duration follows its speed.
    EXPECT_EQ(h.memory->m_CurrentStatePreviousTime, before);
    EXPECT_EQ(h.output->events[0], kUpdateMessageSet);
    EXPECT_EQ(h.mixer.captures, 1);
    EXPECT_FALSE(h.output->interrupted);
    EXPECT_EQ(h.memory->m_NextStateIndex, 2u);
}

struct SelectorCase
{
    const char* name;
    bool firstIsEntry;
    int chain; // 0: the selector leads to state 2; 1: its only way is closed; 2: it loops through a second selector; 3: to a state the machine lacks
    uint32_t next;
    uint32_t transitionType;
    int sends;
};

TEST_F(StateMachineEvaluationTest, SelectorChainsResolveToAStateOrEndAtStateZero)
{
    const SelectorCase cases[] = {
        {"entry to a state", true, 0, 2u, 3u, 1},
        {"exit to a state", false, 0, 2u, 5u, 1},
        {"no way matches", true, 1, 0u, 3u, 1},
        // Back at the first selector: ends there without entering it again.
        {"a loop", true, 2, 0u, 7u, 2},
        {"no such state", true, 3, 0u, 3u, 1},
    };
    for (const SelectorCase& c : cases)
    {
        TestStateMachine machine;
        machine.AddState(0);
        machine.AddState(1);
        machine.AddState(2);
        const uint32_t first = machine.AddSelector(c.firstIsEntry, 77);
        machine.AddTransition(0, first, {Condition(kConditionIf, kBoolParameter)});
        if (c.chain == 0)
            machine.AddSelectorTransition(first, 2);
        else if (c.chain == 1)
            machine.AddSelectorTransition(first, 2, {Condition(kConditionIf, kOtherTrigger)});
        else if (c.chain == 3)
            machine.AddSelectorTransition(first, 99);
        else
        {
            const uint32_t second = machine.AddSelector(false, 78);
            machine.AddSelectorTransition(first, second);
            machine.AddSelectorTransition(second, first);
        }
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Bool(0) = true;
        h.Run(0.1f);
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(h.memory->m_InTransition);
        EXPECT_EQ(h.memory->m_NextStateIndex, c.next);
        EXPECT_EQ(h.memory->m_TransitionType, c.transitionType);
        EXPECT_EQ(h.sender.descriptionReads, c.sends);
    }
}

TEST_F(StateMachineEvaluationTest, ASelectorMessageThatReleasesTheControllerEndsTheRun)
{
    TestStateMachine machine;
    machine.AddState(0);
    machine.AddState(1);
    machine.AddState(2);
    const uint32_t selector = machine.AddSelector(true, 77);
    machine.AddSelectorTransition(selector, 2);
    machine.AddTransition(0, selector, {Condition(kConditionIf, kBoolParameter)});
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.sender.stopAfterReads = 1;
    h.Bool(0) = true;
    h.Run(0.1f);
    EXPECT_EQ(h.memory->m_NextStateIndex, 0u);
    EXPECT_EQ(h.memory->m_TransitionIndex, kNoTransition); // nothing started
    EXPECT_EQ(h.mixer.Next().inputs[0].clip, nullptr);
    EXPECT_TRUE(IsStateMachineInputInvalid(h.input));
}

TEST_F(StateMachineEvaluationTest, WithoutAMessengerNoTransitionIsSearched)
{
    TestStateMachine machine;
    TwoStates(machine);
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.input.messenger = nullptr;
    h.Bool(0) = true;
    h.Run(0.1f);
    EXPECT_FALSE(h.memory->m_InTransition);
    EXPECT_NEAR(h.memory->m_CurrentStatePreviousTime, 0.1f, 1e-6f);
    EXPECT_FALSE(IsStateMachineInputInvalid(h.input));
}

TEST_F(StateMachineEvaluationTest, AStateRequestStartsADynamicTransitionWithoutASearch)
{
    TestStateMachine machine;
    TwoStates(machine);
    machine.AddState(2);
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.Bool(0) = true; // would start the transition to 1
    h.memory->m_ActiveGotoState = true;
    h.request = StateRequest{1002, 0.5f, 0.25f, 0.0f, 0.0f, false};
    h.Run(0.1f);
    EXPECT_TRUE(h.memory->m_InTransition);
    EXPECT_TRUE(h.memory->m_InDynamicTransition);
    EXPECT_FALSE(h.memory->m_ActiveGotoState);
    EXPECT_EQ(h.memory->m_NextStateIndex, 2u);
    EXPECT_EQ(h.memory->m_TransitionIndex, kNoTransition);
    EXPECT_EQ(h.output->events[1], kEnterMessageSet);
    EXPECT_EQ(h.memory->m_NextStatePreviousTime, 0.5f);
    EXPECT_EQ(h.mixer.Next().inputs[0].clip, clipList[2]);
    EXPECT_EQ(h.memory->m_TransitionTime, 0.0f);

    h.Run(0.1f); // a dynamic transition is not interrupted by the bool's transition
    EXPECT_EQ(h.memory->m_NextStateIndex, 2u);
    EXPECT_NEAR(h.memory->m_TransitionTime, 0.4f, 1e-5f);
    EXPECT_NEAR(h.memory->m_NextStatePreviousTime, 0.6f, 1e-5f);
}

TEST_F(StateMachineEvaluationTest, TheFirstEvaluationEntersAndLaterOnesUpdate)
{
    const int32_t phases[] = {1, 2};
    for (int32_t phase : phases)
    {
        TestStateMachine machine;
        machine.AddState(0);
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.input.evaluationPhase = phase;
        h.Start(0.0f);
        const uint32_t expected = phase == 1 ? kEnterMessageSet : kUpdateMessageSet;
        EXPECT_EQ(h.output->events[0], expected);
        EXPECT_EQ(h.mixer.Current().inputs[0].clip, clipList[0]);
        EXPECT_EQ(h.mixer.Current().inputs[0].messages, std::vector<uint32_t>{expected});
        EXPECT_EQ(h.memory->m_MotionSetAutoWeightArray[0], 1.0f);
        EXPECT_EQ(h.mixer.Current().inputs[0].fields.evaluationPhase, phase);
    }
}

TEST_F(StateMachineEvaluationTest, TheSpeedParameterScalesTheStateTimeAndDuration)
{
    TestStateMachine machine;
    StateConstant& state = machine.AddState(0);
    state.m_SpeedParamID = kFloatParameter;
    state.m_Speed = -1.5f; // its size counts for the time, its sign for the clip
    state.m_NameID = 55;
    state.m_Loop = true;
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.Float() = 2.0f;
    h.input.speed = 0.5f;
    h.Run(0.1f);
    EXPECT_NEAR(h.memory->m_CurrentStatePreviousTime, 0.15f, 1e-6f);
    EXPECT_NEAR(h.memory->m_CurrentStateDuration, 1.0f / 1.5f, 1e-6f);
    EXPECT_EQ(h.memory->m_CurrentStateSpeedModifier, 2.0f);
    const FakeClipInput& clip = h.mixer.Current().inputs[0];
    EXPECT_NEAR(clip.time, 0.15, 1e-6);
    EXPECT_EQ(clip.fields.previousTime, 0.0f);
    EXPECT_EQ(clip.fields.speed, -1.5f);
    EXPECT_EQ(clip.fields.stateSpeed, -1.5f);
    EXPECT_EQ(clip.fields.speedModifier, 2.0f);
    EXPECT_EQ(clip.fields.nameID, 55u);
    EXPECT_TRUE(clip.fields.loop);
    EXPECT_EQ(clip.fields.stateMachineMemory, h.memory);
}

struct FillCase
{
    bool hasClip, writeDefaults;
    bool fills;
};

TEST_F(StateMachineEvaluationTest, AStateThatPlaysNothingAndWritesNoDefaultsUsesTheFillInput)
{
    const FillCase cases[] = {
        {false, false, true},
        {false, true, false},
        {true, false, false},
    };
    for (const FillCase& c : cases)
    {
        TestStateMachine machine;
        machine.AddState(c.hasClip ? 0 : kNoBlendClip).m_WriteDefaultValues = c.writeDefaults;
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Run(0.1f);
        EXPECT_EQ(h.output->usedFillInput, c.fills);
        EXPECT_EQ(h.mixer.Current().FillWeight(), c.fills ? 1.0f : 0.0f);
        EXPECT_EQ(h.mixer.Current().fillRefreshes, c.fills ? 1 : 0);
        // A state that plays nothing lasts 1 s.
        EXPECT_NEAR(h.memory->m_CurrentStatePreviousTime, 0.1f, 1e-6f);
    }
}

struct LeafWeightCase
{
    std::vector<uint32_t> clips;      // one clip: a one-clip state; more: a direct blend
    std::vector<uint32_t> parameters; // of the direct blend
    float parameter;
    std::vector<float> weights; // of the three clip inputs and the fill input
};

TEST_F(StateMachineEvaluationTest, EachRunWeighsEveryClipInputOfTheStateAfresh)
{
    // Weights left on the inputs from before, by a former state or anyone
    // else: a leaf without weight, a gap between leaves and the inputs past
    // the last leaf all end at 0, as does the fill input of a state that plays.
    const LeafWeightCase cases[] = {
        {{0}, {}, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{0, 1}, {kNoBlendParameter, kFloatParameter}, 1.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {{0, 1, 2}, {kFloatParameter, kNoBlendParameter, kFloatParameter}, 0.25f, {0.25f, 0.0f, 0.25f, 0.0f}},
        {{0, 1}, {kFloatParameter, kNoBlendParameter}, 0.5f, {0.5f, 0.0f, 0.0f, 0.0f}},
    };
    for (const LeafWeightCase& c : cases)
    {
        TestStateMachine machine;
        if (c.clips.size() == 1)
            machine.AddState(c.clips[0]);
        else
            machine.AddDirectBlendState(c.clips, c.parameters);
        StateMachineHarness h(machine.Build(), clipList, 3);
        h.Float() = c.parameter;
        for (FakeStateMixer& side : h.mixer.sides)
        {
            side = FakeStateMixer(3);
            side.weights.assign(4, 0.4f);
        }
        for (int run = 0; run < 2; ++run)
        {
            h.Run(0.1f);
            EXPECT_EQ(h.mixer.Current().weights, c.weights) << c.clips.size() << " clips, run " << run;
            h.mixer.Current().weights[1] = 0.4f;
        }
        // The next side is not the state's.
        EXPECT_EQ(h.mixer.Next().weights, std::vector<float>(4, 0.4f));
    }
}

TEST_F(StateMachineEvaluationTest, AMachineWithoutStatesOnlyClearsItsAutoWeights)
{
    TestStateMachine machine;
    StateMachineHarness h(machine.Build(), clipList, 3);
    h.memory->m_MotionSetAutoWeightArray[0] = 1.0f;
    h.output->interrupted = true;
    h.Run(0.1f);
    EXPECT_EQ(h.memory->m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_FALSE(h.output->interrupted);
    EXPECT_EQ(h.mixer.weights.first, -1.0f);
}
} // namespace
