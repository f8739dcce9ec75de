/*
 * Checks how a controller base class links to its clips, passes their changes on to its users, and
 * what it stores. A deleted clip sends a message to the controllers linked to it;
 * ForwardMotionChange turns it into a notification to the controller's users, and the callback of
 * ControllerUser writes the user's name into the list behind ControllerCalls. That list is shared
 * by all tests here, so SetUp empties it. Links come from RelinkDependencies on the clip side and
 * from AddUser on the user side, and both must exist before a change can travel the whole way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
std::vector<std::string>& ControllerCalls()
{
    // Built on first use, so it exists whenever a callback or a test reaches for it, whatever the
    // order of static initialisation.
    static std::vector<std::string> calls;
    return calls;
}

// A controller asset as far as the base needs one: a clip list, and the
// forwarding of its motions' changes to its users.
class TestController : public RuntimeAnimatorController
{
    KESTU_TEST_OBJECT_CLASS(TestController, RuntimeAnimatorController)

public:
    explicit TestController(MemoryLabel label) : RuntimeAnimatorController(label), clips(kMemAnimation) {}
    const gaitrix::ControllerConstant* GetControllerConstant() const override { return nullptr; }
    const ClipSetGenericBindings* GetClipSetBindings() const override { return nullptr; }
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return clips; }
    const char* StringFromID(uint32_t) const override { return ""; }
    const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const override { return behaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return description; }
    bool IsMultiThreadedStateMachine() const override { return true; }
    dynamic_array<PPtr<AnimationClip>> GetAnimationClipsCopy() const override { return clips; }

    // Tests edit this list directly. That alone changes no links: RelinkDependencies has to
    // follow.
    dynamic_array<PPtr<AnimationClip>> clips;
    dynamic_array<PPtr<VurdelBehaviour>> behaviours;
    StateMachineBehaviourVectorDescription description;
};

// An animator as far as a controller sees one.
class ControllerUser : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(ControllerUser, NamedObject)

public:
    // The list is given its owner, through which a controller's notification finds this object as
    // the receiver.
    explicit ControllerUser(MemoryLabel label) : NamedObject(label), controllers(this) {}
    ReferenceList controllers;
};

// The cast holds because the callback is registered for TestController's type only. Its users get
// the same message whether a clip was modified or deleted.
void ForwardMotionChange(Object* receiver, int, MessageData&)
{
    static_cast<TestController*>(receiver)->NotifyUsers(kDidModifyAnimatorController);
}

void RegisterTestController()
{
    GetMessageHandler().RegisterMessageCallback(&TestController::s_TypeRecord, kDidModifyMotion, &ForwardMotionChange, nullptr);
    GetMessageHandler().RegisterMessageCallback(&TestController::s_TypeRecord, kDidDeleteMotion, &ForwardMotionChange, nullptr);
}

void RegisterControllerUser()
{
    // One entry is added per message received, so a user told twice would appear twice.
    GetMessageHandler().RegisterMessageCallback(
        &ControllerUser::s_TypeRecord, kDidModifyAnimatorController,
        [](Object* receiver, int, MessageData&) { ControllerCalls().push_back(std::string(receiver->GetName()) + ":modified"); }, nullptr);
}
} // namespace

// The two ID offsets must differ from each other and from those of other test classes. The
// function passed last hooks up the class's callbacks.
KESTU_REGISTER_TEST_CLASS(TestController, kFirstTestClassID + 9210, false, &RegisterTestController);
KESTU_REGISTER_TEST_CLASS(ControllerUser, kFirstTestClassID + 9211, false, &RegisterControllerUser);

namespace
{
class RuntimeAnimatorControllerTest : public ClipObjectsTest
{
protected:
    void SetUp() override { ControllerCalls().clear(); }
    void TearDown() override
    {
        // Controllers and users go before the base class's own clean-up, so no link of theirs is
        // left when it runs.
        for (Object* object : objects)
            Object::DestroyObjectImmediately(object);
        ClipObjectsTest::TearDown();
    }
    TestController& NewController(const char* name)
    {
        TestController* controller = NewTestObject<TestController>(kMemAnimation);
        controller->SetName(name);
        objects.push_back(controller);
        return *controller;
    }
    // The user is linked at once, so it hears of any change to the controller from here on.
    ControllerUser& NewUser(const char* name, RuntimeAnimatorController& controller)
    {
        ControllerUser* user = NewTestObject<ControllerUser>(kMemAnimation);
        user->SetName(name);
        controller.AddUser(user->controllers);
        objects.push_back(user);
        return *user;
    }
    std::vector<Object*> objects;
};
} // namespace

// One clip feeds both controllers, with A on the first and B and C on the second, so the deletion
// must give exactly three entries. A controller told twice would repeat its users' names.
TEST_F(RuntimeAnimatorControllerTest, DeletingAClipOfTwoControllersTellsEachControllersUsersOnce)
{
    AnimationClip& clip = NewClip();
    TestController& first = NewController("First");
    TestController& second = NewController("Second");
    for (TestController* controller : {&first, &second})
    {
        controller->clips.push_back(PPtr<AnimationClip>(&clip));
        controller->RelinkDependencies();
    }
    NewUser("A", first);
    NewUser("B", second);
    NewUser("C", second);

    Object::DestroyObjectImmediately(&clip);
    // The inherited list still names the deleted clip, and the base class must not meet it again
    // in TearDown.
    clips.clear();
    std::vector<std::string> calls = ControllerCalls();
    // The order in which the controllers are told is not part of what is tested.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"A:modified", "B:modified", "C:modified"}));
    EXPECT_TRUE(first.GetDependencies().empty()) << "the clip's clean-up undid its links";
}

TEST_F(RuntimeAnimatorControllerTest, RelinkingLinksEachLiveClipOnceAndSkipsMissingOnes)
{
    AnimationClip& walk = NewClip();
    AnimationClip& run = NewClip();
    TestController& controller = NewController("Controller");
    controller.clips.push_back(PPtr<AnimationClip>(&walk));
    // No object has this ID, so the entry stands for a clip that cannot be found: three entries,
    // but two links.
    controller.clips.push_back(PPtr<AnimationClip>(InstanceID(987654)));
    controller.clips.push_back(PPtr<AnimationClip>(&run));
    controller.RelinkDependencies();
    // Repeated on purpose: a relink that only added links would leave each clip with two users
    // instead of one.
    controller.RelinkDependencies();
    EXPECT_EQ(controller.GetDependencies().size(), 2u);
    EXPECT_EQ(walk.GetUsers().size(), 1u);
    EXPECT_EQ(run.GetUsers().size(), 1u);

    controller.clips.erase(controller.clips.begin()); // walk no longer played
    // Relinking must also drop links to clips that have left the list, while the clip that stays
    // keeps its single one.
    controller.RelinkDependencies();
    EXPECT_EQ(walk.GetUsers().size(), 0u);
    EXPECT_EQ(run.GetUsers().size(), 1u);
}

TEST_F(RuntimeAnimatorControllerTest, CleanUpTellsTheUsersWhileLinkedThenUndoesBothLists)
{
    AnimationClip& clip = NewClip();
    TestController& controller = NewController("Controller");
    controller.clips.push_back(PPtr<AnimationClip>(&clip));
    controller.RelinkDependencies();
    ControllerUser& user = NewUser("A", controller);
    // The entry for A can only appear if the message goes out before the user is unlinked.
    // Afterwards both ends of each link are checked, since a link left on one side would point at
    // a controller that is gone.
    controller.MainThreadCleanup();
    EXPECT_EQ(ControllerCalls(), (std::vector<std::string>{"A:modified"}));
    EXPECT_TRUE(user.controllers.empty());
    EXPECT_TRUE(clip.GetUsers().empty());
    EXPECT_TRUE(controller.GetUsers().empty());
}

TEST_F(RuntimeAnimatorControllerTest, TheStoredFormIsTheNameAlone)
{
    TestController& controller = NewController("Run");
    std::vector<uint8_t> expected;
    PutString(expected, "Run");
    EXPECT_EQ(WriteObject(controller), expected);

    // Starts with a different name, so the one compared below must come from the bytes read.
    TestController& read = NewController("");
    // Reading has to use up every byte; a field expected beyond the name would change the count.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, expected), expected.size());
    EXPECT_STREQ(read.GetName(), "Run");

    TypeTree tree;
    BuildObjectTree(tree, controller);
    const TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.FirstChild().Name(), "m_Name");
    EXPECT_FALSE(controller.IsOverrideController());
}
