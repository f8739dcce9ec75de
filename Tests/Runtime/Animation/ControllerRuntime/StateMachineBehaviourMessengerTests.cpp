/*
 * Checks how state machine messages reach script behaviours. A test script image is built whose
 * callbacks are native functions that append to one static call list, and a test sender supplies
 * the behaviours and the ranges that tie them to a state and layer. A case adds behaviours,
 * attaches their list positions to a key, sends a message and compares the recorded calls and the
 * log. The call list and the after-call hook outlive a case, so the fixture resets them, and the
 * cache slots must be registered before the scripted world is set up. The last two cases check the
 * message slots and their signature filters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/Module/StateMachineMessageSlots.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Animation/ManagedStateInfo.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/EngineImage/TestEngineImage.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// The defaulted comparison lets a case compare whole lists, so the order of calls and their
// arguments are checked together. The braced lists in the cases depend on the member order.
struct MessageCall
{
    std::string behaviour;
    std::string method;
    std::string animator;
    int32_t fullPathOrLayer; // the state info's third word, or the path ID
    int32_t value;           // the layer index of a state message
    bool hasHandle;
    bool operator==(const MessageCall&) const = default;
};

// The list is shared by all callbacks, since they are plain functions and have no fixture to write
// to.
std::vector<MessageCall>& MessageCalls()
{
    static std::vector<MessageCall> calls;
    return calls;
}

// Called at the end of each recorded callback.
void (*s_AfterCall)() = nullptr;

using StateInfo_t = ManagedStateInfo;
// Callbacks receive this struct by value, so its fields must agree with the Game.Handle struct
// declared in BuildMessageScripts.
struct Handle_t
{
    void* node;
    uint32_t version;
};


// The behaviour is recorded by its native object's name, or "?" when it has none. The handle
// counts as present only if the callback took one and its node is set. The hook runs last, so a
// call is on the list even when the hook then ends the sending.
void RecordMessage(VurdelObject* self, const char* method, VurdelObject* animator, int32_t word, int32_t value, const Handle_t* handle)
{
    const Object* native = static_cast<const Object*>(ScriptingObjectGetCachedPtr(self));
    MessageCalls().push_back({native != nullptr ? native->GetName() : "?", method, NativeNameOf(animator), word, value, handle != nullptr && handle->node != nullptr});
    if (s_AfterCall != nullptr)
        s_AfterCall();
}

void Enter3(VurdelObject* self, VurdelObject* animator, StateInfo_t info, int32_t layer) { RecordMessage(self, "OnStateEnter", animator, info.w2, layer, nullptr); }
void Enter4(VurdelObject* self, VurdelObject* animator, StateInfo_t info, int32_t layer, Handle_t handle)
{
    RecordMessage(self, "OnStateEnter", animator, info.w2, layer, &handle);
}
void EnterAndThrow(VurdelObject* self, VurdelObject* animator, StateInfo_t info, int32_t layer)
{
    // Recorded before the exception is raised, so a failing call still counts in the list.
    RecordMessage(self, "OnStateEnter", animator, info.w2, layer, nullptr);
    vurdel_raise_exception(vurdel_exception_from_name_msg(vurdel_get_corlib(), "System", "InvalidOperationException", "behaviour failed"));
}
// A machine message carries no layer to its callback, so -1 is recorded in its place.
void MachineEnter2(VurdelObject* self, VurdelObject* animator, int32_t path) { RecordMessage(self, "OnStateMachineEnter", animator, path, -1, nullptr); }
void MachineEnter3(VurdelObject* self, VurdelObject* animator, int32_t path, Handle_t handle)
{
    RecordMessage(self, "OnStateMachineEnter", animator, path, -1, &handle);
}

// These bodies do nothing because the signature case looks at parameter lists alone and never
// sends a message to them.
void Nothing3(VurdelObject*, VurdelObject*, StateInfo_t, int32_t) {}
void Nothing4(VurdelObject*, VurdelObject*, StateInfo_t, int32_t, Handle_t) {}
void NothingSwapped(VurdelObject*, int32_t, StateInfo_t, VurdelObject*) {}
void NothingAtAll(VurdelObject*) {}
void NothingMachine(VurdelObject*, VurdelObject*, int32_t) {}
void NothingMachineWrong(VurdelObject*, VurdelObject*, int32_t, int32_t) {}

struct MessageScripts
{
    ScriptingClassPtr three;
    ScriptingClassPtr four;
    ScriptingClassPtr thrower;
    ScriptingClassPtr signatures;
    ScriptingClassPtr animator;
    ScriptingClassPtr stateInfo;
    ScriptingClassPtr handle;
};

MessageScripts BuildMessageScripts()
{
    GetTestEngineImage();
    vurdel::ImageBuilder builder("Assembly - StateMessages.dll", "KestuEngine");
    DeclareManagedStateInfo(builder);
    {
        auto c = builder.Class<Handle_t>("public struct Game.Handle");
        VURDEL_FIELD("public IntPtr node", node);
        VURDEL_FIELD("public uint version", version);
    }
    // Three and Four differ in the trailing Handle parameter. Both take the animator as a plain
    // Component, which works because the fixture's slots accept a method of any signature.
    builder.Class("public class Game.Three : VurdelBehaviour")
        .Method<&Enter3>("public void OnStateEnter(Component animator, StateInfo info, int layer)")
        .Method<&MachineEnter2>("public void OnStateMachineEnter(Component animator, int path)");
    builder.Class("public class Game.Four : VurdelBehaviour")
        .Method<&Enter4>("public void OnStateEnter(Component animator, StateInfo info, int layer, Handle controller)")
        .Method<&MachineEnter3>("public void OnStateMachineEnter(Component animator, int path, Handle controller)");
    builder.Class("public class Game.Thrower : VurdelBehaviour")
        .Method<&EnterAndThrow>("public void OnStateEnter(Component animator, StateInfo info, int layer)");
    // The callbacks of each kind the cache keeps or refuses.
    builder.Class("public class Game.Animator : Component");
    // OnStateIK is absent here, which provides the case of a callback that is not defined.
    builder.Class("public class Game.Signatures : VurdelBehaviour")
        .Method<&Nothing3>("public void OnStateEnter(Animator animator, StateInfo info, int layer)")
        .Method<&Nothing4>("public void OnStateExit(Animator animator, StateInfo info, int layer, Handle controller)")
        .Method<&NothingSwapped>("public void OnStateUpdate(int layer, StateInfo info, Animator animator)")
        .Method<&NothingAtAll>("public void OnStateMove()")
        .Method<&NothingMachine>("public void OnStateMachineEnter(Animator animator, int path)")
        .Method<&NothingMachineWrong>("public void OnStateMachineExit(Animator animator, int path, int other)");
    VurdelImage* image = BuildTestImageOrAbort(builder, "the state message test image");
    AddTestScriptImage(image);
    // All members have the same type, so a class put in the wrong place would still compile; the
    // order must follow MessageScripts.
    return MessageScripts{vurdel_class_from_name(image, "Game", "Three"),      vurdel_class_from_name(image, "Game", "Four"),
                          vurdel_class_from_name(image, "Game", "Thrower"),
                          vurdel_class_from_name(image, "Game", "Signatures"), vurdel_class_from_name(image, "Game", "Animator"),
                          vurdel_class_from_name(image, "Game", "StateInfo"),  vurdel_class_from_name(image, "Game", "Handle")};
}

// The image is built and added on the first call, and later cases share the same classes.
const MessageScripts& GetMessageScripts()
{
    static const MessageScripts scripts = BuildMessageScripts();
    return scripts;
}

// Accepts whatever method the class has, which keeps the messenger cases independent of the
// signature filters.
ScriptCacheMethod KeepAnyMethod(ScriptCacheMethod method, ScriptingClassPtr, InstanceID) { return method; }

// The playable's side: behaviours and their description, and whether it
// still holds its controller.
class TestSender final : public IStateMachineBehaviourSender
{
public:
    // Reads the flag anew on each call, so a callback can withdraw the controller while a message
    // is being sent.
    bool CanSendStateMachineMessages() const override { return holdsController; }
    bool IsStateMachineBehaviourReady() const override { return true; }
    const dynamic_array<PPtr<VurdelBehaviour>>* GetStateMachineBehaviourList() const override { return &behaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const override { return &description; }

    bool holdsController = true;
    dynamic_array<PPtr<VurdelBehaviour>> behaviours;
    StateMachineBehaviourVectorDescription description;
};

// The two IDs lie far enough apart that the neighbour Attach adds after a state, 0x2001, stays
// below the machine's 0x3000.
constexpr uint32_t kState = 0x2000;
constexpr uint32_t kMachine = 0x3000;

class StateMachineBehaviourMessengerTest : public ScriptedWorldTest
{
protected:
    // The comma expression runs as the base constructor's argument, so the slots are registered
    // and the script image is loaded before the scripted world is constructed.
    StateMachineBehaviourMessengerTest() : ScriptedWorldTest((RegisterSlots(), GetMessageScripts(), kImagesLoaded)), scripts(GetMessageScripts())
    {
        MessageCalls().clear();
        s_AfterCall = nullptr;
        CreateDirectorManager();
        playable = GetDirectorManager()->CreateGraph()->CreatePlayable<Playable>();
        StateMachineBehaviourMessenger::Init(messenger, &sender);
        animator = &MakeGameObject("Animator");
        messenger.owner = animator->QueryComponent<Transform>();
        // Callbacks with a trailing handle parameter get their handle from this playable; the
        // cases expect its node to be set.
        messenger.playable = playable;
    }
    ~StateMachineBehaviourMessengerTest() override
    {
        s_AfterCall = nullptr;
        DestroyDirectorManager();
        // Covers all seven message slots and not just the two registered by the fixture, because
        // the signature case registers the rest as well.
        for (int slot = 22; slot <= 28; ++slot)
            RegisterScriptCacheSlot(slot, nullptr, nullptr);
    }
    // The caches of the classes are built with the slots named.
    static int RegisterSlots()
    {
        RegisterScriptCacheSlot(22, &KeepAnyMethod, "OnStateEnter");
        RegisterScriptCacheSlot(27, &KeepAnyMethod, "OnStateMachineEnter");
        return 0;
    }

    // The behaviour gets a game object of its own, whose name is what RecordMessage later reports.
    // Its position in the sender's list is the number to pass to Attach.
    VurdelBehaviour& Behaviour(const char* name, ScriptingClassPtr klass)
    {
        GameObject& holder = MakeGameObject(name);
        auto& behaviour = *static_cast<VurdelBehaviour*>(AddComponent(holder, &NativeType::VurdelBehaviour, klass));
        sender.behaviours.push_back(PPtr<VurdelBehaviour>(&behaviour));
        return behaviour;
    }
    // The behaviours at these list positions for the key, with the other
    // ranges around it.
    void Attach(StateKey key, std::vector<uint32_t> indices)
    {
        auto& ranges = sender.description.m_StateMachineBehaviourRanges;
        auto& all = sender.description.m_StateMachineBehaviourIndices;
        // The empty ranges for the layer below and the next state ID make sure that both parts of
        // the key have to match. Attaching kState before kMachine keeps the keys in ascending
        // order.
        ranges.push_back({StateKey{key.m_StateID, key.m_LayerIndex - 1}, StateRange{0, 0}});
        // The start is the length of the index list before the new indices are added, so this must
        // precede the loop. Attaching two indices twice gives the ranges {0, 2} and {2, 2}.
        ranges.push_back({key, StateRange{static_cast<uint32_t>(all.size()), static_cast<uint32_t>(indices.size())}});
        ranges.push_back({StateKey{key.m_StateID + 1, 0}, StateRange{0, 0}});
        for (uint32_t i : indices)
            all.push_back(i);
    }
    bool SendEnter(int32_t layer = 1, uint32_t id = kStateMessageEnter)
    {
        AnimatorStateInfo info{};
        const uint32_t fullPath = kState;
        // Byte 8 is the third 32-bit word, which the callbacks read back as w2. It must equal the
        // state ID of the attached key for the range to be found.
        std::memcpy(info.bytes + 8, &fullPath, sizeof(fullPath));
        return StateMachineBehaviourMessenger::SendStateMessage(messenger, info, layer, id);
    }

    const MessageScripts& scripts;
    Playable* playable = nullptr;
    GameObject* animator = nullptr;
    TestSender sender;
    StateMachineBehaviourMessenger messenger;
};
} // namespace

TEST_F(StateMachineBehaviourMessengerTest, AKeyWithoutARangeSendsNothing)
{
    Behaviour("Watcher", scripts.three);
    Attach({kState, 1}, {0});
    EXPECT_FALSE(SendEnter(2)); // the state on another layer
    EXPECT_TRUE(MessageCalls().empty());
}

// Position 0 is disabled and position 7 does not exist, so the call to Second alone makes the
// result true. Skipping is silent: nothing may be logged.
TEST_F(StateMachineBehaviourMessengerTest, ADisabledOrStaleBehaviourIsSkippedAndTheRestCalledInOrder)
{
    Behaviour("First", scripts.three).SetEnabled(false);
    Behaviour("Second", scripts.three);
    Attach({kState, 1}, {0, 7, 1}); // 7 is past the list
    EXPECT_TRUE(SendEnter());
    const std::vector<MessageCall> expected = {{"Second", "OnStateEnter", "Animator", static_cast<int32_t>(kState), 1, false}};
    EXPECT_EQ(MessageCalls(), expected);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineBehaviourMessengerTest, AMethodOfOneMoreParameterGetsThePlayableHandleLast)
{
    Behaviour("Plain", scripts.three);
    Behaviour("Handled", scripts.four);
    Attach({kState, 1}, {0, 1});
    Attach({kMachine, 1}, {0, 1});
    EXPECT_TRUE(SendEnter());
    // The layer serves to find the range here; the callbacks receive the path but no layer.
    EXPECT_TRUE(StateMachineBehaviourMessenger::SendStateMachineMessage(messenger, kMachine, 1, kStateMachineMessageEnter));
    const std::vector<MessageCall> expected = {
        {"Plain", "OnStateEnter", "Animator", static_cast<int32_t>(kState), 1, false},
        {"Handled", "OnStateEnter", "Animator", static_cast<int32_t>(kState), 1, true},
        {"Plain", "OnStateMachineEnter", "Animator", static_cast<int32_t>(kMachine), -1, false},
        {"Handled", "OnStateMachineEnter", "Animator", static_cast<int32_t>(kMachine), -1, true},
    };
    EXPECT_EQ(MessageCalls(), expected);
}

TEST_F(StateMachineBehaviourMessengerTest, AnExceptionFailsItsCallOnlyAndTheRestAreStillCalled)
{
    Behaviour("Failing", scripts.thrower);
    Attach({kState, 1}, {0});
    EXPECT_FALSE(SendEnter()) << "no method ran without an exception";
    EXPECT_EQ(log.CountContaining("behaviour failed"), 1u);

    Behaviour("Second", scripts.three);
    // Attach only appends, so without a new description the same key would have two ranges. The
    // behaviours stay in the sender: Failing at position 0 and Second at 1.
    sender.description = StateMachineBehaviourVectorDescription();
    Attach({kState, 1}, {0, 1});
    MessageCalls().clear();
    EXPECT_TRUE(SendEnter());
    // Two records, because the failing callback is listed before it throws.
    ASSERT_EQ(MessageCalls().size(), 2u);
    EXPECT_EQ(MessageCalls()[1].behaviour, "Second");
}

TEST_F(StateMachineBehaviourMessengerTest, AnUnknownMessageIDIsReportedForEachBehaviourAndCallsNothing)
{
    Behaviour("First", scripts.three);
    Behaviour("Off", scripts.three).SetEnabled(false);
    Behaviour("Second", scripts.four);
    Attach({kState, 1}, {0, 1, 2});
    EXPECT_FALSE(SendEnter(1, 3));
    EXPECT_TRUE(MessageCalls().empty());
    // Three behaviours are attached but one is disabled, and a disabled one is passed over before
    // the ID is reported.
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& entry : log.Entries())
    {
        EXPECT_EQ(entry.message, "Unknow Message ID: 3");
        EXPECT_EQ(entry.type, kLogTypeWarning);
        EXPECT_EQ(entry.instanceID, messenger.owner->GetInstanceID());
    }
}

TEST_F(StateMachineBehaviourMessengerTest, ACallbackThatReleasesTheControllerStopsTheLoop)
{
    Behaviour("First", scripts.three);
    Behaviour("Second", scripts.three);
    Attach({kState, 1}, {0, 1});
    // The hook is a plain function pointer, so its lambda cannot capture the sender and reaches it
    // through this static. It is assigned separately below because a static's initializer runs
    // only once, while the fixture's sender is new on each run.
    static TestSender* s_Sender = nullptr;
    s_Sender = &sender;
    s_AfterCall = [] { s_Sender->holdsController = false; };
    // Still true: the first callback ran to its end before the controller was found to be gone.
    EXPECT_TRUE(SendEnter());
    ASSERT_EQ(MessageCalls().size(), 1u);
    EXPECT_EQ(MessageCalls()[0].behaviour, "First");
    EXPECT_FALSE(StateMachineBehaviourMessenger::CanSend(messenger));
}

TEST_F(StateMachineBehaviourMessengerTest, TheMessageIDsMapToTheirCacheSlots)
{
    // Each ID is a single bit, and bit n maps to slot 22 + n: 1 gives 22 and 64, bit 6, gives 28.
    // Two bits at once, a bit past the last one and 0 all give -1.
    const std::pair<uint32_t, int32_t> slots[] = {{1, 22}, {2, 23}, {4, 24}, {8, 25}, {16, 26}, {32, 27}, {64, 28}, {3, -1}, {128, -1}, {0, -1}};
    for (const auto& [id, slot] : slots)
        EXPECT_EQ(StateMachineMessageCacheSlot(id), slot) << id;
}

TEST_F(StateMachineBehaviourMessengerTest, TheCallbackSlotsKeepOnlyMethodsOfTheirSignatures)
{
    AnimationModuleScriptingClasses& classes = GetAnimationModuleScriptingClasses();
    // These classes are global, so the replaced values are saved here and put back at the end.
    const AnimationModuleScriptingClasses saved = classes;
    classes.animator = scripts.animator;
    classes.animatorStateInfo = scripts.stateInfo;
    classes.animatorControllerPlayable = scripts.handle;
    // Replaces the accept-all filters in slots 22 and 27 with the real ones. The cache is built
    // after this, since a cache takes its methods through the filters registered at that time.
    RegisterStateMachineMessageSlots();
    VurdelScriptCache* cache = VurdelScriptCache::Build(scripts.signatures, 77, 0);
    struct Case
    {
        int slot;
        const char* method;
        bool kept;
    };
    const Case cases[] = {
        {22, "OnStateEnter", true},        // three parameters
        {23, "OnStateExit", true},         // with the controller playable
        {24, "OnStateUpdate", false},      // the right count in the wrong order: reported
        {25, "OnStateMove", false},        // another count: empty without a word
        {26, "OnStateIK", false},          // not defined
        {27, "OnStateMachineEnter", true},
        {28, "OnStateMachineExit", false}, // reported
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetScriptCacheSlotName(c.slot), c.method);
        EXPECT_EQ(cache->HasMethod(c.slot), c.kept) << c.method;
    }
    EXPECT_EQ(log.CountContaining("OnStateUpdate"), 1u);
    EXPECT_EQ(log.CountContaining("OnStateMachineExit"), 1u);
    // Exactly two entries: a fitting parameter count with a wrong type or order is reported, while
    // another count or a missing method leaves the slot empty in silence.
    EXPECT_EQ(log.Entries().size(), 2u);
    ReleaseScriptCache(cache);
    // The checks above are EXPECT and not ASSERT, so a failed one does not leave the function
    // before the classes are restored.
    classes = saved;
}
