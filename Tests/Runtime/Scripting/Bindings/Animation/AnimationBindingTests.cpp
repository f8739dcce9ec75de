/*
 * Runs the native bodies behind the animation internal calls and checks their return values, the
 * exceptions they raise and the text they log. Each test gets a fresh director manager and graph,
 * makes playables or outputs in that graph through the create calls, and then passes their handles
 * by address to the other bodies. Tests that need states, layers and parameters use a two-layer
 * controller and step it by hand, because its state answers are read after an evaluation. The
 * second fixture builds on the first and goes through an Animator component bound to a managed
 * object instead of a playable handle. Logged text is compared as a whole list, so an extra
 * message fails a test as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationOffsetPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Scripting/ScriptingObjectLayout.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
namespace acp = AnimatorControllerPlayableBindings;

// The managed records the bodies build, as the engine assembly declares them.
ScriptingImagePtr AnimationRecordsImage()
{
    // The initialiser runs on the first call and the result stays for the rest of the process.
    // Each fixture therefore looks its record classes up in one and the same image instead of
    // building an image per test.
    static ScriptingImagePtr image = [] {
        vurdel::ImageBuilder builder("Assembly - AnimationBindings.dll", "KestuEngine");
        builder.Class("public struct KestuEngine.AnimatorClipInfo").Field("public int clipInstanceID").Field("public float weight");
        builder.Class("public sealed class KestuEngine.AnimatorControllerParameter")
            .Field("public string name")
            .Field("public int type")
            .Field("public float defaultFloat")
            .Field("public int defaultInt")
            .Field("public bool defaultBool");
        return static_cast<ScriptingImagePtr>(BuildTestImageOrAbort(builder, "the animation binding test image"));
    }();
    return image;
}

// Fixture that owns what a test needs to call the bodies: the record classes, a director manager,
// one graph with its handle, and the list of native objects to destroy. Setup is in the
// constructor and is undone in two stages. TearDown destroys the listed objects first, and the
// destructor then destroys the director manager, so the manager and its graph are still there
// while clips and controllers go away.
class AnimationBindings : public BindingTest
{
protected:
    AnimationBindings()
    {
        // The module's class table is pointed at the test records before a test body runs. The
        // tests read the same table when they look up fields or make lists, so both sides agree on
        // the record classes.
        AnimationModuleScriptingClasses& classes = GetAnimationModuleScriptingClasses();
        classes.animatorClipInfo = ScriptingClassFromName(AnimationRecordsImage(), "KestuEngine", "AnimatorClipInfo");
        classes.animatorControllerParameter = ScriptingClassFromName(AnimationRecordsImage(), "KestuEngine", "AnimatorControllerParameter");
        CreateDirectorManager();
        // The graph comes from the manager made on the line above, so these steps can't be
        // swapped. Its handle is stored because the create calls take the address of a graph
        // handle.
        graph = GetDirectorManager()->CreateGraph();
        graphHandle = graph->GetHandle();
    }
    ~AnimationBindings() override { DestroyDirectorManager(); }
    void TearDown() override
    {
        // Objects go in the reverse order of their creation. In the walker the controller is made
        // after the two clips whose instance IDs it was given, so it is destroyed before them.
        for (auto object = objects.rbegin(); object != objects.rend(); ++object)
            Object::DestroyObjectImmediately(*object);
        BindingTest::TearDown();
    }

    // Makes an empty controller, lists it for TearDown and then fills it from the description. The
    // returned reference is valid until TearDown, and the caller must not destroy the object
    // itself.
    AnimatorController& BuildController(const controllerbuilder::Controller& description)
    {
        AnimatorController* controller = NewTestObject<AnimatorController>(kMemAnimation);
        objects.push_back(controller);
        controllerbuilder::Build(description, *controller);
        return *controller;
    }
    // Makes a named clip with no other content and hands it to the fixture for destruction. Clips
    // are appended in call order, and the clip info test relies on that when it takes the first
    // listed object for the Idle clip.
    AnimationClip& NewClip(const char* name)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(kMemAnimation);
        clip->SetName(name);
        objects.push_back(clip);
        return *clip;
    }
    // A controller playable made through its internal call, running the
    // two-layer walker when asked.
    PlayableHandle NewControllerPlayable(AnimatorController* controller)
    {
        // The call writes its result into this local handle, which is then returned by value. The
        // check is an EXPECT because the ASSERT macros return without a value and can't be used in
        // a function that returns one.
        PlayableHandle handle;
        EXPECT_TRUE(acp::INTERNAL_CALL_CreateHandleInternal(&graphHandle, nullptr, &handle));
        if (controller != nullptr)
            ControllerOf(handle).SetAnimatorController(controller);
        return handle;
    }
    // Gives direct access to the native playable, for steps such as setting a controller or
    // evaluating it. The handle must refer to a live controller playable, since the result of the
    // cast is dereferenced at once.
    static AnimatorControllerPlayable& ControllerOf(const PlayableHandle& handle)
    {
        return *dynamic_cast<AnimatorControllerPlayable*>(handle.GetObject());
    }
    // Makes two clips and a controller over them, then a playable running that controller. Idle is
    // created before Run, so in a test that made nothing earlier it is the first entry of the
    // object list. Each call adds its own clips and controller, so several walkers can exist in
    // one test without sharing them.
    PlayableHandle NewWalker()
    {
        AnimationClip& idle = NewClip("Idle");
        AnimationClip& run = NewClip("Run");
        return NewControllerPlayable(&BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()})));
    }
    // A controller playable's handle whose playable was destroyed and released.
    PlayableHandle StaleControllerPlayable()
    {
        // The handle is copied out before its playable is destroyed. The caller so receives a
        // value that once named a live playable, which differs from a default handle that never
        // named one.
        const PlayableHandle handle = NewControllerPlayable(nullptr);
        graph->DestroyPlayable(handle);
        graph->DestroyPendingPlayables();
        return handle;
    }
    // Copies the message of each captured entry without looking at its severity. Comparing the
    // result with a one-element list therefore checks the text and also that nothing else was
    // logged since the last clear.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> messages;
        for (const CapturedLog::Entry& entry : log.Entries())
            messages.push_back(entry.message);
        return messages;
    }

    // Made by the director manager in the constructor and not destroyed separately here. Tests use
    // it to count playables and outputs, and to destroy a playable behind the back of its handle.
    PlayableGraph* graph = nullptr;
    PlayableGraphHandle graphHandle;
    // The objects TearDown destroys, in order of creation. That order matters both for the reverse
    // destruction and for the test that reads the first entry.
    std::vector<Object*> objects;
};

TEST_F(AnimationBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<AnimationInternalCalls>;
    // The number is checked at compile time, so adding or removing a name stops the build until it
    // is updated. The loop below then makes sure that each listed name also has a body registered.
    static_assert(Table::count == 71);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

// Every call that takes a controller playable, the parameter calls included.
const std::pair<const char*, std::function<void(const PlayableHandle*)>> kControllerCalls[] = {
    {"GetLayerCount", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetLayerCountInternal(h); }},
    {"GetLayerWeight", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetLayerWeightInternal(h, 0); }},
    {"GetCurrentAnimatorStateInfo", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(h, 0); }},
    {"GetAnimatorTransitionInfo", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetAnimatorTransitionInfoInternal(h, 0); }},
    {"GetCurrentAnimatorClipInfo", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal(h, 0); }},
    {"HasState", [](const PlayableHandle* h) { acp::INTERNAL_CALL_HasStateInternal(h, 0, 1); }},
    {"GetParametersArray", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetParametersArrayInternal(h); }},
    {"Play", [](const PlayableHandle* h) { acp::INTERNAL_CALL_PlayInternal(h, 1, -1, 0.0f); }},
    {"GetFloatString", [](const PlayableHandle* h) { acp::INTERNAL_CALL_GetFloatString(h, String("Speed")); }},
    {"SetIntegerID", [](const PlayableHandle* h) { acp::INTERNAL_CALL_SetIntegerID(h, 5, 1); }},
    {"SetTriggerString", [](const PlayableHandle* h) { acp::INTERNAL_CALL_SetTriggerString(h, String("Jump")); }},
    {"IsParameterControlledByCurveID", [](const PlayableHandle* h) { acp::INTERNAL_CALL_IsParameterControlledByCurveID(h, 5); }},
};

// Tells two kinds of unusable handle apart. A handle that never named a playable is a bad
// argument, while one whose playable is gone is an invalid operation with a message saying that it
// may have been deleted. Both are tried on each entry of the table above, so a body that skips the
// check shows up under its own name.
TEST_F(AnimationBindings, ADefaultHandleRaisesTheArgumentExceptionAndAStaleOneTheInvalidOperation)
{
    const PlayableHandle defaultHandle{nullptr, 0};
    const PlayableHandle stale = StaleControllerPlayable();
    for (const auto& [what, body] : kControllerCalls)
    {
        // A structured binding can't be captured by a lambda in C++17, so the function gets an
        // ordinary reference first. The next test does the same with an init-capture.
        const auto& call = body;
        CaughtScriptingException caught = CatchScriptingException([&] { call(&defaultHandle); });
        EXPECT_EQ(caught.className, "System.ArgumentException") << what;
        caught = CatchScriptingException([&] { call(&stale); });
        EXPECT_EQ(caught.className, "System.InvalidOperationException") << what;
        EXPECT_EQ(caught.message, "The playable passed as an argument is invalid. It may have been deleted.") << what;
    }
}

// The mixer handle is live and valid, so a check of validity alone would let it through. The
// bodies must also check the kind of playable before they treat the object as a controller
// playable.
TEST_F(AnimationBindings, AHandleOfAnotherKindIsRefusedRatherThanMisread)
{
    PlayableHandle mixer;
    ASSERT_TRUE(AnimationMixerPlayableBindings::INTERNAL_CALL_CreateHandleInternal(&graphHandle, 0, false, &mixer));
    for (const auto& [what, call] : kControllerCalls)
        EXPECT_EQ(CatchScriptingException([&, &body = call] { body(&mixer); }).className, "System.ArgumentException") << what;
}

TEST_F(AnimationBindings, NoNameAndTheEmptyNameHashToZeroAndOthersToTheirCRC)
{
    EXPECT_EQ(acp::StringToHash(nullptr), 0);
    EXPECT_EQ(acp::StringToHash(String("")), 0);
    EXPECT_EQ(AnimatorBindings::StringToHash(nullptr), 0);
    EXPECT_EQ(AnimatorBindings::StringToHash(String("")), 0);
    // The CRC-32 of "Speed" has its top bit set: the hash is negative.
    EXPECT_EQ(acp::StringToHash(String("Speed")), static_cast<int32_t>(controllerbuilder::NameID("Speed")));
    // Scripts receive the hash as a signed 32-bit integer while the native side uses an unsigned
    // ID. The cast keeps the bits, so an ID of 0x80000000 or more arrives as a negative number and
    // still names the same parameter or state.
    EXPECT_LT(acp::StringToHash(String("Speed")), 0);
    // A full state path is hashed as one string, dot included, so it gives a different ID from the
    // short state name.
    EXPECT_EQ(AnimatorBindings::StringToHash(String("Base Layer.Idle")), static_cast<int32_t>(controllerbuilder::NameID("Base Layer.Idle")));
}

TEST_F(AnimationBindings, LayersOfAPlayableWithoutAControllerAreInvalidWithoutAWarning)
{
    const PlayableHandle handle = NewControllerPlayable(nullptr);
    // Whatever was logged while making the playable is dropped, so the check at the end covers the
    // queries alone.
    log.Clear();
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerCountInternal(&handle), 0);
    // Without a controller there are no layers, yet index 0 still answers full weight while index
    // 1 answers 0. Neither index counts as an error here, in contrast to a bad index on a playable
    // that does have a controller.
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerWeightInternal(&handle, 0), 1.0f);
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerWeightInternal(&handle, 1), 0.0f);
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerIndexInternal(&handle, String("Base Layer")), -1);
    EXPECT_EQ(ScriptingStringToString(acp::INTERNAL_CALL_ResolveHashInternal(&handle, 5)), "");
    EXPECT_EQ(acp::INTERNAL_CALL_GetParameterCountInternal(&handle), 0);
    EXPECT_EQ(ScriptingArrayLength(acp::INTERNAL_CALL_GetParametersArrayInternal(&handle)), 0u);
    EXPECT_EQ(acp::INTERNAL_CALL_GetAnimatorControllerInternal(&handle), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AnimationBindings, ALayerIndexPastTheLayersWarnsAndReadsNeutral)
{
    const PlayableHandle handle = NewWalker();
    ASSERT_EQ(acp::INTERNAL_CALL_GetLayerCountInternal(&handle), 2);
    EXPECT_EQ(ScriptingStringToString(acp::INTERNAL_CALL_GetLayerNameInternal(&handle, 1)), "Upper");
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerIndexInternal(&handle, String("Upper")), 1);
    // The weight is written and read back on the last valid index, which shows that layer 1 is
    // accepted before index 2 is refused.
    acp::INTERNAL_CALL_SetLayerWeightInternal(&handle, 1, 0.5f);
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerWeightInternal(&handle, 1), 0.5f);
    log.Clear();
    // With two layers the valid indices are 0 and 1, so 2 is the first one past the end. The call
    // logs one warning and returns 0 instead of raising an exception.
    EXPECT_EQ(acp::INTERNAL_CALL_GetLayerWeightInternal(&handle, 2), 0.0f);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Invalid Layer Index '2'"});
    log.Clear();
    EXPECT_EQ(ScriptingStringToString(acp::INTERNAL_CALL_GetLayerNameInternal(&handle, 2)), "");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Invalid Layer Index '2'"});
}

TEST_F(AnimationBindings, AMissingParameterIsReportedByNameOrByHashAndReadsZero)
{
    const PlayableHandle handle = NewWalker();
    // The getters return float, int or bool, so each one is wrapped to return float. One
    // comparison with 0 then covers all cases, with false counting as 0.
    struct Case
    {
        const char* what;
        std::function<float()> call;
        const char* warning;
    };
    // A parameter looked up by name is quoted by name, and one looked up by hash is shown as a
    // signed number, such as 'Hash -7'. An existing parameter of another type gets the second
    // message form. It reads 0 as well and isn't converted.
    const Case cases[] = {
        {"float by name", [&] { return acp::INTERNAL_CALL_GetFloatString(&handle, String("x")); }, "Parameter 'x' does not exist."},
        {"float by hash", [&] { return acp::INTERNAL_CALL_GetFloatID(&handle, 5); }, "Parameter 'Hash 5' does not exist."},
        {"integer by hash", [&] { return float(acp::INTERNAL_CALL_GetIntegerID(&handle, -7)); }, "Parameter 'Hash -7' does not exist."},
        {"bool of a float", [&] { return float(acp::INTERNAL_CALL_GetBoolString(&handle, String("Speed"))); },
         "Parameter type 'Speed' does not match."},
        {"integer of a float", [&] { return float(acp::INTERNAL_CALL_GetIntegerString(&handle, String("Speed"))); },
         "Parameter type 'Speed' does not match."},
        {"curve of a missing one", [&] { return float(acp::INTERNAL_CALL_IsParameterControlledByCurveString(&handle, String("x"))); },
         "Parameter 'x' does not exist."},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so a warning left from the previous one can't stand in for the
        // expected one.
        log.Clear();
        EXPECT_EQ(c.call(), 0.0f) << c.what;
        EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning}) << c.what;
    }
}

// Writes through one form of the call and reads through the other, by name and by hash, to show
// that both reach the same parameter. The values differ from the defaults checked in the next
// test: Lives goes from 3 to 7 and Grounded from true to false, so a setter that did nothing would
// be noticed.
TEST_F(AnimationBindings, ParametersWrittenByNameReadBackByHashWithoutAWarning)
{
    const PlayableHandle handle = NewWalker();
    log.Clear();
    acp::INTERNAL_CALL_SetFloatString(&handle, String("Speed"), 2.5f);
    EXPECT_EQ(acp::INTERNAL_CALL_GetFloatID(&handle, acp::StringToHash(String("Speed"))), 2.5f);
    acp::INTERNAL_CALL_SetIntegerID(&handle, acp::StringToHash(String("Lives")), 7);
    EXPECT_EQ(acp::INTERNAL_CALL_GetIntegerString(&handle, String("Lives")), 7);
    acp::INTERNAL_CALL_SetBoolString(&handle, String("Grounded"), false);
    EXPECT_FALSE(acp::INTERNAL_CALL_GetBoolString(&handle, String("Grounded")));
    acp::INTERNAL_CALL_SetTriggerString(&handle, String("Jump"));
    // A trigger can be read through the bool getters without a type warning. It reads true once
    // set and false after the reset.
    EXPECT_TRUE(acp::INTERNAL_CALL_GetBoolString(&handle, String("Jump")));
    acp::INTERNAL_CALL_ResetTriggerID(&handle, acp::StringToHash(String("Jump")));
    EXPECT_FALSE(acp::INTERNAL_CALL_GetBoolID(&handle, acp::StringToHash(String("Jump"))));
    EXPECT_FALSE(acp::INTERNAL_CALL_IsParameterControlledByCurveString(&handle, String("Speed")));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AnimationBindings, TheParametersArrayHoldsANewRecordPerParameter)
{
    const PlayableHandle handle = NewWalker();
    // The count and the array length are asserted before the elements are read, so a short array
    // ends the test instead of being indexed past its end.
    ASSERT_EQ(acp::INTERNAL_CALL_GetParameterCountInternal(&handle), 4);
    ScriptingArrayPtr array = acp::INTERNAL_CALL_GetParametersArrayInternal(&handle);
    ASSERT_EQ(ScriptingArrayLength(array), 4u);
    ScriptingClassPtr klass = GetAnimationModuleScriptingClasses().animatorControllerParameter;
    // Computes a field's address from the start of the object and the offset found by name. The
    // reads below so don't depend on how the record's fields are laid out, but each must cast to
    // the type the field was declared with.
    auto field = [&](ScriptingObjectPtr object, const char* name) {
        return reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(ScriptingClassGetField(klass, name));
    };
    ScriptingObjectPtr lives = *ScriptingArrayGetReference(array, 1);
    ScriptingObjectPtr grounded = *ScriptingArrayGetReference(array, 2);
    ASSERT_NE(lives, nullptr);
    // Two elements must be two objects. One record filled again for each parameter would pass the
    // length check and fail here.
    EXPECT_NE(lives, grounded);
    EXPECT_EQ(ScriptingStringToString(*reinterpret_cast<ScriptingStringPtr*>(field(lives, "name"))), "Lives");
    // An integer parameter has type code 3. That its default is 3 too is chance, and the two
    // values are read from different fields.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(field(lives, "type")), 3);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(field(lives, "defaultInt")), 3);
    EXPECT_EQ(*reinterpret_cast<bool*>(field(grounded, "defaultBool")), true);
    EXPECT_EQ(*reinterpret_cast<float*>(field(*ScriptingArrayGetReference(array, 0), "defaultFloat")), 0.5f);
}

TEST_F(AnimationBindings, TheClipInfoListReusesALongEnoughArrayAndReplacesAShortOne)
{
    const PlayableHandle handle = NewWalker();
    // The state machines are stepped once, so layer 0 is playing Idle and has exactly one clip to
    // report.
    ControllerOf(handle).EvaluateStateMachines(0.1f);
    ScriptingClassPtr klass = GetAnimationModuleScriptingClasses().animatorClipInfo;
    ASSERT_EQ(acp::INTERNAL_CALL_GetAnimatorClipInfoCountInternal(&handle, 0, true), 1);

    // The list has room for four items and needs one, so the call must fill the array it already
    // has. The array pointer and the version are noted beforehand to prove this.
    VurdelList* roomy = vurdel::NewList(klass, 4);
    VurdelArray* items = roomy->items;
    const int32_t version = roomy->version;
    acp::INTERNAL_CALL_GetAnimatorClipInfoInternal(&handle, 0, true, roomy);
    EXPECT_EQ(roomy->items, items);
    EXPECT_EQ(roomy->size, 1);
    // Filling the list raises its version by one, as a change made by managed code would. Managed
    // enumerators compare this number to notice that a list changed under them.
    EXPECT_EQ(roomy->version, version + 1);
    AnimatorClipInfo info;
    // The array stores the structs inline as raw bytes, so one is copied out with memcpy instead
    // of being read through a cast pointer.
    std::memcpy(&info, ScriptingArrayElementAddress(roomy->items, 0, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.clipInstanceID, objects[0]->GetInstanceID()); // Idle
    EXPECT_EQ(info.weight, 1.0f);

    // This list is made without room, so its array must be replaced. The new array has length 1,
    // exactly the number of clips.
    VurdelList* bare = vurdel::NewList(klass);
    acp::INTERNAL_CALL_GetAnimatorClipInfoInternal(&handle, 0, true, bare);
    EXPECT_EQ(ScriptingArrayLength(bare->items), 1u);
    EXPECT_EQ(bare->size, 1);

    ScriptingArrayPtr array = acp::INTERNAL_CALL_GetCurrentAnimatorClipInfoInternal(&handle, 0);
    ASSERT_EQ(ScriptingArrayLength(array), 1u);
    // The array form of the call must give the same bytes as the list form. The line after it
    // expects an empty array for the next state, because no transition is running.
    EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(array, 0, sizeof(info)), &info, sizeof(info)), 0);
    EXPECT_EQ(ScriptingArrayLength(acp::INTERNAL_CALL_GetNextAnimatorClipInfoInternal(&handle, 0)), 0u);
}

TEST_F(AnimationBindings, StateQueriesAnswerZerosForABadLayerAndTheStateForAGoodOne)
{
    const PlayableHandle handle = NewWalker();
    ControllerOf(handle).EvaluateStateMachines(0.1f);
    const AnimatorStateInfo current = acp::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(&handle, 0);
    int32_t fullPathHash = 0;
    // The full path hash sits 8 bytes into the struct, and the short name hash, used by a later
    // test, at its start. The fields are copied out of the byte array because the struct isn't
    // accessed by field name here.
    std::memcpy(&fullPathHash, current.bytes + 8, sizeof(fullPathHash));
    EXPECT_EQ(fullPathHash, static_cast<int32_t>(controllerbuilder::NameID("Base Layer.Idle")));
    EXPECT_TRUE(acp::INTERNAL_CALL_HasStateInternal(&handle, 0, acp::StringToHash(String("Idle"))));
    EXPECT_FALSE(acp::INTERNAL_CALL_IsInTransitionInternal(&handle, 0));

    // Layer 9 doesn't exist in a two-layer controller. The structs come back with each byte zero,
    // so a script sees neutral values and no leftover memory.
    const AnimatorStateInfo bad = acp::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(&handle, 9);
    const AnimatorTransitionInfo badTransition = acp::INTERNAL_CALL_GetAnimatorTransitionInfoInternal(&handle, 9);
    // Both comparisons read from this buffer. It is sized for the state struct, so the transition
    // struct must not be larger than that.
    const uint8_t zeros[sizeof(AnimatorStateInfo)] = {};
    EXPECT_EQ(std::memcmp(&bad, zeros, sizeof(bad)), 0);
    EXPECT_EQ(std::memcmp(&badTransition, zeros, sizeof(badTransition)), 0);
}

// Runs the four ways of asking for a state on a fresh walker and looks at where the state turns
// up. A request without a duration makes Move the current state at the next step. One with a
// duration makes it the next state, with a transition in progress.
TEST_F(AnimationBindings, PlayAndCrossFadeRequestTheStateOnTheLayerAtTheirTimes)
{
    struct Case
    {
        const char* what;
        std::function<void(const PlayableHandle*, int32_t)> call;
        float duration;
        float time;
        bool fixedTime;
    };
    const Case cases[] = {
        {"Play", [](const PlayableHandle* h, int32_t s) { acp::INTERNAL_CALL_PlayInternal(h, s, 0, 0.25f); }, 0.0f, 0.25f, false},
        {"PlayInFixedTime", [](const PlayableHandle* h, int32_t s) { acp::INTERNAL_CALL_PlayInFixedTimeInternal(h, s, 0, 0.5f); }, 0.0f, 0.5f, true},
        {"CrossFade", [](const PlayableHandle* h, int32_t s) { acp::INTERNAL_CALL_CrossFadeInternal(h, s, 0.3f, 0, 0.1f); }, 0.3f, 0.1f, false},
        {"CrossFadeInFixedTime", [](const PlayableHandle* h, int32_t s) { acp::INTERNAL_CALL_CrossFadeInFixedTimeInternal(h, s, 0.4f, 0, 0.0f); },
         0.4f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own walker, since a cross fade left running by one case would change
        // what the next one finds.
        const PlayableHandle handle = NewWalker();
        ControllerOf(handle).EvaluateStateMachines(0.1f);
        c.call(&handle, acp::StringToHash(String("Move")));
        // The request is made between two evaluations, and its effect is read after the second.
        // The step of 0.01 is small beside the durations 0.3 and 0.4, and the transition is
        // expected to be still running.
        ControllerOf(handle).EvaluateStateMachines(0.01f);
        // Duration 0 looks at the current state and a longer one at the next state. With 0.3, for
        // example, Idle is still current and Move must be found as next.
        const AnimatorStateInfo next = c.duration > 0 ? acp::INTERNAL_CALL_GetNextAnimatorStateInfoInternal(&handle, 0)
                                                      : acp::INTERNAL_CALL_GetCurrentAnimatorStateInfoInternal(&handle, 0);
        int32_t nameHash = 0;
        std::memcpy(&nameHash, next.bytes, sizeof(nameHash));
        EXPECT_EQ(nameHash, acp::StringToHash(String("Move"))) << c.what;
        EXPECT_EQ(acp::INTERNAL_CALL_IsInTransitionInternal(&handle, 0), c.duration > 0) << c.what;
    }
}

// Creation and the check of the input count are separate steps, and the exception comes from the
// second. The caller so ends up with both an exception and a live mixer with no inputs, which
// stays in the graph.
TEST_F(AnimationBindings, AMixerWithANegativeInputCountRaisesAfterItsHandleIsWritten)
{
    PlayableHandle handle{nullptr, 0};
    const CaughtScriptingException caught =
        CatchScriptingException([&] { AnimationMixerPlayableBindings::INTERNAL_CALL_CreateHandleInternal(&graphHandle, -1, true, &handle); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "Playable Input Count cannot be a negative number.");
    // Asserted because the lines after it dereference the object. The handle started out null, so
    // a non-null object must have been written by the call that raised.
    ASSERT_NE(handle.GetObject(), nullptr);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_NE(dynamic_cast<AnimationMixerPlayable*>(handle.GetObject()), nullptr);
    EXPECT_EQ(handle.GetObject()->GetInputCount(), 0);
}

TEST_F(AnimationBindings, TheOffsetKeepsItsRotationAsSetAndReadsItNormalised)
{
    const Vector3f position(1, 2, 3);
    const Quaternionf start(0, 0, 0, 2);
    PlayableHandle handle;
    ASSERT_TRUE(AnimationOffsetPlayableBindings::INTERNAL_CALL_CreateHandleInternal(&graphHandle, &position, &start, &handle));
    struct Case
    {
        Quaternionf set;
        Quaternionf read;
    };
    // Each pair is the rotation written and the one read back. (0, 3, 0, 4) has length 5 and reads
    // as (0, 0.6, 0, 0.8). A zero rotation can't be divided by its length and reads as the
    // identity. So does 1e-16, whose squared length of 1e-32 is too small to use.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 0, 2}, {0, 0, 0, 1}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{1e-16f, 0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        AnimationOffsetPlayableBindings::INTERNAL_CALL_SetRotationInternal(&handle, &c.set);
        // Filled with nines so that a getter that leaves a component unwritten can't pass by luck.
        Quaternionf read(9, 9, 9, 9);
        AnimationOffsetPlayableBindings::INTERNAL_CALL_GetRotationInternal(&handle, &read);
        EXPECT_FLOAT_EQ(read.x, c.read.x);
        EXPECT_FLOAT_EQ(read.y, c.read.y);
        EXPECT_FLOAT_EQ(read.z, c.read.z);
        EXPECT_FLOAT_EQ(read.w, c.read.w);
    }
    Vector3f readPosition;
    AnimationOffsetPlayableBindings::INTERNAL_CALL_GetPositionInternal(&handle, &readPosition);
    EXPECT_EQ(readPosition, position);
    // The position has no such rule: it reads back exactly as given, both from creation and from
    // the setter.
    const Vector3f moved(4, 5, 6);
    AnimationOffsetPlayableBindings::INTERNAL_CALL_SetPositionInternal(&handle, &moved);
    AnimationOffsetPlayableBindings::INTERNAL_CALL_GetPositionInternal(&handle, &readPosition);
    EXPECT_EQ(readPosition, moved);
}

TEST_F(AnimationBindings, ClipPlayablesStartWithFootIKAndTheStartOffsetKept)
{
    PlayableHandle handle;
    // A null clip is accepted and gives a working playable. Its flags can be read and set, and the
    // clip getter answers null.
    ASSERT_TRUE(AnimationClipPlayableBindings::INTERNAL_CALL_CreateHandleInternal(&graphHandle, nullptr, &handle));
    EXPECT_TRUE(AnimationClipPlayableBindings::INTERNAL_CALL_GetApplyFootIKInternal(&handle));
    EXPECT_FALSE(AnimationClipPlayableBindings::INTERNAL_CALL_GetRemoveStartOffsetInternal(&handle));
    AnimationClipPlayableBindings::INTERNAL_CALL_SetApplyFootIKInternal(&handle, false);
    AnimationClipPlayableBindings::INTERNAL_CALL_SetRemoveStartOffsetInternal(&handle, true);
    EXPECT_FALSE(AnimationClipPlayableBindings::INTERNAL_CALL_GetApplyFootIKInternal(&handle));
    EXPECT_TRUE(AnimationClipPlayableBindings::INTERNAL_CALL_GetRemoveStartOffsetInternal(&handle));
    EXPECT_EQ(AnimationClipPlayableBindings::INTERNAL_CALL_GetAnimationClipInternal(&handle), nullptr);
    EXPECT_EQ(graph->GetPlayableCount(), 1);
}

TEST_F(AnimationBindings, LayerMixerFlagsFollowTheInputCount)
{
    PlayableHandle handle;
    ASSERT_TRUE(AnimationLayerMixerPlayableBindings::INTERNAL_CALL_CreateHandleInternal(&graphHandle, &handle));
    // The mixer is created without an input count, so the inputs are added here. They decide which
    // layer indices exist: with two inputs, 0 and 1.
    handle.GetObject()->SetInputCount(2);
    AnimationLayerMixerPlayableBindings::INTERNAL_CALL_SetLayerAdditiveInternal(&handle, 1, true);
    AnimationLayerMixerPlayableBindings::INTERNAL_CALL_SetLayerAdditiveInternal(&handle, 2, true); // past the layers: ignored
    EXPECT_FALSE(AnimationLayerMixerPlayableBindings::INTERNAL_CALL_IsLayerAdditiveInternal(&handle, 0));
    EXPECT_TRUE(AnimationLayerMixerPlayableBindings::INTERNAL_CALL_IsLayerAdditiveInternal(&handle, 1));
    EXPECT_FALSE(AnimationLayerMixerPlayableBindings::INTERNAL_CALL_IsLayerAdditiveInternal(&handle, 2));
    // This is what -1 becomes as an unsigned index. It is past the end like 2 is, so the query
    // answers false.
    EXPECT_FALSE(AnimationLayerMixerPlayableBindings::INTERNAL_CALL_IsLayerAdditiveInternal(&handle, 0xFFFFFFFFu));
    EXPECT_EQ(CatchScriptingException([&] {
                  AnimationLayerMixerPlayableBindings::INTERNAL_CALL_SetLayerMaskFromAvatarMaskInternal(&handle, 0, nullptr);
              }).className,
              "System.NullReferenceException");
}

TEST_F(AnimationBindings, TheAnimationOutputIsNamedByTheCRCAndBecomesTheFirstOutput)
{
    // Another output is made first so that position 0 means something. Were the new output simply
    // appended, it would be at index 1.
    graph->CreateOutput<ScriptPlayableOutput>("before");
    PlayableOutputHandle handle;
    ASSERT_TRUE(AnimationPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAnimationOutput(&graphHandle, String("Anim"), &handle));
    ASSERT_EQ(graph->GetOutputCount(), 2);
    EXPECT_EQ(graph->GetOutput(0), handle.GetObject());
    EXPECT_EQ(handle.GetObject()->GetNameHash(), controllerbuilder::NameID("Anim"));
    EXPECT_NE(dynamic_cast<AnimationPlayableOutput*>(handle.GetObject()), nullptr);
    EXPECT_EQ(AnimationPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(&handle), nullptr);
    // A default output handle raises the invalid operation, unlike a default playable handle,
    // which raises the argument exception.
    const PlayableOutputHandle defaultHandle{nullptr, 0};
    EXPECT_EQ(CatchScriptingException([&] { AnimationPlayableOutputBindings::INTERNAL_CALL_InternalGetTarget(&defaultHandle); }).className,
              "System.InvalidOperationException");
}
}

namespace
{
// Adds an Animator component running the walker and the managed object through which scripts would
// call it. The bodies under test receive that object and have to find the native animator from it,
// so the tests change something on the managed side and read it back on the native one.
class AnimatorCalls : public AnimationBindings
{
protected:
    // An animator running the two-layer walker, and a managed object bound to it.
    Animator& MakeWalkerAnimator()
    {
        AnimationClip& idle = NewClip("Idle");
        AnimationClip& run = NewClip("Run");
        AnimatorController& controller = BuildController(TwoLayerDescription({idle.GetInstanceID(), run.GetInstanceID()}));
        GameObject& gameObject = MakeGameObject("Walker");
        Animator& animator = *static_cast<Animator*>(AddComponent(gameObject, &NativeType::Animator));
        // The controller is passed by instance ID, not by pointer. It is set before the awake
        // call, so the animator already has it when it wakes.
        animator.SetController(controller.GetInstanceID());
        animator.AwakeAfterLoad(0);
        managed = NewHolder();
        // This link is what makes the managed object usable. Without it a call ends in the null
        // reference exception, as a later test shows.
        ScriptingObjectSetCachedPtr(managed, &animator);
        return animator;
    }
    // Returns null when the animator has no playable or one of another kind, so callers check the
    // result before using it.
    static AnimatorControllerPlayable* ControllerPlayableOf(Animator& animator)
    {
        return dynamic_cast<AnimatorControllerPlayable*>(animator.GetControllerPlayable());
    }

    // Null until MakeWalkerAnimator has run. Tests that call the bodies for a bound animator must
    // call that first.
    ScriptingObjectPtr managed = nullptr;
};

TEST_F(AnimatorCalls, SpeedAndTriggersReachTheAnimatorsControllerPlayable)
{
    Animator& animator = MakeWalkerAnimator();
    ASSERT_TRUE(AnimatorBindings::get_hasBoundPlayables(managed));
    AnimatorBindings::set_speed(managed, 2.0f);
    EXPECT_EQ(animator.GetSpeed(), 2.0f);
    AnimatorControllerPlayable* playable = ControllerPlayableOf(animator);
    ASSERT_NE(playable, nullptr);
    const uint32_t jump = controllerbuilder::NameID("Jump");
    bool value = false;
    log.Clear();
    AnimatorBindings::SetTriggerString(managed, String("Jump"));
    // The value is an out parameter, so the status is asserted first. Otherwise a failed lookup
    // could leave the old value to be tested.
    ASSERT_EQ(playable->GetBool(jump, value), kParameterSucceeded);
    EXPECT_TRUE(value);
    AnimatorBindings::ResetTriggerString(managed, String("Jump"));
    ASSERT_EQ(playable->GetBool(jump, value), kParameterSucceeded);
    EXPECT_FALSE(value);
    EXPECT_TRUE(Warnings().empty());
    // Done after the check for an empty log, because a trigger that doesn't exist is meant to add
    // a warning.
    AnimatorBindings::SetTriggerString(managed, String("Fly"));
    EXPECT_EQ(log.CountContaining("Parameter 'Fly' does not exist."), 1u);
}

TEST_F(AnimatorCalls, ANullOrUnboundAnimatorRaisesTheEmptyNullReference)
{
    // A managed object with no native pointer set. It must behave just like a null reference, so
    // both run through the same four calls.
    ScriptingObjectPtr unbound = NewHolder();
    for (ScriptingObjectPtr self : {ScriptingObjectPtr(nullptr), unbound})
    {
        const std::function<void()> calls[] = {
            [&] { AnimatorBindings::set_speed(self, 1.0f); },
            [&] { AnimatorBindings::get_hasBoundPlayables(self); },
            [&] { AnimatorBindings::SetTriggerString(self, String("Jump")); },
            [&] { AnimatorBindings::ResetTriggerString(self, String("Jump")); },
        };
        for (const std::function<void()>& call : calls)
        {
            const CaughtScriptingException caught = CatchScriptingException(call);
            EXPECT_EQ(caught.className, "System.NullReferenceException");
            EXPECT_EQ(caught.message, "");
        }
    }
}

TEST_F(AnimatorCalls, AnAnimationOutputTargetsTheAnimatorGivenAndLeavesItForNone)
{
    Animator& animator = MakeWalkerAnimator();
    PlayableOutputHandle handle;
    ASSERT_TRUE(AnimationPlayableGraphExtensionsBindings::INTERNAL_CALL_InternalCreateAnimationOutput(&graphHandle, String("Extra"), &handle));
    auto* output = static_cast<AnimationPlayableOutput*>(handle.GetObject());
    AnimationPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(&handle, managed);
    EXPECT_EQ(output->GetTarget(), &animator);
    // Null is a valid target here and removes the animator from the output. It isn't an error,
    // although null as the animator itself raises in the test above.
    AnimationPlayableOutputBindings::INTERNAL_CALL_InternalSetTarget(&handle, nullptr);
    EXPECT_EQ(output->GetTarget(), nullptr);
}
}
