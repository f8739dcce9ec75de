/*
 * Drives the standalone and touch input modules frame by frame and checks which receiver calls
 * come out, in which order. A test adds receivers to the fixture's objects, changes ScriptedInput,
 * runs a frame and compares the journal of that frame with the expected lines. The points used
 * again and again are 20, 20 over the button and 120, 20 over the other object. The navigation
 * tests also collect move directions through the receiver hook, and two tests count collector
 * allocations once the input has settled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/InputModuleBase.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Scripts/UI/Events/TouchInputModule.h"
#include "Tests/Scripts/UI/Events/InputModuleTest.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

namespace
{

// Fixture for the standalone module. MouseAt only moves the pointer; the change takes effect in
// the next frame, so a move and a button change can fall into the same frame.
class StandaloneModule : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        SetUpModule(StandaloneInputModuleClass());
    }

    void MouseAt(float x, float y) { ScriptedInput().mousePoint = Vector2_t{x, y}; }
    // Sets the edge flag (wentDown or wentUp) together with the held state, then plays one frame
    // of the given length and returns its journal.
    Journal MouseButton(bool down, double seconds = 0.02)
    {
        (down ? ScriptedInput().wentDown : ScriptedInput().wentUp)[0] = true;
        ScriptedInput().held[0] = down;
        return Frame(seconds);
    }
};

TEST_F(StandaloneModule, PressesAQuarterSecondApartMakeAStreakOfTwoAndASlowerOneStartsAgain)
{
    ScriptedInput().hasMouse = true;
    AddReceiver(button, "ClickReceiver");
    MouseAt(20, 20);
    // Each release comes 0.05 s after its press; the gaps run press to press.
    struct Press
    {
        double secondsBefore;  // from the previous press
        int32_t expectedStreak;
    };
    // The third press comes 0.5 s after the first and still counts 3, so the gap is measured from
    // the latest press. A gap of 0.29 s extends the streak and 0.35 s resets it to 1.
    const Press presses[] = {{0.5, 1}, {0.25, 2}, {0.25, 3}, {0.35, 1}, {0.2, 2}, {0.29, 3}};
    for (const Press& press : presses)
    {
        // The release frame before this one already took 0.05 s, so a gap of 0.25 s leaves 0.20 s
        // for the press frame.
        MouseButton(true, press.secondsBefore - 0.05);
        EXPECT_EQ(Record(kMouseKeyLeft)->m_ClickStreak, press.expectedStreak) << "after " << press.secondsBefore << " s";
        EXPECT_EQ(MouseButton(false, 0.05), (Journal{"button:HandlePointerClicked"}));
    }
}

// The other object has a click receiver and lies under the finger at the release, yet stays
// silent, because a click needs press and release on the same object. The move frame is empty
// since neither receiver class handles hover or drag.
TEST_F(StandaloneModule, APressThatMovesOffAndReleasesElsewhereSendsPointerUpToThePressedObjectAndNoClick)
{
    AddReceiver(button, "PressReceiver");
    AddReceiver(button, "ClickReceiver");
    AddReceiver(other, "ClickReceiver");
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePointerPressed"}));
    EXPECT_EQ(TouchFrame(120, 20, kMoved), Journal{});
    EXPECT_EQ(TouchFrame(120, 20, kEnded), (Journal{"button:HandlePointerReleased"}));
}

// With no press receiver on the button, the click receiver itself has to count as the pressed
// object, or the release would find nothing to click.
TEST_F(StandaloneModule, AClickOnlyReceiverTakesThePressAndGetsTheClick)
{
    AddReceiver(button, "ClickReceiver");
    TouchFrame(20, 20, kBegan);
    EXPECT_EQ(TouchFrame(20, 20, kEnded), (Journal{"button:HandlePointerClicked"}));
}

// Keeps the button selected, since move, submit and cancel go to the selected object. The hook
// notes the direction of each move, which the journal lines do not show.
class Navigation : public StandaloneModule
{
protected:
    void SetUp() override
    {
        StandaloneModule::SetUp();
        AddReceiver(button, "AllReceiver");
        EventSystem_SelectShared(system, Managed(button));
        // The kind is tested before the cast because static_cast checks nothing at run time: only
        // a move is treated as carrying an axis record.
        TestReceiverHook() = [this](ReceiverKind kind, TestReceiver_t*, BasicEventRecord_t* record) {
            if (kind == kIMoveReceiver)
                moves.push_back(static_cast<AxisEventRecord_t*>(static_cast<VurdelObject*>(record))->m_MoveDirection);
        };
    }
    // The frames of a steady step in which a move went out.
    std::vector<int> HoldFor(int frames, float horizontal, bool pressFirst)
    {
        // Holds the indexes of frames, not times: with steps of 0.03 s, index 17 lies 0.51 s after
        // index 0.
        std::vector<int> moved;
        for (int i = 0; i < frames; ++i)
        {
            ScriptedInput().axes["Horizontal"] = horizontal;
            // The axis is set on every frame but the key press on the first alone, which separates
            // a fresh press from a held direction.
            if (pressFirst && i == 0)
                ScriptedInput().buttonsDown.insert("Horizontal");
            // The hook runs inside Frame, so a longer moves list afterwards means that this frame
            // sent a move.
            const size_t before = moves.size();
            Frame(0.03);
            if (moves.size() != before)
                moved.push_back(i);
        }
        return moved;
    }
    std::vector<int32_t> moves;
};

TEST_F(Navigation, AHeldDirectionMovesAtOnceThenAfterTheDelayThenAtTheRepeatRate)
{
    // Frames 0.03 s apart: the first repeat needs more than 0.5 s (frame
    // 17, at 0.51 s), the later ones more than 0.1 s each.
    EXPECT_EQ(HoldFor(30, 1.0f, true), (std::vector<int>{0, 17, 21, 25, 29}));
    EXPECT_EQ(moves.front(), kMoveRight);
    // One neutral frame ends the hold. The new press then comes 0.06 s after the move of frame 29,
    // sooner than the repeat rate would allow, so it is the fresh press that lets it through.
    ScriptedInput().axes["Horizontal"] = 0.0f;
    Frame(0.03);
    EXPECT_EQ(HoldFor(3, 1.0f, true), (std::vector<int>{0})) << "releasing and pressing again moves at once";
}

TEST_F(Navigation, AReversalWhileHoldingGoesAtTheRepeatRateNotAfterTheDelay)
{
    EXPECT_EQ(HoldFor(1, 1.0f, true), (std::vector<int>{0}));
    moves.clear();
    // Index 2 is only 0.09 s after the first move and too early for the 0.1 s repeat; index 3, at
    // 0.12 s, is the first that passes.
    EXPECT_EQ(HoldFor(5, -1.0f, false), (std::vector<int>{3})) << "0.12 s after the last move, without a fresh key press";
    EXPECT_EQ(moves, (std::vector<int32_t>{kMoveLeft}));
}

// The same frame input is tried with navigation off and then on. The axis is cleared for the
// second part so that no move line joins the submit and cancel, which both go out in one frame.
TEST_F(Navigation, NavigationOffStillSendsTheSelectionTickButNoMoveSubmitOrCancel)
{
    system->m_NavigationEnabled = false;
    ScriptedInput().axes["Horizontal"] = 1.0f;
    ScriptedInput().buttonsDown = {"Horizontal", "Submit", "Cancel"};
    EXPECT_EQ(Frame(), (Journal{"button:HandleSelectionTick"}));
    system->m_NavigationEnabled = true;
    ScriptedInput().buttonsDown = {"Submit", "Cancel"};
    ScriptedInput().axes.clear();
    EXPECT_EQ(Frame(), (Journal{"button:HandleSelectionTick", "button:HandleSubmitted", "button:HandleCancelled"}));
}

TEST_F(Navigation, AConsumedSelectionTickStopsTheNavigationOfThatFrame)
{
    // Replaces the fixture's hook, so moves stays empty here. The tick still appears in the
    // journal because a receiver logs its line before it runs the hook.
    TestReceiverHook() = [](ReceiverKind kind, TestReceiver_t*, BasicEventRecord_t* record) {
        if (kind == kIUpdateSelectedReceiver)
            EventRecord_MarkConsumed(record);
    };
    ScriptedInput().buttonsDown = {"Submit"};
    EXPECT_EQ(Frame(), (Journal{"button:HandleSelectionTick"}));
}

// The mouse is pressed over the other object while the finger lands on the button. A processed
// mouse would show up twice: as a press line of the other object and as a record under
// kMouseKeyLeft.
TEST_F(StandaloneModule, AFrameWithATouchProcessesNoMouse)
{
    ScriptedInput().hasMouse = true;
    AddReceiver(button, "PressReceiver");
    AddReceiver(other, "PressReceiver");
    MouseAt(120, 20);
    ScriptedInput().wentDown[0] = true;
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePointerPressed"}));
    EXPECT_EQ(Record(kMouseKeyLeft), nullptr);
}

// AllReceiver handles every kind, so an empty journal shows that the touch reached no receiver at
// all. The last argument of MakeTouch is what makes this touch indirect.
TEST_F(StandaloneModule, AnIndirectTouchMakesNoRecord)
{
    AddReceiver(button, "AllReceiver");
    ScriptedInput().touches = {MakeTouch(7, 20, 20, kBegan, 1)};
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Record(7), nullptr);
}

// The point 25, 25 lies inside the label's area, which runs from 20 to 30 on both axes. Neither
// the label nor the button has a hover receiver, so both calls land on the panel above them.
TEST_F(StandaloneModule, ALiftedFingerLeavesItsHoverTargetUpTheHierarchyAndItsRecordGoes)
{
    AddReceiver(panel, "HoverReceiver");
    GameObject& label = MakeGameObject("label", &button);
    AddHitArea(Managed(label), Rect_t{20, 20, 10, 10}, 2);
    EXPECT_EQ(TouchFrame(25, 25, kBegan), (Journal{"panel:HandlePointerEntered"}));
    EXPECT_EQ(TouchFrame(25, 25, kEnded), (Journal{"panel:HandlePointerExited"})) << "from the label up to the first exit receiver";
    EXPECT_EQ(Record(0), nullptr);
}

TEST_F(StandaloneModule, AZeroScrollSendsNothingAndAScrollOverAChildReachesItsParent)
{
    ScriptedInput().hasMouse = true;
    AddReceiver(panel, "AllReceiver");
    MouseAt(20, 20);
    Frame();
    // AllReceiver logs hover calls and others too, so the journal is narrowed to the scroll lines
    // before the comparison.
    EXPECT_EQ(Containing(Frame(), "Scrolled"), Journal{});
    ScriptedInput().mouseScroll = Vector2_t{0, 1};
    EXPECT_EQ(Containing(Frame(), "Scrolled"), (Journal{"panel:HandleScrolled"}));
}

// The panel is a parent of both objects and still gets an exit followed by an enter: the release
// drops the whole hover chain and builds it again, instead of stopping at the common parent.
TEST_F(StandaloneModule, ReleasingTheMouseOverAnotherObjectRebuildsTheHover)
{
    ScriptedInput().hasMouse = true;
    for (GameObject* target : {&panel, &button, &other})
        AddReceiver(*target, "HoverReceiver");
    MouseAt(20, 20);
    Frame();
    MouseButton(true);
    MouseAt(120, 20);
    EXPECT_EQ(MouseButton(false), (Journal{"button:HandlePointerExited", "panel:HandlePointerExited", "other:HandlePointerEntered",
                                           "panel:HandlePointerEntered"}));
}

TEST_F(StandaloneModule, ActivatingSelectsTheInitialSelectionOnlyWhenNothingIsSelected)
{
    AddReceiver(button, "SelectReceiver");
    AddReceiver(other, "SelectReceiver");
    system->m_InitialSelection = Managed(button);
    // Cleared right before activation so that the comparison sees nothing but what the activation
    // itself sends.
    ReceiverJournal().clear();
    InputModuleBase_Activate(module);
    EXPECT_EQ(ReceiverJournal(), (Journal{"button:HandleSelected"}));
    // The button is still selected from the first activation, so changing the initial selection
    // has no effect and neither object gets a call.
    system->m_InitialSelection = Managed(other);
    ReceiverJournal().clear();
    InputModuleBase_Activate(module);
    EXPECT_EQ(ReceiverJournal(), Journal{}) << "the selected object is not reselected";
}

// The first three frames press and move the finger so that one-time work, such as reading the
// receivers' object names, is done before the count starts. The counter covers collector
// allocations only, so the native strings of the journal do not disturb it.
TEST_F(StandaloneModule, SteadyTouchFramesMakeNoCollectorAllocation)
{
    AddReceiver(button, "AllReceiver");
    AddReceiver(panel, "AllReceiver");
    TouchFrame(20, 20, kBegan);
    TouchFrame(30, 20, kMoved);
    TouchFrame(31, 20, kMoved);
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (int i = 0; i < 5; ++i)
    {
        ScriptedInput().touches = {MakeTouch(0, 32.0f + static_cast<float>(i), 20, kMoved)};
        RunFrame();
    }
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
}

// The warm-up presses on one object, releases on the other and hovers back. The counted loop then
// presses at 120 on even steps and releases at 20 on odd ones, crossing between the objects and
// scrolling in each frame.
TEST_F(StandaloneModule, SteadyMouseFramesMakeNoCollectorAllocation)
{
    ScriptedInput().hasMouse = true;
    AddReceiver(button, "AllReceiver");
    AddReceiver(other, "AllReceiver");
    MouseAt(20, 20);
    MouseButton(true);
    MouseAt(120, 20);
    MouseButton(false);
    MouseAt(20, 20);
    Frame();
    const uint64_t before = vurdel::collector::CollectedAllocationsOnThisThread();
    for (int i = 0; i < 6; ++i)
    {
        MouseAt(i % 2 == 0 ? 120.0f : 20.0f, 20);  // hover moves between the two
        ScriptedInput().mouseScroll = Vector2_t{0, 1};
        MouseButton(i % 2 == 0);
    }
    EXPECT_EQ(vurdel::collector::CollectedAllocationsOnThisThread(), before);
}

// Derives from the plain events fixture, not from InputModuleTest, so that no event system is set
// up around the modules.
class ModuleWithoutSystem : public UIEventsTest
{
};

TEST_F(ModuleWithoutSystem, DoesNothingAndLogsNothing)
{
    GameObject& lone = MakeGameObject("lone");
    AddReceiver(lone, "AllReceiver");
    // Both modules end up on the same object. The receiver and the hit area under the touch are
    // there so that a module that did process input would leave a journal line.
    for (VurdelClass* klass : {StandaloneInputModuleClass(), TouchInputModuleClass()})
    {
        auto* module = static_cast<InputModuleBase_t*>(AddScriptComponent(lone, klass));
        AddHitArea(Managed(lone), Rect_t{0, 0, 100, 100});
        ScriptedInput().touches = {MakeTouch(0, 20, 20, kBegan)};
        RunFrame();
        InputModuleBase_TickModule(module);
        InputModuleBase_Activate(module);
        InputModuleBase_ProcessFrame(module);
        InputModuleBase_Deactivate(module);
        EXPECT_FALSE(InputModuleBase_WantsActivation(module));
    }
    EXPECT_TRUE(ReceiverJournal().empty());
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
}

// Same fixture, but with the touch module in place of the standalone one.
class TouchModule : public InputModuleTest
{
protected:
    void SetUp() override
    {
        InputModuleTest::SetUp();
        SetUpModule(TouchInputModuleClass());
    }
};

// The button's down and up edges stand in for a finger's beginning and end at the mouse point. The
// release is sent before the click, as with a real touch.
TEST_F(TouchModule, WithoutTouchSupportTheLeftButtonIsOneFinger)
{
    ScriptedInput().hasTouch = false;
    AddReceiver(button, "PressReceiver");
    AddReceiver(button, "ClickReceiver");
    ScriptedInput().mousePoint = Vector2_t{20, 20};
    ScriptedInput().wentDown[0] = ScriptedInput().held[0] = true;
    EXPECT_EQ(Frame(), (Journal{"button:HandlePointerPressed"}));
    ScriptedInput().held[0] = false;
    ScriptedInput().wentUp[0] = true;
    EXPECT_EQ(Frame(), (Journal{"button:HandlePointerReleased", "button:HandlePointerClicked"}));
}

// hasTouch keeps its default of true, so the same mouse press that counted as a finger without
// touch support now gives an empty frame.
TEST_F(TouchModule, WithTouchSupportOnlyTouchesCount)
{
    AddReceiver(button, "PressReceiver");
    ScriptedInput().mousePoint = Vector2_t{20, 20};
    ScriptedInput().wentDown[0] = true;
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(TouchFrame(20, 20, kBegan), (Journal{"button:HandlePointerPressed"}));
}
}
