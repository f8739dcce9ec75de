/*
 * Checks how a controller deals with its clips, its users and a loaded constant that holds bad
 * values. The fixture builds controllers from a description, and listener objects join a
 * controller's users to count the change messages it sends. The refusal tests build a controller,
 * edit its constant, write it out, read the bytes into a fresh controller and call AwakeAfterLoad,
 * which is where the check runs. A refused constant must leave the constant and the clip bindings
 * null and log one error that names the field; a few unusual but accepted values take the same
 * path and must survive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using namespace gaitrix;

// A user of controllers: counts the change messages it receives.
class ControllerListener : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(ControllerListener, NamedObject)

public:
    // The list takes this listener as its owner. NewUser hands the list, not the object, to
    // AddUser, so this is the link by which the controller's message finds its way back to the
    // listener.
    explicit ControllerListener(MemoryLabel label) : NamedObject(label), controllers(this) {}
    ReferenceList controllers;
    int modified = 0;
};

void RegisterControllerListener()
{
    // The callback is tied to the listener's type and to this one message, so modified counts
    // nothing else. The cast relies on that registration, since the receiver arrives as a plain
    // Object.
    GetMessageHandler().RegisterMessageCallback(
        &ControllerListener::s_TypeRecord, kDidModifyAnimatorController,
        [](Object* receiver, int, MessageData&) { ++static_cast<ControllerListener*>(receiver)->modified; }, nullptr);
}
} // namespace

KESTU_REGISTER_TEST_CLASS(ControllerListener, kFirstTestClassID + 9220, false, &RegisterControllerListener);

namespace
{
GenericBinding FloatBinding(uint32_t attribute)
{
    // Bindings made here differ only in their attribute, so a test can tell by that number which
    // clip a float binding came from: 11 for Idle and 22 for Run.
    GenericBinding binding;
    binding.attribute = attribute;
    binding.typeID = NativeType::Renderer.classID;
    return binding;
}

// A damage to a loaded constant that the check after loading must refuse.
struct Damage
{
    // Used only as the message of a failed expectation, to tell which row of a table broke.
    const char* name;
    const char* field; // the field the refusal names
    std::function<void(AnimatorController&)> apply;
};

class AnimatorControllerTest : public ControllerObjectsTest
{
protected:
    // Built from the description, damaged, written and read back: the
    // constant is refused after loading with one error naming the field.
    void ExpectRefusedAfterLoading(const controllerbuilder::Controller& description, const Damage& damage)
    {
        AnimatorController& built = BuildController(description);
        ASSERT_NE(built.GetControllerConstant(), nullptr) << damage.name;
        // The edit comes after the build and before the write, so the bytes carry the bad value
        // and the reading controller meets it as stored data.
        damage.apply(built);
        const std::vector<uint8_t> bytes = WriteObject(built);

        AnimatorController& loaded = NewController();
        ReadObject<StreamReadTransfer>(loaded, bytes);
        // The capture opens after the read and just before AwakeAfterLoad, so the single error
        // counted below must come from the check after loading and not from reading the bytes.
        CapturedLog log;
        loaded.AwakeAfterLoad(0);
        EXPECT_EQ(loaded.GetControllerConstant(), nullptr) << damage.name;
        EXPECT_EQ(loaded.GetClipSetBindings(), nullptr) << damage.name;
        // The searched text stops right after the field name, so whatever the message adds behind
        // it does not matter. The count of exactly one also rejects a check that reports the same
        // damage twice.
        EXPECT_EQ(log.CountContaining(std::string("The controller constant of 'Walker' is damaged (") + damage.field), 1u) << damage.name;
    }

    AnimatorController& BuildWalker()
    {
        // The clips are kept in members so that a test can later delete one of them. Each gets one
        // float binding with its own attribute, and their order here makes Idle clip 0 and Run
        // clip 1.
        idle = &NewClip("Idle");
        run = &NewClip("Run");
        AddMuscleClip(*idle, {FloatBinding(11)}, 0, {1.0f});
        AddMuscleClip(*run, {FloatBinding(22)}, 0, {2.0f});
        return BuildController(TwoLayerDescription({idle->GetInstanceID(), run->GetInstanceID()}));
    }
    ControllerListener& NewUser(AnimatorController& controller)
    {
        ControllerListener* user = NewTestObject<ControllerListener>(kMemAnimation);
        // The new user joins the fixture's object list before it is added to the controller. A
        // test that destroys such an object itself must first take it out of that list, as the
        // clip test does.
        objects.push_back(user);
        controller.AddUser(user->controllers);
        return *user;
    }
    // Both stay null until BuildWalker or the test itself assigns them.
    AnimationClip* idle = nullptr;
    AnimationClip* run = nullptr;
};

TEST_F(AnimatorControllerTest, DeletingOneOfItsClipsTellsEveryUser)
{
    AnimatorController& controller = BuildWalker();
    ControllerListener& first = NewUser(controller);
    ControllerListener& second = NewUser(controller);
    ASSERT_EQ(controller.GetDependencies().size(), 2u);
    // The pointer leaves the fixture's list before the clip is destroyed, because the list would
    // otherwise keep a pointer to a dead object.
    std::erase(objects, static_cast<Object*>(run));
    Object::DestroyObjectImmediately(run);
    // One deletion must give each user exactly one message, and the dependencies drop from two to
    // one because only Idle is left.
    EXPECT_EQ(first.modified, 1);
    EXPECT_EQ(second.modified, 1);
    EXPECT_EQ(controller.GetDependencies().size(), 1u);
}

TEST_F(AnimatorControllerTest, AMissingClipLeavesTheBindingsOfTheOthers)
{
    idle = &NewClip("Idle");
    AddMuscleClip(*idle, {FloatBinding(11)}, 0, {1.0f});
    // No clip is created for the first ID, so clip slot 0 resolves to nothing while Idle sits in
    // slot 1. The bindings must still be built, with the single attribute 11, and only the clip
    // that exists counts as a dependency.
    controllerbuilder::Controller description = TwoLayerDescription({123456789, idle->GetInstanceID()});
    AnimatorController& controller = BuildController(description);
    ASSERT_NE(controller.GetClipSetBindings(), nullptr);
    ASSERT_EQ(controller.GetClipSetBindings()->floatBindingCount, 1u);
    EXPECT_EQ(controller.GetClipSetBindings()->floatBindings[0].attribute, 11u);
    EXPECT_EQ(controller.GetDependencies().size(), 1u);
}

TEST_F(AnimatorControllerTest, StringFromIDAnswersTheNameOrNothing)
{
    AnimatorController& controller = BuildWalker();
    EXPECT_STREQ(controller.StringFromID(controllerbuilder::NameID("Upper")), "Upper");
    EXPECT_STREQ(controller.StringFromID(controllerbuilder::NameID("Speed")), "Speed");
    // An unknown ID gives an empty string and not a null pointer; EXPECT_STREQ would fail on null
    // here.
    EXPECT_STREQ(controller.StringFromID(0x12345678u), "");
}

TEST_F(AnimatorControllerTest, CleanupTellsTheUsersAndForgetsEverything)
{
    AnimatorController& controller = BuildWalker();
    // The user has to be added before the cleanup, since the cleanup sends its message to the
    // users and then leaves that list empty.
    ControllerListener& user = NewUser(controller);
    controller.MainThreadCleanup();
    EXPECT_EQ(user.modified, 1);
    EXPECT_EQ(controller.GetControllerConstant(), nullptr);
    EXPECT_EQ(controller.GetClipSetBindings(), nullptr);
    EXPECT_TRUE(controller.GetAnimationClips().empty());
    EXPECT_TRUE(controller.GetUsers().empty());
    EXPECT_TRUE(controller.GetDependencies().empty());
}


// These three give the tests write access to the constant inside a controller. They dereference
// without a check, so the controller must hold a constant, which ExpectRefusedAfterLoading asserts
// before it applies an edit. Machine and State always go through state machine 0.
ControllerConstant& Constant(AnimatorController& controller) { return *controller.m_Controller; }
StateMachineConstant& Machine(AnimatorController& controller) { return *Constant(controller).m_StateMachineArray[0]; }
StateConstant& State(AnimatorController& controller, uint32_t index) { return *Machine(controller).m_StateConstantArray[index]; }

TEST_F(AnimatorControllerTest, AConstantWithAnIndexOutsideItsTableIsRefusedAfterLoading)
{
    // Most rows use the first value past the end of a table: with two states, two clips and two
    // behaviours, index 2 is refused. Blend tree index -2 is refused although -1 is the stored
    // mark for a state that plays nothing in a motion set. The row with a child before its parent
    // makes node 0 its own child, so a child's index must be greater than its parent's.
    const Damage damages[] = {
        {"a layer's state machine", "m_StateMachineIndex", [](AnimatorController& c) { Constant(c).m_LayerArray[1]->m_StateMachineIndex = 1; }},
        {"a layer without state machine", "m_StateMachineIndex", [](AnimatorController& c) { Constant(c).m_LayerArray[0]->m_StateMachineIndex = kNoStateMachine; }},
        {"a layer's motion set", "m_StateMachineMotionSetIndex", [](AnimatorController& c) { Constant(c).m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; }},
        {"a motion-set count past the layers", "m_MotionSetCount", [](AnimatorController& c) { Machine(c).m_MotionSetCount = 3; }},
        {"the default state", "m_DefaultState", [](AnimatorController& c) { Machine(c).m_DefaultState = 2; }},
        {"a transition's destination", "m_DestinationState", [](AnimatorController& c) { State(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 2; }},
        {"a selector destination", "m_DestinationState", [](AnimatorController& c) { State(c, 0).m_TransitionConstantArray[0]->m_DestinationState = kSelectorDestination; }},
        {"an any-state destination", "m_DestinationState", [](AnimatorController& c) { Machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 9; }},
        {"a motion set's blend tree", "m_BlendTreeConstantIndexArray", [](AnimatorController& c) { State(c, 0).m_BlendTreeConstantIndexArray[1] = 1; }},
        {"a negative blend tree", "m_BlendTreeConstantIndexArray", [](AnimatorController& c) { State(c, 0).m_BlendTreeConstantIndexArray[0] = -2; }},
        {"a leaf's clip", "m_ClipID", [](AnimatorController& c) { State(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[2]->m_ClipID = 2; }},
        {"a child before its parent", "m_ChildIndices", [](AnimatorController& c) { State(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 0; }},
        {"a child past the nodes", "m_ChildIndices", [](AnimatorController& c) { State(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 3; }},
        {"a parameter's slot", "m_Values", [](AnimatorController& c) { Constant(c).m_Values->m_ValueArray[1].m_Index = 1; }},
        {"a behaviour range", "m_StateMachineBehaviourVectorDescription", [](AnimatorController& c) {
             c.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges[0].second.m_Count = 3; }},
        {"a behaviour index", "m_StateMachineBehaviourVectorDescription", [](AnimatorController& c) { c.m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices[0] = 2; }},
    };
    for (const Damage& damage : damages)
    {
        // The description is made anew for each row, so one edit cannot reach the next. It has
        // exactly two behaviours, which is what puts a range count of 3 and a behaviour index of 2
        // out of bounds.
        controllerbuilder::Controller description = TwoLayerDescription({11, 12});
        description.behaviours = {{0, "Idle", 7001}, {0, "Move", 7002}};
        ExpectRefusedAfterLoading(description, damage);
    }
}

TEST_F(AnimatorControllerTest, AConstantWithANonFiniteOrNegativeTimeOrSpeedIsRefusedAfterLoading)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The explicit reference return type matters: with a deduced one the lambda would return a
    // copy, and the edits below would change that copy and leave the constant as it was.
    auto transition = [](AnimatorController& c) -> TransitionConstant& { return *State(c, 0).m_TransitionConstantArray[0]; };
    auto leaf = [](AnimatorController& c) -> BlendTreeNodeConstant& { return *State(c, 1).m_BlendTreeConstantArray[0]->m_NodeArray[2]; };
    // Both infinities and NaN are covered, the exit time with negative infinity. Durations must
    // also not be negative, for transitions and leaves alike, whereas speeds and offsets may be,
    // as the second table shows.
    const Damage damages[] = {
        {"a NaN transition duration", "m_TransitionDuration", [&](AnimatorController& c) { transition(c).m_TransitionDuration = nan; }},
        {"a negative transition duration", "m_TransitionDuration", [&](AnimatorController& c) { transition(c).m_TransitionDuration = -0.5f; }},
        {"an infinite transition duration", "m_TransitionDuration", [&](AnimatorController& c) { transition(c).m_TransitionDuration = inf; }},
        {"an any-state duration", "m_TransitionDuration",
         [&](AnimatorController& c) { Machine(c).m_AnyStateTransitionConstantArray[0]->m_TransitionDuration = nan; }},
        {"a NaN transition offset", "m_TransitionOffset", [&](AnimatorController& c) { transition(c).m_TransitionOffset = nan; }},
        {"an infinite exit time", "m_ExitTime", [&](AnimatorController& c) { transition(c).m_ExitTime = -inf; }},
        {"an infinite state speed", "m_Speed", [](AnimatorController& c) { State(c, 0).m_Speed = inf; }},
        {"a NaN state speed", "m_Speed", [](AnimatorController& c) { State(c, 1).m_Speed = nan; }},
        {"a NaN cycle offset", "m_CycleOffset", [](AnimatorController& c) { State(c, 0).m_CycleOffset = nan; }},
        {"a NaN condition threshold", "m_EventThreshold",
         [](AnimatorController& c) { State(c, 1).m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventThreshold = nan; }},
        {"a NaN layer weight", "m_DefaultWeight", [](AnimatorController& c) { Constant(c).m_LayerArray[1]->m_DefaultWeight = nan; }},
        {"a NaN leaf duration", "m_Duration", [&](AnimatorController& c) { leaf(c).m_Duration = nan; }},
        {"a negative leaf duration", "m_Duration", [&](AnimatorController& c) { leaf(c).m_Duration = -1.0f; }},
    };
    for (const Damage& damage : damages)
        ExpectRefusedAfterLoading(TwoLayerDescription({11, 12}), damage);

    // Large, zero and negative values that the evaluation handles stay.
    const Damage kept[] = {
        {"a zero duration", "", [&](AnimatorController& c) { transition(c).m_TransitionDuration = 0.0f; }},
        {"a huge speed", "", [](AnimatorController& c) { State(c, 0).m_Speed = 1e30f; }},
        {"a backward speed", "", [](AnimatorController& c) { State(c, 0).m_Speed = -2.0f; }},
        {"a negative offset", "", [&](AnimatorController& c) { transition(c).m_TransitionOffset = -0.25f; }},
    };
    for (const Damage& edit : kept)
    {
        // The same build, edit, write and read as in the refusal helper, but here the constant
        // must still be there after AwakeAfterLoad and no damage may be logged. This guards
        // against a check that grows too strict.
        AnimatorController& built = BuildController(TwoLayerDescription({11, 12}));
        edit.apply(built);
        AnimatorController& loaded = NewController();
        ReadObject<StreamReadTransfer>(loaded, WriteObject(built));
        CapturedLog log;
        loaded.AwakeAfterLoad(0);
        EXPECT_NE(loaded.GetControllerConstant(), nullptr) << edit.name;
        EXPECT_EQ(log.CountContaining("is damaged"), 0u) << edit.name;
    }
}
} // namespace
