/*
 * Drives a controller playable through its life. Setting a controller loads its records, builds
 * the mixer tree and clones its behaviours; evaluating runs the state machines on that memory and
 * consumes requests and triggers; capture and restore handle the memory as one block of bytes. A
 * test describes a controller with the builder, sets it on the playable and reads the results
 * through the queries, the memory or the mixers. A valid controller must be set before memory or
 * input can be used, as both are null without one. Several tests write straight into the state
 * machine memory to reach a situation without evaluating.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationPlayableEvaluation.h"
#include "Runtime/Animation/Playables/AnimationPosePlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/ControllerStateMixers.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Runtime/Animation/Gaitrix/ZlibReference.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"

namespace
{
using namespace gaitrix;

// Passed as the time of a cross-fade, this says that no time was given. Zero could not say so,
// because it is a valid offset.
const float kNoTime = -std::numeric_limits<float>::infinity();

// Hashes a name as the builder does for the controller's data, so the tests can name states and
// parameters by text.
uint32_t ID(const char* name) { return controllerbuilder::NameID(name); }

// The playable starts without a controller, which the tests of the neutral answers rely on. The
// others load one first.
class AnimatorControllerPlayableTest : public ControllerObjectsTest
{
protected:
    AnimatorControllerPlayableTest()
    {
        CreateDirectorManager();
        graph = GetDirectorManager()->CreateGraph();
        playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    }
    ~AnimatorControllerPlayableTest() override { DestroyDirectorManager(); }

    // The two-layer walker with a third, plain layer on a second state machine.
    AnimatorController& BuildThreeLayers()
    {
        // The two-layer description brings one state machine that both of its layers use. The
        // arms' machine pushed here gets index 1, which the new layer names, so there are three
        // layers but two state machines.
        controllerbuilder::Controller description = TwoLayerDescription({11, 12});
        controllerbuilder::StateMachine arms;
        arms.name = "Arms";
        arms.states = {controllerbuilder::State{"Wave"}};
        description.stateMachines.push_back(arms);
        description.layers.push_back(controllerbuilder::Layer{"Arms", 1, 0, 0.75f});
        return BuildController(description);
    }
    AnimatorController& LoadThreeLayers()
    {
        // Building is separate from setting so that a test can edit the controller's constant
        // before the playable loads it, as the layer weight test does.
        AnimatorController& controller = BuildThreeLayers();
        playable->SetAnimatorController(&controller);
        return controller;
    }
    // A clip with a muscle clip of one constant curve, so the controller binds it.
    AnimationClip& NewBoundClip(const char* name, float value)
    {
        AnimationClip& clip = NewClip(name);
        GenericBinding binding;
        binding.attribute = 5;
        binding.typeID = NativeType::Renderer.classID;
        AddMuscleClip(clip, {binding}, 0, {value});
        return clip;
    }
    // Requests are indexed by layer and not by state machine: the arms' request lies at 2 although
    // their state machine is number 1. The input is null without a valid controller, so one must
    // be loaded before this is called.
    StateRequest& Request(int32_t layer) const { return playable->GetControllerInput()->requests[layer]; }

    PlayableGraph* graph = nullptr;
    // Belongs to the graph. A test that destroys it and runs the pending destruction sets this to
    // null, as the object is gone by then.
    AnimatorControllerPlayable* playable = nullptr;
};

TEST_F(AnimatorControllerPlayableTest, StringToHashIsZlibsCRC32AsASignedInteger)
{
    // The accented text brings bytes above 127, which would go wrong in a hash that treats them as
    // negative chars. The cast matters as well: a CRC above 2147483647 must come out as the
    // negative number with the same bits.
    for (const char* text : {"Base Layer.Idle", "Speed", "a", "Ünïcödé ✓", "Hash -1"})
        EXPECT_EQ(AnimatorStringToHash(text), static_cast<int32_t>(ZlibCRC32(text))) << text;
    EXPECT_LT(AnimatorStringToHash("Speed"), 0); // its CRC has the top bit set
    EXPECT_EQ(AnimatorStringToHash(""), 0);
    EXPECT_EQ(AnimatorStringToHash(nullptr), 0);
}

TEST_F(AnimatorControllerPlayableTest, ParametersAnswerTheirStatusAndReportEachProblemOnce)
{
    AnimatorController& controller = LoadThreeLayers();
    // The starting values differ from the expected answers, so a call that leaves its output
    // untouched is noticed: i must go from 9 to 0 and b from false to true.
    float f = 9.0f;
    int32_t i = 9;
    bool b = false;
    struct Case
    {
        const char* name;
        int32_t status;
        const char* message; // the report of the status, "" for none
    };
    // A braced list is evaluated in order, so all six calls have run, and filled i and b, before
    // the first report is made. The loop below checks nothing but the reporting.
    const Case cases[] = {
        {"Nope", playable->SetTrigger(ID("Nope")), "Parameter 'Nope' does not exist."},
        {"Lives", playable->SetFloat(ID("Lives"), 4.0f), "Parameter type 'Lives' does not match."},
        {"Speed", playable->GetInteger(ID("Speed"), i), "Parameter type 'Speed' does not match."},
        {"Jump", playable->SetTrigger(ID("Jump")), ""},
        {"Grounded", playable->GetBool(ID("Grounded"), b), ""},
        {"Speed", playable->SetFloat(ID("Speed"), 2.0f), ""},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        // Success is not an error bit, so it is passed on as 0, for which the report must stay
        // silent.
        playable->ReportParameterError(c.status == kParameterSucceeded ? 0 : c.status, c.name);
        if (*c.message == 0)
        {
            EXPECT_EQ(c.status, kParameterSucceeded) << c.name;
            EXPECT_TRUE(log.Entries().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].instanceID, controller.GetInstanceID());
    }
    EXPECT_EQ(i, 0); // a failed read answers 0
    EXPECT_TRUE(b);  // Grounded defaults to true
    EXPECT_EQ(playable->GetInteger(ID("Lives"), i), kParameterSucceeded);
    EXPECT_EQ(i, 3); // the float written to it changed nothing
    // A trigger can be read as a bool. It is still true because no evaluation has run since it was
    // set.
    EXPECT_EQ(playable->GetBool(ID("Jump"), b), kParameterSucceeded);
    EXPECT_TRUE(b);
    EXPECT_EQ(playable->GetFloat(ID("Speed"), f), kParameterSucceeded);
    EXPECT_EQ(f, 2.0f);
}

TEST_F(AnimatorControllerPlayableTest, AParameterDrivenByACurveRefusesWritesAndReadsFine)
{
    LoadThreeLayers();
    GenericBinding curves[2];
    curves[0].attribute = ID("Speed");
    curves[0].typeID = NativeType::Transform.classID; // not the animator's property
    curves[1].attribute = ID("Speed");
    curves[1].typeID = NativeType::Animator.classID;
    playable->BindParameterCurves(curves, 2);
    EXPECT_EQ(playable->IsParameterControlledByCurve(ID("Speed")), kParameterIsControlledByCurve);
    EXPECT_EQ(playable->IsParameterControlledByCurve(ID("Lives")), kParameterSucceeded);
    // The write is refused with its own status and not just dropped; the read that follows still
    // gives the default 0.5, not 3.
    EXPECT_EQ(playable->SetFloat(ID("Speed"), 3.0f), kParameterIsControlledByCurve);
    float speed = 0.0f;
    EXPECT_EQ(playable->GetFloat(ID("Speed"), speed), kParameterSucceeded);
    EXPECT_EQ(speed, 0.5f);
    CapturedLog log;
    playable->ReportParameterError(kParameterIsControlledByCurve, "Speed");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Parameter 'Speed' is controlled by a curve.");
}

TEST_F(AnimatorControllerPlayableTest, WithoutControllerEveryQueryIsNeutral)
{
    float value = 5.0f;
    EXPECT_EQ(playable->GetFloat(ID("Speed"), value), kAnimatorNotInitialized);
    // A failed read overwrites the output with 0, so the caller does not keep a stale value.
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(playable->GetLayerCount(), 0);
    EXPECT_TRUE(playable->GetParameters().empty());
    EXPECT_EQ(playable->ResolveHash(ID("Speed")), "");
    CapturedLog log;
    EXPECT_FALSE(playable->IsLayerIndexValid(0));
    EXPECT_FALSE(playable->CrossFade(0, ID("Idle"), 0.0f, 0.0f, 0.0f));
    // Without a controller the invalid index and the cross-fade fail silently. With a controller
    // loaded the same calls log a warning, as other tests here show.
    EXPECT_TRUE(log.Entries().empty());
    // A status is a set of bits, and each of the two set here gets its own message. The missing
    // parameter is reported before the missing initialisation, whatever the order in the
    // expression.
    playable->ReportParameterError(kAnimatorNotInitialized | kParameterDoesNotExist, "Speed");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Parameter 'Speed' does not exist.");
    EXPECT_EQ(log.Entries()[1].message, "Animator has not been initialized.");
    // There is no controller to point at, so the entry carries the instance ID 0.
    EXPECT_EQ(log.Entries()[1].instanceID, 0);
}

TEST_F(AnimatorControllerPlayableTest, LayersAnswerByIndexAndNameAndWarnOfABadIndex)
{
    AnimatorController& controller = LoadThreeLayers();
    EXPECT_EQ(playable->GetLayerCount(), 3);
    EXPECT_EQ(playable->GetLayerName(2), "Arms");
    EXPECT_EQ(playable->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(playable->GetLayerIndex("Legs"), -1);
    // 0.75 is the default given in the description; setting a weight changes the playable's
    // memory.
    EXPECT_EQ(playable->GetLayerWeight(2), 0.75f);
    playable->SetLayerWeight(2, 0.5f);
    EXPECT_EQ(playable->GetLayerWeight(2), 0.5f);
    CapturedLog log;
    EXPECT_EQ(playable->GetLayerWeight(5), 0.0f);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Invalid Layer Index '5'");
    EXPECT_EQ(log.Entries()[0].instanceID, controller.GetInstanceID());

    // A controller without layers is still a valid one. Its layer 0 does not exist and gets the
    // warning, yet the answer is 1, unlike the 0 for index 5 above.
    AnimatorController& empty = BuildController(controllerbuilder::Controller{"Empty"});
    playable->SetAnimatorController(&empty);
    ASSERT_TRUE(playable->IsValid());
    log.Clear();
    EXPECT_EQ(playable->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(log.CountContaining("Invalid Layer Index '0'"), 1u);
}

TEST_F(AnimatorControllerPlayableTest, StateInformationReadsTheStateAndItsSlotOfTheMemory)
{
    LoadThreeLayers();
    // A reference into the live memory: what is written here is what the queries below read, so no
    // evaluation is needed to set up the state.
    StateMachineMemory& memory = *playable->GetLayerStateMachineMemory(0);
    memory.m_CurrentStatePreviousTime = 0.25f;
    memory.m_CurrentStateDuration = 2.0f;
    memory.m_CurrentStateSpeedModifier = 0.5f;
    AnimatorStateInfo info;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 0, info));
    // The result is compared as nine raw words, not field by field, so a field that is moved,
    // resized or added in the middle fails the test.
    uint32_t words[9];
    std::memcpy(words, &info, sizeof(words));
    const float time = 0.25f, length = 2.0f, speed = 1.0f, multiplier = 0.5f;
    uint32_t expected[9] = {ID("Idle"), ID("Base Layer.Idle"), ID("Base Layer.Idle"), 0, 0, 0, 0, ID("Rest"), 1};
    // Words 3 to 6 are floats. Their bits are copied over the zeros, because assigning the floats
    // would convert them to integers, 0.25 becoming 0.
    std::memcpy(&expected[3], &time, 4);
    std::memcpy(&expected[4], &length, 4);
    std::memcpy(&expected[5], &speed, 4);
    std::memcpy(&expected[6], &multiplier, 4);
    EXPECT_EQ(std::memcmp(words, expected, sizeof(words)), 0);

    // Outside a transition the next state is all zero.
    memory.m_NextStateIndex = 1;
    AnimatorStateInfo next;
    // The pattern shows that the failed call clears the whole record. The next state index is
    // already set to 1, so it is the transition flag, not the index, that decides whether there is
    // a next state.
    std::memset(&next, 0xAB, sizeof(next));
    EXPECT_FALSE(playable->GetAnimatorStateInfo(0, 1, next));
    const AnimatorStateInfo zero = {};
    EXPECT_EQ(std::memcmp(&next, &zero, sizeof(next)), 0);
    AnimatorTransitionInfo transition;
    EXPECT_FALSE(playable->GetAnimatorTransitionInfo(0, transition));
    EXPECT_FALSE(playable->IsInTransition(0));

    memory.m_InTransition = true;
    memory.m_TransitionIndex = 0;
    // The transition index counts within the source state: transition 0 of state 0, Idle, is
    // ToMove.
    memory.m_TransitionSourceStateIndex = 0;
    memory.m_TransitionTime = 0.4f;
    ASSERT_TRUE(playable->GetAnimatorStateInfo(0, 1, next));
    std::memcpy(words, &next, sizeof(words));
    EXPECT_EQ(words[0], ID("Move"));
    ASSERT_TRUE(playable->GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(transition.nameHash, static_cast<int32_t>(ID("ToMove")));
    EXPECT_FALSE(transition.anyState);
    EXPECT_EQ(transition.normalizedTime, 0.4f);
    EXPECT_TRUE(playable->HasState(0, ID("Base Layer.Move")));
    // Move belongs to the walker's state machine; layer 2 runs the arms' machine, which has Wave
    // alone.
    EXPECT_FALSE(playable->HasState(2, ID("Move")));
}

TEST_F(AnimatorControllerPlayableTest, PlayRequestsAGotoStateOnItsLayer)
{
    LoadThreeLayers();
    StateMachineMemory& base = *playable->GetLayerStateMachineMemory(0);
    StateMachineMemory& arms = *playable->GetLayerStateMachineMemory(2);

    // Layer -1 with hash 0 targets layer 0.
    EXPECT_TRUE(playable->CrossFade(-1, 0, 0.5f, 0.0f, 0.0f));
    // A cross-fade does not change the state at once. It fills the layer's request and raises this
    // flag, and the next evaluation of the state machine acts on both.
    EXPECT_TRUE(base.m_ActiveGotoState);
    EXPECT_EQ(Request(0).timeOffset, 0.5f);
    // No evaluation runs in this test to consume the request, so the flag is lowered by hand to
    // let the later checks see a new one.
    base.m_ActiveGotoState = false;

    // Layer -1 finds the layer whose machine has the state.
    EXPECT_TRUE(playable->CrossFadeInFixedTime(-1, ID("Wave"), 1.5f, 0.25f, 0.1f));
    EXPECT_TRUE(arms.m_ActiveGotoState);
    EXPECT_EQ(Request(2).stateID, ID("Wave"));
    // The fixed-time form keeps its 1.5 in fixedTime and leaves timeOffset at 0, whereas CrossFade
    // above put its 0.5 in timeOffset. The fixedDuration flag tells the two forms apart.
    EXPECT_EQ(Request(2).fixedTime, 1.5f);
    EXPECT_EQ(Request(2).timeOffset, 0.0f);
    EXPECT_TRUE(Request(2).fixedDuration);
    EXPECT_EQ(Request(2).transitionDuration, 0.25f);
    EXPECT_EQ(Request(2).transitionTime, 0.1f);

    // Play without a time on the current state does nothing outside a
    // transition, and restarts it from 0 inside one.
    EXPECT_TRUE(playable->CrossFade(0, ID("Idle"), kNoTime, 0.0f, 0.0f));
    // The call answers true although it requested nothing: being in the wanted state already
    // counts as success.
    EXPECT_FALSE(base.m_ActiveGotoState);
    base.m_InTransition = true;
    // A marker value: the 0 read below must have been written by the call and cannot be left over.
    Request(0).timeOffset = 7.0f;
    EXPECT_TRUE(playable->CrossFade(0, ID("Idle"), kNoTime, 0.0f, 0.0f));
    EXPECT_TRUE(base.m_ActiveGotoState);
    EXPECT_EQ(Request(0).timeOffset, 0.0f);
    EXPECT_FALSE(Request(0).fixedDuration);
}

TEST_F(AnimatorControllerPlayableTest, AGotoStateThatCannotBeMetWarnsWhy)
{
    AnimatorController& controller = LoadThreeLayers();
    struct Case
    {
        int32_t layer;
        uint32_t state;
        std::vector<std::string> messages;
    };
    // In the first case the search fails and the layer stays -1, which then fails the index check
    // too, hence two messages. Layer 1 follows the state machine of layer 0 and may not be sent to
    // a state by itself, even to one that the machine has.
    const Case cases[] = {
        {-1, ID("Nowhere"), {"Animator.GotoState: State could not be found", "Invalid Layer Index '-1'"}},
        {1, ID("Idle"), {"Calling Animator.GotoState on Synchronize layer"}},
        {3, ID("Idle"), {"Invalid Layer Index '3'"}},
    };
    for (const Case& c : cases)
    {
        CapturedLog log;
        EXPECT_FALSE(playable->CrossFade(c.layer, c.state, 0.0f, 0.0f, 0.0f)) << c.layer;
        std::vector<std::string> messages;
        for (const CapturedLog::Entry& entry : log.Entries())
            messages.push_back(entry.message);
        // Comparing the whole lists checks the number and order of the messages as well as their
        // text.
        EXPECT_EQ(messages, c.messages) << c.layer;
    }
    // A layer that names no state machine: only a constant changed after loading holds one.
    controller.m_Controller->m_LayerArray[2]->m_StateMachineIndex = 7;
    CapturedLog log;
    EXPECT_FALSE(playable->CrossFade(2, ID("Wave"), 0.0f, 0.0f, 0.0f));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Animator.GotoState: Cannot find statemachine");
    // A layer that declares it has no state machine is a legal case and fails silently, while the
    // index 7 above, which names a machine that does not exist, is reported.
    controller.m_Controller->m_LayerArray[2]->m_StateMachineIndex = kNoStateMachine;
    log.Clear();
    EXPECT_FALSE(playable->CrossFade(2, ID("Wave"), 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AnimatorControllerPlayableTest, SettingAControllerLoadsItOnceAndReleasesThePrevious)
{
    AnimatorController& first = LoadThreeLayers();
    const ControllerMemory* memory = playable->GetControllerMemory();
    ASSERT_NE(memory, nullptr);
    playable->SetFloat(ID("Speed"), 2.0f);
    playable->SetAnimatorController(&first); // the same controller: nothing happens
    // An unchanged address together with the kept value of 2 shows that nothing was reloaded. A
    // reload would have put Speed back to its default of 0.5.
    EXPECT_EQ(playable->GetControllerMemory(), memory);
    float speed = 0.0f;
    playable->GetFloat(ID("Speed"), speed);
    EXPECT_EQ(speed, 2.0f);

    AnimatorController& second = BuildController(TwoLayerDescription({11, 12}));
    // Set before the controller is given to the playable, so the load picks it up.
    second.m_MultiThreadedStateMachine = false;
    playable->SetAnimatorController(&second);
    EXPECT_EQ(playable->GetAnimatorController(), &second);
    EXPECT_EQ(playable->GetLayerCount(), 2);
    EXPECT_FALSE(playable->IsMultiThreaded());
    playable->GetFloat(ID("Speed"), speed);
    // A new controller means new memory: the 2 written under the first controller is gone and the
    // default is back.
    EXPECT_EQ(speed, 0.5f);

    // A refused constant leaves the playable not valid, with the warning.
    AnimatorController& broken = NewController();
    broken.SetName("Broken");
    CapturedLog log;
    playable->SetAnimatorController(&broken);
    EXPECT_FALSE(playable->IsValid());
    // After a refused load the three getters answer null, and the former controller's records are
    // not kept either. Callers must check before they use them.
    EXPECT_EQ(playable->GetControllerMemory(), nullptr);
    EXPECT_EQ(playable->GetControllerInput(), nullptr);
    EXPECT_EQ(playable->GetControllerWorkspace(), nullptr);
    EXPECT_EQ(log.CountContaining("The Animator Controller (Broken) you have used is not valid. Animations will not play"), 1u);
    playable->SetAnimatorController(nullptr);
    EXPECT_FALSE(playable->IsValid());
}

// What every evaluation reads lies in one block, in the order the records
// are made: the input block and its requests, the memory with its layer
// weights, values and state machine memories, then the workspace and
// everything it points to.
TEST_F(AnimatorControllerPlayableTest, TheControllerRecordsShareOneBlockInCreationOrder)
{
    LoadThreeLayers();
    const ControllerInput* input = playable->GetControllerInput();
    const ControllerMemory* memory = playable->GetControllerMemory();
    const ControllerScratch* workspace = playable->GetControllerWorkspace();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->stateMachineCount, 2u);
    // The addresses are compared as integers, because ordering pointers to different objects with
    // < is not specified.
    const auto at = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    // The list is in the expected order of creation, and the loops below add to it in the same
    // way. A record created at another place needs its line moved here too.
    std::vector<uintptr_t> records = {at(input), at(input->requests), at(memory), at(memory->m_StateMachineMemory.Get()),
                                      at(memory->m_LayerWeights.Get()), at(memory->m_Values.Get())};
    for (uint32_t s = 0; s < memory->m_StateMachineCount; ++s)
        records.push_back(at(memory->m_StateMachineMemory[s].Get()));
    for (const void* record : {static_cast<const void*>(workspace), static_cast<const void*>(workspace->stateMachines),
                               static_cast<const void*>(workspace->frameOutputs), static_cast<const void*>(workspace->motionSetWeights)})
        records.push_back(at(record));
    for (uint32_t s = 0; s < workspace->stateMachineCount; ++s)
    {
        records.push_back(at(workspace->frameOutputs[s]));
        records.push_back(at(workspace->stateMachines[s]));
        records.push_back(at(workspace->stateMachines[s]->blendTrees));
    }
    records.push_back(at(workspace->triggerResets));
    // Strictly increasing addresses also rule out two records sharing one address.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_LT(records[i - 1], records[i]) << i;
    // Measured from the start of the first record to the start of the last. Separate allocations
    // could happen to be in order, but would hardly lie this close together.
    EXPECT_LT(records.back() - records.front(), 4096u);

    // A captured memory leaves the block for one of its own, and a restore
    // replaces that; loading another controller and releasing it leave
    // nothing behind (the leak check of the sanitized build sees the rest).
    playable->SetFloat(ID("Speed"), 3.0f);
    playable->CaptureControllerMemory();
    ASSERT_GT(playable->GetCompactMemorySize(), 0u);
    // The capture moves the memory, so the old pointer is good for this comparison and nothing
    // more. Pointers or references taken into the memory before a capture must be fetched again.
    EXPECT_NE(playable->GetControllerMemory(), memory);
    std::vector<uint8_t> saved(playable->GetCompactMemorySize());
    std::memcpy(saved.data(), playable->GetControllerMemory(), saved.size());
    playable->RestoreControllerMemory(*reinterpret_cast<const ControllerMemory*>(saved.data()));
    float speed = 0.0f;
    playable->GetFloat(ID("Speed"), speed);
    EXPECT_EQ(speed, 3.0f);
    playable->SetAnimatorController(&BuildController(TwoLayerDescription({11, 12})));
    EXPECT_NE(playable->GetControllerWorkspace(), nullptr);
    // The captured block belonged to the former controller; loading another one drops it, so the
    // size is 0 until the next capture.
    EXPECT_EQ(playable->GetCompactMemorySize(), 0u);
    playable->SetAnimatorController(nullptr);
    EXPECT_EQ(playable->GetControllerInput(), nullptr);
    EXPECT_EQ(playable->GetControllerWorkspace(), nullptr);
}

TEST_F(AnimatorControllerPlayableTest, TheParameterListCarriesNamesTypesAndDefaults)
{
    LoadThreeLayers();
    const dynamic_array<AnimatorControllerParameter> parameters = playable->GetParameters();
    // An ASSERT, because the loop below indexes four entries without another check.
    ASSERT_EQ(parameters.size(), 4u);
    struct Expected
    {
        const char* name;
        int32_t type;
        float f;
        int32_t i;
        bool b;
    };
    // The type numbers are 1 for a float, 3 for an integer, 4 for a bool and 9 for a trigger. The
    // default sits in the field that matches the type, and the other default fields stay at 0 or
    // false: Lives has 3 as its integer and 0 as its float.
    const Expected expected[] = {{"Speed", 1, 0.5f, 0, false}, {"Lives", 3, 0.0f, 3, false}, {"Grounded", 4, 0.0f, 0, true}, {"Jump", 9, 0.0f, 0, false}};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(parameters[k].name, expected[k].name);
        EXPECT_EQ(parameters[k].type, expected[k].type);
        EXPECT_EQ(parameters[k].defaultFloat, expected[k].f);
        EXPECT_EQ(parameters[k].defaultInt, expected[k].i);
        EXPECT_EQ(parameters[k].defaultBool, expected[k].b);
    }
}

TEST_F(AnimatorControllerPlayableTest, BehavioursAreClonedPerControllerAndTheFormerClonesGoFirst)
{
    VurdelBehaviour* sources[2];
    for (VurdelBehaviour*& source : sources)
    {
        source = NewTestObject<VurdelBehaviour>(kMemAnimation);
        objects.push_back(source);
    }
    sources[0]->SetName("Footsteps");
    controllerbuilder::Controller description = TwoLayerDescription({11, 12});
    // An entry names a state and the behaviour's instance ID. The third has the ID 0, for no
    // behaviour, and must still take its place in the list, so that the positions of the entries
    // match the description.
    description.behaviours = {{0, "Idle", sources[0]->GetInstanceID()}, {0, "Move", sources[1]->GetInstanceID()}, {0, "Move", 0}};
    AnimatorController& first = BuildController(description);
    playable->SetAnimatorController(&first);
    ASSERT_TRUE(playable->HasStateMachineBehaviours());
    // A reference to the playable's own list, which changes when another controller is set. That
    // is why the IDs are copied out below before the switch.
    const dynamic_array<PPtr<VurdelBehaviour>>& clones = playable->GetStateMachineBehaviours();
    ASSERT_EQ(clones.size(), 3u);
    std::vector<InstanceID> cloneIDs;
    for (size_t i = 0; i < 2; ++i)
    {
        VurdelBehaviour* clone = clones[i].Get();
        ASSERT_NE(clone, nullptr) << i;
        EXPECT_NE(clone, sources[i]);
        EXPECT_EQ(clone->GetHideFlags(), 61);
        cloneIDs.push_back(clone->GetInstanceID());
    }
    EXPECT_STREQ(clones[0].Get()->GetName(), "Footsteps(Clone)");
    EXPECT_EQ(clones[2].GetInstanceID(), kInstanceIDNone); // a missing behaviour stays an empty entry

    playable->SetAnimatorController(&first); // the same controller: no new clones
    EXPECT_EQ(playable->GetStateMachineBehaviours()[0].GetInstanceID(), cloneIDs[0]);

    AnimatorController& second = BuildController(TwoLayerDescription({11, 12}));
    playable->SetAnimatorController(&second);
    EXPECT_FALSE(playable->HasStateMachineBehaviours());
    // The clones are looked up by ID and not by pointer, since the pointers would refer to
    // destroyed objects by now.
    for (InstanceID id : cloneIDs)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_NE(Object::IDToPointer(sources[0]->GetInstanceID()), nullptr); // the controller's own stay

    playable->SetAnimatorController(&first);
    // Coming back to the first controller clones its behaviours again; the earlier clones were
    // destroyed and cannot be reused.
    ASSERT_NE(playable->GetStateMachineBehaviours()[0].Get(), nullptr);
    const InstanceID again = playable->GetStateMachineBehaviours()[0].GetInstanceID();
    // This call alone does not run the clean-up. The object remains until the pending playables
    // are destroyed, which is when its clones go.
    graph->DestroyPlayable(playable->GetHandle());
    graph->DestroyPendingPlayables(); // the clean-up destroys the clones
    playable = nullptr;
    EXPECT_EQ(Object::IDToPointer(again), nullptr);
}

TEST_F(AnimatorControllerPlayableTest, ATriggerIsResetAfterTheEvaluationThatConsumedItAndKeptOtherwise)
{
    LoadThreeLayers();
    // Evaluations change this memory in place, so one reference serves the whole test.
    const StateMachineMemory& base = *playable->GetLayerStateMachineMemory(0);
    bool jump = false;
    // Idle leaves on Jump: the first evaluation takes the transition and consumes it.
    ASSERT_EQ(playable->SetTrigger(ID("Jump")), kParameterSucceeded);
    playable->EvaluateStateMachines(0.1f);
    EXPECT_TRUE(base.m_InTransition);
    EXPECT_EQ(base.m_NextStateIndex, 1u);
    playable->GetBool(ID("Jump"), jump);
    // The trigger is cleared by the evaluation that took the transition, so one SetTrigger cannot
    // start a second transition later.
    EXPECT_FALSE(jump);

    // Move leaves on Speed only: a trigger set now is consumed by nothing and stays.
    for (int frame = 0; frame < 5; ++frame)
        playable->EvaluateStateMachines(0.1f);
    // The five frames must have finished the transition to Move. If they had not, the trigger set
    // below would be tested in the wrong state, so the test stops here.
    ASSERT_FALSE(base.m_InTransition);
    ASSERT_EQ(base.m_CurrentStateIndex, 1u);
    playable->SetTrigger(ID("Jump"));
    playable->EvaluateStateMachines(0.1f);
    playable->GetBool(ID("Jump"), jump);
    EXPECT_TRUE(jump);
}

TEST_F(AnimatorControllerPlayableTest, ASynchronizedLayerWeighsItsMotionSetOnlyWhenItAffectsTiming)
{
    // The walker alone: its one state machine is the last one evaluated.
    AnimatorController& walker = BuildController(TwoLayerDescription({11, 12}));
    playable->SetAnimatorController(&walker);
    // These weights are working space that an evaluation overwrites. The pointer stays good as
    // long as the same controller is loaded, so it is fetched once and read after each run.
    const float* weights = playable->GetControllerWorkspace()->motionSetWeights;
    playable->SetLayerWeight(1, 0.6f);
    // A delta of zero still computes the weights, without moving the state machine on in time.
    playable->EvaluateStateMachines(0.0f);
    EXPECT_EQ(weights[0], 1.0f);
    EXPECT_EQ(weights[1], 0.6f);
    // The flag is read from the constant at each evaluation, so the change works without loading
    // the controller again.
    walker.m_Controller->m_LayerArray[1]->m_SyncedLayerAffectsTiming = false;
    playable->EvaluateStateMachines(0.0f);
    // The layer's own weight is still 0.6. It merely has no part in the timing of the shared state
    // machine any more.
    EXPECT_EQ(weights[1], 0.0f);
}

TEST_F(AnimatorControllerPlayableTest, APlayableThatCanNoLongerSendStopsTheRemainingStateMachinesAtOnce)
{
    LoadThreeLayers();
    const StateMachineMemory& base = *playable->GetLayerStateMachineMemory(0);
    const StateMachineMemory& arms = *playable->GetLayerStateMachineMemory(2);
    // An evaluated state machine lowers its goto flag. One request on each of the two machines
    // therefore shows afterwards which of them ran.
    ASSERT_TRUE(playable->CrossFade(0, ID("Move"), 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(playable->CrossFade(2, ID("Wave"), 0.0f, 0.0f, 0.0f));
    playable->SetTrigger(ID("Jump"));
    // As a behaviour's callback does it: the playable is destroyed during the frame.
    graph->DestroyPlayable(playable->GetHandle());
    // The playable is marked for destruction but still exists, because the pending playables have
    // not been destroyed. That is why it can be evaluated and queried here.
    playable->EvaluateStateMachines(0.1f);
    EXPECT_FALSE(base.m_ActiveGotoState); // the first state machine ran
    EXPECT_TRUE(arms.m_ActiveGotoState);  // the second did not
    bool jump = false;
    playable->GetBool(ID("Jump"), jump);
    // Triggers are reset after the state machines have run, a step that the early stop leaves out.
    EXPECT_TRUE(jump); // and no trigger was reset
}

TEST_F(AnimatorControllerPlayableTest, AControllerWithoutLayersBuildsALayerMixerWithoutInputs)
{
    AnimatorController& empty = BuildController(controllerbuilder::Controller{"Empty"});
    playable->SetAnimatorController(&empty);
    // The layer mixer is the playable's single input, whatever the number of layers, so code may
    // look for it at input 0.
    ASSERT_EQ(playable->GetInputCount(), 1);
    AnimationLayerMixerPlayable* layerMixer = playable->GetLayerMixer();
    ASSERT_NE(layerMixer, nullptr);
    EXPECT_EQ(playable->GetInput(0), layerMixer);
    EXPECT_EQ(layerMixer->GetInputCount(), 0);
    playable->EvaluateStateMachines(0.1f); // evaluates nothing
}

TEST_F(AnimatorControllerPlayableTest, EachLayerGetsAStateMixerEvenWhenTwoShareOneStateMachine)
{
    LoadThreeLayers();
    AnimationLayerMixerPlayable* layerMixer = playable->GetLayerMixer();
    ASSERT_NE(layerMixer, nullptr);
    ASSERT_EQ(layerMixer->GetInputCount(), 3);
    // The first argument is the state machine, the second its motion set. Layers 0 and 1 share
    // machine 0 and differ in the motion set, so they need two mixers: the same state may play
    // different clips on each.
    ControllerStateMachineMixer* walker0 = playable->GetStateMachineMixer(0, 0);
    ControllerStateMachineMixer* walker1 = playable->GetStateMachineMixer(0, 1);
    ControllerStateMachineMixer* arms = playable->GetStateMachineMixer(1, 0);
    ASSERT_TRUE(walker0 != nullptr && walker1 != nullptr && arms != nullptr);
    EXPECT_NE(walker0, walker1);
    // In layer order, which is the order of the layer mixer's inputs: layer 0 is (0, 0), layer 1
    // is (0, 1) and layer 2 is (1, 0).
    const ControllerStateMachineMixer* inOrder[] = {walker0, walker1, arms};
    // The walker's largest tree has three nodes, the arms' none.
    const int32_t leaves[] = {3, 3, 0};
    for (int32_t i = 0; i < 3; ++i)
    {
        AnimationMixerPlayable* stateMixer = inOrder[i]->GetStateMixerPlayable();
        EXPECT_EQ(layerMixer->GetInput(i), stateMixer) << i;
        ASSERT_EQ(stateMixer->GetInputCount(), 3) << i;
        EXPECT_EQ(stateMixer->GetCurrentState(), kStateMixerRunning);
        for (int32_t side = 0; side < 2; ++side)
        {
            Playable* sideMixer = stateMixer->GetInput(side);
            // One input per leaf and a pose playable at the end: four for the walker, and just the
            // pose for the arms. The pose's index is therefore the number of leaves.
            ASSERT_EQ(sideMixer->GetInputCount(), leaves[i] + 1) << i << " " << side;
            for (int32_t k = 0; k < leaves[i]; ++k)
                EXPECT_NE(dynamic_cast<AnimationClipPlayable*>(sideMixer->GetInput(k)), nullptr);
            EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(sideMixer->GetInput(leaves[i])), nullptr);
        }
        // The state mixer has a pose input of its own at 2, besides the one at the end of each
        // side.
        EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(stateMixer->GetInput(2)), nullptr);
    }

    // The shared state machine advances once per frame: as far as a controller of its layer alone.
    playable->EvaluateStateMachines(0.25f);
    const float sharedTime = playable->GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime;
    controllerbuilder::Controller single = TwoLayerDescription({11, 12});
    single.layers.pop_back();
    // With the second layer removed, the state machine must also be told that it has one motion
    // set left, so that the description agrees with itself.
    single.stateMachines[0].motionSetCount = 1;
    AnimatorControllerPlayable* alone = graph->CreatePlayable<AnimatorControllerPlayable>();
    alone->SetAnimatorController(&BuildController(single));
    alone->EvaluateStateMachines(0.25f);
    EXPECT_GT(sharedTime, 0.0f);
    // If the shared machine were advanced once for each of its layers, the time would be further
    // along here than in the single-layer controller. The same delta through the same steps allows
    // an exact comparison.
    EXPECT_EQ(sharedTime, alone->GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime);
}

TEST_F(AnimatorControllerPlayableTest, LayerZeroAlwaysBlendsAtOneAndTheOthersAtTheirWeightAndMasks)
{
    AnimatorController& controller = BuildThreeLayers();
    // The constant is edited before the controller is set, since the mixers are built when it is
    // loaded.
    controller.m_Controller->m_LayerArray[2]->m_LayerBlendingMode = kAdditiveLayerBlending;
    controller.m_Controller->m_LayerArray[1]->m_BodyMask = HumanPoseMask{1, 2, 3};
    playable->SetAnimatorController(&controller);
    // This weight is stored, but the base layer does not use it: the mixer still gets 1 below.
    playable->SetLayerWeight(0, 0.3f);
    playable->SetLayerWeight(2, 0.5f);
    // An evaluation would fill this in; none runs here, so it is set by hand. With 1 the layer
    // blends at its own 0.5, and with 0, as at the end of the test, it blends at nothing.
    playable->GetLayerStateMachineMemory(2)->m_MotionSetAutoWeightArray[0] = 1.0f;
    playable->UpdateLayerWeights();
    AnimationLayerMixerPlayable* layerMixer = playable->GetLayerMixer();
    EXPECT_EQ(layerMixer->GetInputWeight(0), 1.0f);
    EXPECT_EQ(layerMixer->GetInputWeight(2), 0.5f);
    EXPECT_TRUE(layerMixer->IsLayerAdditive(2));
    EXPECT_FALSE(layerMixer->IsLayerAdditive(0));
    const HumanPoseMask& bodyMask = layerMixer->GetLayer(1)->bodyMask;
    EXPECT_EQ(bodyMask.word0, 1u);
    EXPECT_EQ(bodyMask.word2, 3u);
    // A layer without a body mask of its own gets the full one, so it moves the whole body.
    EXPECT_TRUE(layerMixer->GetLayer(0)->bodyMask.IsFull());
    // No transform mask is told by a null pointer, so readers of the layer have to check it.
    EXPECT_EQ(layerMixer->GetLayer(1)->transformMask, nullptr);
    // A layer whose motion set weighs nothing in its state machine is silent.
    playable->GetLayerStateMachineMemory(2)->m_MotionSetAutoWeightArray[0] = 0.0f;
    playable->UpdateLayerWeights();
    EXPECT_EQ(layerMixer->GetInputWeight(2), 0.0f);
}

TEST_F(AnimatorControllerPlayableTest, AFrameWithTimeStartsTheStagesAndTheAnimatorAdvancesThem)
{
    AnimationClip& idle = NewClip("Idle");
    // No object has the ID 123456, so this clip reference leads nowhere. The controller must still
    // load and run.
    AnimatorController& controller = BuildController(TwoLayerDescription({idle.GetInstanceID(), 123456}));
    playable->SetAnimatorController(&controller);
    FrameData frame;
    frame.deltaTime = 0.0;
    // A frame without time does not start the first evaluation, so the stage stays at 0 and the
    // advance below has nothing to move on.
    playable->PrepareFrame(frame);
    EXPECT_EQ(playable->GetControllerMemory()->m_FirstEval, 0);
    playable->AdvanceStartStage();
    EXPECT_EQ(playable->GetControllerMemory()->m_FirstEval, 0);
    frame.deltaTime = 0.1;
    playable->PrepareFrame(frame);
    EXPECT_EQ(playable->GetControllerMemory()->m_FirstEval, 1);
    EXPECT_GT(playable->GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, 0.0f);
    // The stage goes from 0 to 1 in the first prepared frame with time, and from 1 to 2 here.
    // Advancing is a call of its own, which PrepareFrame does not make.
    playable->AdvanceStartStage();
    EXPECT_EQ(playable->GetControllerMemory()->m_FirstEval, 2);

    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    playable->CollectAnimationClips(clips);
    ASSERT_EQ(clips.size(), 1u); // the missing clip is left out
    EXPECT_EQ(clips[0], &idle);
    dynamic_array<AnimatorControllerPlayable*> controllers(kMemTempAlloc);
    playable->CollectControllerPlayables(controllers);
    ASSERT_EQ(controllers.size(), 1u);
    // The collection includes the playable on which it is called, so a controller at the root is
    // found as well.
    EXPECT_EQ(controllers[0], playable);
}

TEST_F(AnimatorControllerPlayableTest, ClipInformationListsTheWeightedClipsOfASide)
{
    AnimationClip& idle = NewBoundClip("Idle", 1.0f);
    AnimationClip& run = NewBoundClip("Run", 2.0f);
    AnimatorController& controller = BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()}));
    playable->SetAnimatorController(&controller);
    // The clip weights come from an evaluation, so one has to run before clips are asked for.
    playable->EvaluateStateMachines(0.1f);
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    ASSERT_TRUE(playable->GetAnimatorClipInfo(0, true, clips));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].clipInstanceID, idle.GetInstanceID());
    EXPECT_EQ(clips[0].weight, 1.0f);
    EXPECT_EQ(playable->GetAnimatorClipInfoCount(0, true), 1);
    clips.clear();
    // Outside a transition the next side has no weighted clip. The query still succeeds with an
    // empty list, in contrast to the false answers at the end of this test.
    ASSERT_TRUE(playable->GetAnimatorClipInfo(0, false, clips));
    EXPECT_TRUE(clips.empty());
    EXPECT_EQ(playable->GetAnimatorClipInfoCount(0, false), 0);

    // After a rebind the clip playables get their states' clips back, the blend's in node order.
    ControllerStateMachineMixer& mixer = *playable->GetStateMachineMixer(0, 0);
    // Takes a clip away by hand, so that finding it again below is the work of AssignStateClips.
    mixer.Side(0).ClipInput(0).SetClip(nullptr);
    StateMachineMemory& memory = *playable->GetLayerStateMachineMemory(0);
    // Makes Move the next state without a transition. Clips are assigned from the state indices in
    // the memory, so the next side receives the clips of Move's blend.
    memory.m_NextStateIndex = 1;
    playable->AssignStateClips();
    ControllerStateMixer& current = *static_cast<ControllerStateMixer*>(mixer.GetStateMixer(true));
    ControllerStateMixer& next = *static_cast<ControllerStateMixer*>(mixer.GetStateMixer(false));
    EXPECT_EQ(current.ClipInput(0).GetClip(), &idle);
    EXPECT_EQ(next.ClipInput(0).GetClip(), &idle);
    EXPECT_EQ(next.ClipInput(1).GetClip(), &run);
    EXPECT_EQ(playable->GetStateMachineMixer(0, 1)->Side(1).ClipInput(0).GetClip(), &run); // Move's motion set 1

    // While an interrupted transition's pose stands in, the current state lists nothing.
    playable->GetLayerStateMachineMemory(0)->m_InInterruptedTransition = true;
    clips.clear();
    // The current side shows a captured pose, which has no clips to name, so the query answers
    // false and says so without a warning; the bad index below does warn.
    EXPECT_FALSE(playable->GetAnimatorClipInfo(0, true, clips));
    CapturedLog log;
    EXPECT_FALSE(playable->GetAnimatorClipInfo(4, true, clips));
    EXPECT_EQ(log.CountContaining("Invalid Layer Index '4'"), 1u);
}

TEST_F(AnimatorControllerPlayableTest, AStateMachineMixersLayoutIsWhatItsSidesAndPoseModeAnswer)
{
    AnimationClip& idle = NewBoundClip("Idle", 1.0f);
    AnimationClip& run = NewBoundClip("Run", 2.0f);
    playable->SetAnimatorController(&BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()})));
    ControllerStateMachineMixer& mixer = *playable->GetStateMachineMixer(0, 0);
    // A copy of the layout as it is now. It does not follow later changes, which is why the loop
    // asks for the layout again in each step.
    const StateMixerLayout running = mixer.GetLayout();
    // Running, holding a captured pose, and after the transition completes.
    for (int step = 0; step < 3; ++step)
    {
        const StateMixerLayout layout = mixer.GetLayout();
        EXPECT_EQ(layout.current, mixer.GetStateMixer(true)) << step;
        EXPECT_EQ(layout.next, mixer.GetStateMixer(false)) << step;
        EXPECT_EQ(layout.holdingPose, mixer.IsHoldingCapturedPose()) << step;
        // Step 0 is running and then captures a pose, so step 1 finds it held; step 1 completes
        // the transition, so step 2 is running again.
        EXPECT_EQ(layout.holdingPose, step == 1) << step;
        if (step == 0)
            mixer.CaptureBlendedPose(false);
        else
            mixer.CompleteLastTransition();
    }
    EXPECT_NE(running.current, running.next);
}

TEST_F(AnimatorControllerPlayableTest, EveryRunGivesTheStatesFootIKBackToEachClipPlayable)
{
    AnimationClip& idle = NewBoundClip("Idle", 1.0f);
    AnimationClip& run = NewBoundClip("Run", 2.0f);
    playable->SetAnimatorController(&BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()})));
    playable->EvaluateStateMachines(0.1f);
    ControllerStateMachineMixer& mixer = *playable->GetStateMachineMixer(0, 0);
    // A script sets the opposite of what the run gave on the clip playables
    // of either side, the one the run plays and the one it leaves alone.
    std::vector<bool> given;
    for (uint32_t side = 0; side < 2; ++side)
    {
        // Without this check a side without clip inputs would skip the loops and the test would
        // pass without having compared anything.
        ASSERT_GT(mixer.Side(side).GetClipInputCount(), 0u);
        for (uint32_t k = 0; k < mixer.Side(side).GetClipInputCount(); ++k)
        {
            AnimationClipPlayable* clip = mixer.Side(side).ClipInput(k).GetPlayable();
            given.push_back(clip->GetApplyFootIK());
            // Inverting the value means that the second evaluation has to write it again. If it
            // skipped the clip playables whose state has not changed, the inverted value would
            // remain.
            clip->SetApplyFootIK(!given.back());
        }
    }
    playable->EvaluateStateMachines(0.1f);
    // Walks the recorded values in the order in which they were stored, side by side and input by
    // input, so both pairs of loops must keep the same order.
    size_t i = 0;
    for (uint32_t side = 0; side < 2; ++side)
        for (uint32_t k = 0; k < mixer.Side(side).GetClipInputCount(); ++k)
            EXPECT_EQ(mixer.Side(side).ClipInput(k).GetPlayable()->GetApplyFootIK(), given[i++]) << side << " " << k;
}

TEST_F(AnimatorControllerPlayableTest, EventWindowsComeFromTheWeightedClipsOfEachLayer)
{
    AnimationClip& idle = NewBoundClip("Idle", 1.0f);
    AnimationClip& run = NewBoundClip("Run", 2.0f);
    // The clip runs for one second, with its event in the middle at 0.5.
    idle.m_MuscleClip->m_StopTime = 1.0f;
    AnimationEvent step;
    step.time = 0.5f;
    step.functionName.assign("Step");
    idle.m_Events.push_back(step);
    AnimatorController& controller = BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()}));
    playable->SetAnimatorController(&controller);
    playable->EvaluateStateMachines(0.1f);
    AnimationPlayableEvaluationConstant context;
    context.clipSet = controller.GetClipSetBindings()->clipSet;
    // Uses the clip set of the controller's own bindings, so that the clip playables are bound
    // before their events are collected.
    playable->BindTree(context);
    ControllerStateMixer& current = *static_cast<ControllerStateMixer*>(playable->GetStateMachineMixer(0, 0)->GetStateMixer(true));
    // The clip playable has not been updated by a graph, so its update state is set by hand to
    // that of a running clip.
    current.ClipInput(0).GetPlayable()->SetUpdateState(AnimationClipPlayable::kRunning);

    dynamic_array<ClipEventWindow> windows(kMemTempAlloc);
    // The second argument is the weight handed down from above. Idle has the full weight in its
    // state and layer 0 blends at 1, so the window ends up with 0.5.
    playable->CollectAnimationEvents(windows, 0.5f);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].clip, &idle);
    EXPECT_EQ(windows[0].clipInfo.weight, 0.5f);

    // A silenced layer reports nothing.
    playable->GetLayerMixer()->SetInputWeight(0, 0.0f);
    windows.clear();
    playable->CollectAnimationEvents(windows, 0.5f);
    EXPECT_TRUE(windows.empty());
}

TEST_F(AnimatorControllerPlayableTest, ACapturedMemoryIsOneBlockThatARestoreCopiesBack)
{
    LoadThreeLayers();
    playable->SetFloat(ID("Speed"), 0.75f);
    playable->SetLayerWeight(2, 0.25f);
    // Set before the capture, so the flag is part of the saved memory and the restore has to
    // rebuild the interrupted layout from it.
    playable->GetLayerStateMachineMemory(0)->m_InInterruptedTransition = true;
    playable->CaptureControllerMemory();
    ASSERT_GT(playable->GetCompactMemorySize(), 0u);
    float speed = 0.0f;
    // The getters answer from the captured block now, with the same values as before.
    EXPECT_EQ(playable->GetFloat(ID("Speed"), speed), kParameterSucceeded);
    EXPECT_EQ(speed, 0.75f);
    EXPECT_EQ(playable->GetLayerWeight(2), 0.25f);
    // The block holds relative pointers only: a byte copy is a memory as good.
    std::vector<uint8_t> saved(playable->GetCompactMemorySize());
    std::memcpy(saved.data(), playable->GetControllerMemory(), saved.size());
    // The cast below needs an aligned address, which a vector of bytes does not promise by its
    // type. The size is rounded up to whole words: 20 bytes take (20 + 7) / 8 = 3 words.
    std::vector<uint64_t> aligned((saved.size() + 7) / 8);
    std::memcpy(aligned.data(), saved.data(), saved.size());

    // The live memory is changed after the copy was made, so a restore that did nothing would be
    // noticed in the value and in the mixers.
    playable->SetFloat(ID("Speed"), 2.0f);
    playable->GetLayerStateMachineMemory(0)->m_InInterruptedTransition = false;
    playable->RestoreControllerMemory(*reinterpret_cast<const ControllerMemory*>(aligned.data()));
    playable->GetFloat(ID("Speed"), speed);
    EXPECT_EQ(speed, 0.75f);
    EXPECT_TRUE(playable->GetControllerMemory()->m_InPlayback);
    // The walker's mixers take the interrupted layout of the saved state machine, the arms' stay.
    EXPECT_EQ(playable->GetStateMachineMixer(0, 0)->GetStateMixerPlayable()->GetCurrentState(), kStateMixerInterrupted);
    EXPECT_EQ(playable->GetStateMachineMixer(0, 1)->GetStateMixerPlayable()->GetCurrentState(), kStateMixerInterrupted);
    EXPECT_EQ(playable->GetStateMachineMixer(1, 0)->GetStateMixerPlayable()->GetCurrentState(), kStateMixerRunning);
    // A restored memory is left alone by the frames.
    const float time = playable->GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime;
    FrameData frame;
    frame.deltaTime = 0.5;
    // A restored memory is in playback, and so a frame with half a second must leave the time of
    // its state where it was.
    playable->PrepareFrame(frame);
    EXPECT_EQ(playable->GetLayerStateMachineMemory(0)->m_CurrentStatePreviousTime, time);
}
} // namespace

namespace
{
// The owner (an animator's list) hears of the controller's changes, whether
// the controller playable is the root or sits below a mixer.
TEST_F(AnimatorControllerPlayableTest, LinkingReferencesLinksTheControllerBothWaysWithTheOwner)
{
    AnimatorController& controller = LoadThreeLayers();
    auto* mixer = graph->CreatePlayable<AnimationMixerPlayable>();
    // The same playable serves both cases: as the start of the walk, and as an input reached from
    // the mixer.
    ASSERT_TRUE(ConnectPlayables(playable, mixer, 0, -1));
    struct Case
    {
        const char* name;
        AnimationPlayable* from;
    } cases[] = {{"the controller playable", playable}, {"a mixer above it", mixer}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t usersBefore = controller.GetUsers().size();
        {
            // The inner scope ends the list's life before the last count. Its destructor takes the
            // links out again on the controller's side as well.
            ReferenceList owner;
            c.from->LinkReferences(owner);
            // One link, from the mixer too: the mixer adds none of its own and merely passes the
            // call on to its inputs.
            EXPECT_EQ(1u, owner.size());
            EXPECT_EQ(usersBefore + 1, controller.GetUsers().size());
        }
        EXPECT_EQ(usersBefore, controller.GetUsers().size()) << "the owner's list undoes its links as it goes";
    }
    playable->SetAnimatorController(nullptr);
    // The list is empty although the controller playable is still connected, because the link is
    // to the controller and not to the playable.
    ReferenceList none;
    mixer->LinkReferences(none);
    EXPECT_EQ(0u, none.size()) << "no controller, nothing to link";
}
}

namespace
{
// A behaviour script the controller's animators share, and one each clones.
VurdelImage* BehaviourScriptsImage()
{
    // Built once, by the first caller, and shared from then on. The engine image is fetched before
    // the build, as the attribute that marks the shared class is looked up there. A failed build
    // is reported with its error text and gives null, which the caller checks.
    static VurdelImage* image = [] {
        GetTestEngineImage();
        vurdel::ImageBuilder builder("Assembly - SharedBehaviours.dll", "KestuEngine");
        builder.Class("[SharedBetweenAnimators] public class Game.SharedSteps : VurdelBehaviour");
        builder.Class("public class Game.OwnSteps : VurdelBehaviour");
        std::string error;
        VurdelImage* built = builder.Build(&error);
        EXPECT_NE(built, nullptr) << error;
        return built;
    }();
    return image;
}

// A shared behaviour is neither cloned for an animator nor destroyed with
// one: every controller playable of the controller uses the same object.
TEST_F(AnimatorControllerPlayableTest, BehavioursSharedBetweenAnimatorsAreUsedAsTheyAreAndOutliveThePlayables)
{
    ASSERT_NE(BehaviourScriptsImage(), nullptr);
    ScriptingClassPtr sharedClass = vurdel_class_from_name(BehaviourScriptsImage(), "Game", "SharedSteps");
    ScriptingClassPtr ownClass = vurdel_class_from_name(BehaviourScriptsImage(), "Game", "OwnSteps");
    // A reference into the module's class table, so assigning to it changes what the behaviour
    // code sees. The former class is put back as the last step of the test.
    ScriptingClassPtr& attribute = GetAnimationModuleScriptingClasses().sharedBetweenAnimatorsAttribute;
    const ScriptingClassPtr saved = attribute;
    attribute = vurdel_class_from_name(GetTestEngineImage().image, "KestuEngine", "SharedBetweenAnimatorsAttribute");
    ASSERT_NE(attribute, nullptr);
    VurdelBehaviour* shared = NewTestObject<VurdelBehaviour>(kMemAnimation);
    // The script class decides between sharing and cloning: SharedSteps carries the attribute and
    // OwnSteps does not.
    shared->SetScriptClass(sharedClass);
    VurdelBehaviour* own = NewTestObject<VurdelBehaviour>(kMemAnimation);
    own->SetScriptClass(ownClass);
    objects.push_back(shared);
    objects.push_back(own);
    controllerbuilder::Controller description = TwoLayerDescription({11, 12});
    description.behaviours = {{0, "Idle", shared->GetInstanceID()}, {0, "Move", own->GetInstanceID()}};
    AnimatorController& controller = BuildController(description);
    auto* second = graph->CreatePlayable<AnimatorControllerPlayable>();
    InstanceID ownClones[2];
    AnimatorControllerPlayable* playables[2] = {playable, second};
    // Two playables load the same controller. Both lists must name the one shared behaviour, while
    // the other entry is a clone that differs from its source and from the other playable's clone.
    for (int i = 0; i < 2; ++i)
    {
        playables[i]->SetAnimatorController(&controller);
        const dynamic_array<PPtr<VurdelBehaviour>>& list = playables[i]->GetStateMachineBehaviours();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].GetInstanceID(), shared->GetInstanceID()) << "the shared one as it is";
        ownClones[i] = list[1].GetInstanceID();
        EXPECT_NE(ownClones[i], own->GetInstanceID()) << "the other one cloned";
    }
    EXPECT_NE(ownClones[0], ownClones[1]) << "a clone per playable";
    for (AnimatorControllerPlayable* done : playables)
        graph->DestroyPlayable(done->GetHandle());
    // Both playables have been destroyed above, but their clean-up, which destroys the clones,
    // runs here.
    graph->DestroyPendingPlayables();
    playable = nullptr;
    EXPECT_NE(Object::IDToPointer(shared->GetInstanceID()), nullptr) << "the shared behaviour outlives its users";
    // The IDs were kept from the loop above, as the lists they came from went with the playables.
    for (InstanceID clone : ownClones)
        EXPECT_EQ(Object::IDToPointer(clone), nullptr);
    attribute = saved;
}
}
