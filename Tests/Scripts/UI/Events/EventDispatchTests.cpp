/*
 * Checks how an event record reaches the receiver components of a game object: which are called,
 * in what order, and what the dispatch functions return. A test builds objects with
 * MakeGameObject, attaches receivers by class name, delivers a record for one receiver kind and
 * compares ReceiverJournal with the expected "object:handler" lines. The journal is shared by all
 * receivers and grows from call to call, so it is cleared between deliveries that both leave
 * lines. Besides delivery to one object, the tests cover the walk up the parents, the search that
 * calls nothing, and the collecting of receivers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/EventDispatch.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;
using Journal = std::vector<std::string>;

namespace
{
class EventDispatch : public UIEventsTest
{
protected:
    // This initialiser runs in the fixture's constructor, before SetUp, and GoogleTest builds a
    // new fixture for each test, so no test sees a record used by another. It is made without an
    // event system, which these deliveries do not need.
    PointerEventRecord_t* record = PointerEventRecord_New(nullptr);
};

TEST_F(EventDispatch, TwoReceiversOfOneKindAreBothCalledInComponentOrder)
{
    GameObject& target = MakeGameObject("target");
    AddReceiver(target, "ClickReceiver");
    AddReceiver(target, "HoverReceiver");  // another kind: not called
    AddReceiver(target, "AllReceiver");
    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(target), record, kIPointerClickReceiver));
    EXPECT_EQ(ReceiverJournal(), (Journal{"target:HandlePointerClicked", "target:HandlePointerClicked"}));
    ReceiverJournal().clear();
    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(target), record, kIScrollReceiver));
    EXPECT_EQ(ReceiverJournal(), (Journal{"target:HandleScrolled"})) << "only AllReceiver scrolls";
}

TEST_F(EventDispatch, AFailingReceiverIsLoggedAndTheNextOneIsStillCalled)
{
    GameObject& target = MakeGameObject("target");
    // The receiver journals its call before it fails, which is why two lines are expected below.
    // The return value stays true although one of the two receivers threw.
    AddReceiver(target, "PressReceiver")->throws = true;
    AddReceiver(target, "AllReceiver");
    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(target), record, kIPointerDownReceiver));
    EXPECT_EQ(ReceiverJournal(), (Journal{"target:HandlePointerPressed", "target:HandlePointerPressed"}));
    EXPECT_EQ(log.CountContaining("the receiver was told to fail"), 1u);
}

TEST_F(EventDispatch, ARecordOfTheWrongTypeFailsInThatReceiverOnlyAndStillCountsAsDelivered)
{
    GameObject& target = MakeGameObject("target");
    AddReceiver(target, "AllReceiver");
    BasicEventRecord_t* basic = BasicEventRecord_New(nullptr);
    // True means that a receiver of the kind was found, not that its handler ran to the end or
    // even started.
    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(target), basic, kIPointerClickReceiver));
    EXPECT_TRUE(ReceiverJournal().empty()) << "the check comes before the call";
    EXPECT_EQ(log.CountContaining("A BasicEventRecord was delivered to a receiver that takes a PointerEventRecord."), 1u);

    EXPECT_TRUE(EventDispatch_DeliverTo(Managed(target), record, kISubmitReceiver)) << "a pointer record is a basic record";
    EXPECT_EQ(ReceiverJournal(), (Journal{"target:HandleSubmitted"}));
}

TEST_F(EventDispatch, ADisabledReceiverIsSkippedAndTheHierarchyWalkGoesOnToTheParent)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    AddReceiver(parent, "ClickReceiver");
    Behaviour_set_enabled(AddReceiver(child, "ClickReceiver"), false);

    // False here differs from the failing receivers above: a disabled receiver counts as not being
    // there at all, and that is also why the walk passes the child by.
    EXPECT_FALSE(EventDispatch_DeliverTo(Managed(child), record, kIPointerClickReceiver));
    EXPECT_TRUE(ReceiverJournal().empty());
    EXPECT_EQ(EventDispatch_DeliverUpHierarchy(Managed(child), record, kIPointerClickReceiver), Managed(parent));
    EXPECT_EQ(ReceiverJournal(), (Journal{"parent:HandlePointerClicked"}));
}

TEST_F(EventDispatch, TheWalkStopsAtTheFirstObjectWithReceivers)
{
    GameObject& top = MakeGameObject("top");
    GameObject& middle = MakeGameObject("middle", &top);
    GameObject& leaf = MakeGameObject("leaf", &middle);
    AddReceiver(top, "ClickReceiver");
    AddReceiver(middle, "ClickReceiver");
    // The leaf has a receiver, but of another kind, so it does not end the walk. The middle object
    // does, and the top one is not called although it takes clicks too.
    AddReceiver(leaf, "HoverReceiver");

    EXPECT_EQ(EventDispatch_DeliverUpHierarchy(Managed(leaf), record, kIPointerClickReceiver), Managed(middle));
    EXPECT_EQ(ReceiverJournal(), (Journal{"middle:HandlePointerClicked"}));
    // No object from the leaf to the top takes scrolling, so the walk runs out of parents and
    // returns null.
    EXPECT_EQ(EventDispatch_DeliverUpHierarchy(Managed(leaf), record, kIScrollReceiver), nullptr);
    EXPECT_EQ(EventDispatch_DeliverUpHierarchy(nullptr, record, kIPointerClickReceiver), nullptr);
}

TEST_F(EventDispatch, FindingAReceiverObjectCallsNothing)
{
    GameObject& top = MakeGameObject("top");
    GameObject& leaf = MakeGameObject("leaf", &top);
    AddReceiver(top, "DragReceiver");
    AddReceiver(leaf, "HoverReceiver");

    struct Case
    {
        GameObject_t* root;
        ReceiverKind kind;
        GameObject_t* expected;
    };
    const Case cases[] = {
        {Managed(leaf), kIDragReceiver, Managed(top)},
        {Managed(leaf), kIPointerEnterReceiver, Managed(leaf)},
        {Managed(top), kIPointerEnterReceiver, nullptr},  // never down the hierarchy
        {Managed(leaf), kISubmitReceiver, nullptr},
        {nullptr, kIDragReceiver, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EventDispatch_FindReceiverObject(c.root, c.kind), c.expected) << "kind " << c.kind;
        // CanReceive asks about the object alone, without its parents, so it is true just where
        // the search ends at its own root. For the leaf and dragging the search gives the top
        // object, hence false. In the last row root and expected are both null and equal, which
        // needs the extra null check.
        EXPECT_EQ(EventDispatch_CanReceive(c.root, c.kind), c.root == c.expected && c.root != nullptr) << "kind " << c.kind;
    }
    EXPECT_TRUE(ReceiverJournal().empty());
}

TEST_F(EventDispatch, AnInactiveObjectReceivesNothing)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    AddReceiver(child, "ClickReceiver");
    Managed(parent);
    // Only the parent is switched off. The child and its receiver keep their own settings and are
    // still left out.
    GameObject_SetActive(Managed(parent), false);
    EXPECT_FALSE(EventDispatch_DeliverTo(Managed(child), record, kIPointerClickReceiver));
    EXPECT_EQ(EventDispatch_FindReceiverObject(Managed(child), kIPointerClickReceiver), nullptr);
    EXPECT_TRUE(ReceiverJournal().empty());
}

TEST_F(EventDispatch, CollectingIntoNoListIsAnArgumentError)
{
    GameObject& target = MakeGameObject("target");
    // Target and interface class are both valid here, so the missing list is the one thing that
    // can raise the exception.
    const CaughtScriptingException caught =
        CatchScriptingException([&] { EventDispatch_CollectReceivers(Managed(target), ReceiverInterfaceClass(kIPointerClickReceiver), nullptr); });
    EXPECT_EQ(caught.className, "System.ArgumentNullException");
}
}
