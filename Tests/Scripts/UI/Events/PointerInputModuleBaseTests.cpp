/*
 * Drives the standalone input module with scripted touches and compares the journal of receiver
 * calls, where the order counts as much as the content. Most tests play several frames in a row,
 * each building on the pointer record and hover chain that the last one left. The receivers put on
 * an object decide which of its events can appear. The final test calls functions directly with
 * null arguments instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Tests/Scripts/UI/Events/InputModuleTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{

class PointerInputBase : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        SetUpModule(StandaloneInputModuleClass());
    }
};

TEST_F(PointerInputBase, HoverFromAChildToItsSiblingExitsAndEntersOnlyThoseTwo)
{
    for (GameObject* target : {&panel, &button, &other})
        AddReceiver(*target, "HoverReceiver");
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePointerEntered", "panel:HandlePointerEntered"}));
    // The panel is the parent of both children, so it stays in the hover chain and gets neither an
    // exit nor a second enter. The chain is then the other child and the panel, hence the size of
    // 2 below.
    EXPECT_EQ(TouchFrame(120, 20, kMoved), (Journal{"button:HandlePointerExited", "other:HandlePointerEntered"}));
    PointerEventRecord_t* record = Record(0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_HoverChain->size, 2);
    EXPECT_EQ(TouchFrame(180, 180, kMoved), (Journal{"other:HandlePointerExited"})) << "onto the panel itself";
    EXPECT_EQ(TouchFrame(300, 300, kMoved), (Journal{"panel:HandlePointerExited"})) << "off everything: the chain empties";
    EXPECT_EQ(record->m_HoverChain->size, 0);
}

TEST_F(PointerInputBase, ATouchFirstSeenMovingIsPressedWithZeroDeltaAndOneFirstSeenEndedIsPressedAndReleased)
{
    AddReceiver(button, "AllReceiver");
    // AllReceiver may journal other events as well, so the lines are cut down to those with
    // Pointer in their name.
    const Journal moved = Containing(TouchFrame(20, 20, kMoved), "Pointer");
    EXPECT_EQ(moved, (Journal{"button:HandlePointerEntered", "button:HandlePointerPressed"}));
    PointerEventRecord_t* record = Record(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_FrameDelta.x, 0.0f);
    EXPECT_EQ(record->m_FrameDelta.y, 0.0f);
    EXPECT_EQ(record->m_PointerKey, 0) << "the finger id";
    EXPECT_TRUE(record->m_ApplyDragThreshold);
    EXPECT_EQ(record->m_PressedButton, kLeftButton);
    // Lifts finger 0, so that the next part starts with no press held over.
    TouchFrame(20, 20, kEnded);

    ScriptedInput().touches = {MakeTouch(3, 30, 30, kEnded)};
    const Journal once = Containing(Frame(), "Pointer");
    // The finger is seen for one frame only, so that frame must carry the whole sequence, from
    // entering to leaving, with the release before the click.
    EXPECT_EQ(once, (Journal{"button:HandlePointerEntered", "button:HandlePointerPressed", "button:HandlePointerReleased",
                             "button:HandlePointerClicked", "button:HandlePointerExited"}));
    EXPECT_EQ(Record(3), nullptr) << "a released finger's record goes";
}

TEST_F(PointerInputBase, FourPixelsOfTravelSendNoDragAndFiveBeginIt)
{
    AddReceiver(button, "DragReceiver");
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePotentialDrag"}));
    // Travel is measured from the press at x = 20, not from the last frame: 24 is 4 pixels away
    // and too little. The later step to 25 moves just 1 pixel but makes the total 5, which starts
    // the drag.
    EXPECT_EQ(TouchFrame(24, 20, kMoved), Journal{});
    EXPECT_EQ(TouchFrame(24, 20, kMoved), Journal{}) << "no movement, no drag";
    EXPECT_EQ(TouchFrame(25, 20, kMoved), (Journal{"button:HandleDragBegan", "button:HandleDragged"}));
    // Once the drag has begun the threshold no longer applies, and a step of one pixel is sent on.
    EXPECT_EQ(TouchFrame(26, 21, kMoved), (Journal{"button:HandleDragged"}));
    EXPECT_EQ(TouchFrame(26, 21, kEnded), (Journal{"button:HandleDragEnded"}));
}

TEST_F(PointerInputBase, AClearedThresholdDragsOnTheFirstMovement)
{
    AddReceiver(button, "DragReceiver");
    // The hook runs while the potential drag is being delivered, after the press and before any
    // movement, so the flag is already cleared when the next frame tests the distance. It must be
    // set before the touch begins.
    TestReceiverHook() = [](ReceiverKind kind, TestReceiver_t*, BasicEventRecord_t* record) {
        if (kind == kIInitializePotentialDragReceiver)
            static_cast<PointerEventRecord_t*>(static_cast<VurdelObject*>(record))->m_ApplyDragThreshold = false;
    };
    TouchFrame(20, 20, kBegan);
    EXPECT_EQ(TouchFrame(21, 20, kMoved), (Journal{"button:HandleDragBegan", "button:HandleDragged"}));
}

TEST_F(PointerInputBase, DraggingAnotherObjectThanThePressedOneReleasesThePressAndSendsNoClick)
{
    AddReceiver(button, "PressReceiver");
    AddReceiver(button, "ClickReceiver");
    AddReceiver(panel, "DragReceiver");
    // The button has no drag receiver, so the drag goes to its parent, the panel, while the press
    // stays with the button.
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePointerPressed", "panel:HandlePotentialDrag"}));
    // Ten pixels pass the threshold. The press is released after the drag has begun and before the
    // first drag event.
    EXPECT_EQ(TouchFrame(30, 20, kMoved), (Journal{"panel:HandleDragBegan", "button:HandlePointerReleased", "panel:HandleDragged"}));
    EXPECT_EQ(TouchFrame(30, 20, kEnded), (Journal{"panel:HandleDragEnded"})) << "no second pointer-up, no click";
}

TEST_F(PointerInputBase, AskingWhetherAPointerIsOverAnObjectNeverMakesARecord)
{
    AddReceiver(button, "HoverReceiver");
    EXPECT_FALSE(EventSystem_IsPointerOverObject(system, 5));
    // The question above must answer false for an unknown finger without adding a record for it.
    EXPECT_EQ(Record(5), nullptr);
    ScriptedInput().touches = {MakeTouch(5, 20, 20, kBegan)};
    Frame();
    EXPECT_TRUE(EventSystem_IsPointerOverObject(system, 5));
    EXPECT_FALSE(EventSystem_IsPointerOverObject(system, -1)) << "no mouse record";
}

TEST_F(PointerInputBase, NoRecordWhereOneIsNeededIsANullReferenceErrorNotACrash)
{
    VurdelList* results = vurdel::NewList(RaycastResultClass());
    // Each call has a single null among otherwise valid arguments, so the error can be put down to
    // that one. Keeping them as functions lets each run inside its own catch, and a failure names
    // its index.
    const std::function<void()> calls[] = {
        [&] { EventSystem_RaycastEverything(system, nullptr, results); },
        [&] { EventSystem_RaycastEverything(system, PointerEventRecord_New(system), nullptr); },
        [&] { InputModuleBase_UpdateHover(module, nullptr, Managed(button)); },
        [&] { PointerInputModuleBase_HandlePointerMove(module, nullptr); },
        [&] { PointerInputModuleBase_HandlePointerDrag(module, nullptr); },
        [&] { PointerInputModuleBase_DropRecord(module, nullptr); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(CatchScriptingException(calls[i]).className, "System.NullReferenceException") << "call " << i;
}
}
