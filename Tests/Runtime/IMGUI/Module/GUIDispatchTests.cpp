/*
 * Follows GUI events from the queue or a repaint request through the manager to the behaviours'
 * OnGUI. Send queues events and dispatches them, RepaintDisplay draws one display, and the test
 * world records what each panel received as its name and the event type. In those strings 8 is
 * layout, 7 repaint, 0 mouse down, 1 mouse up and 4 key down. Actions attached to panels play the
 * part of user code: they use events, set depths, destroy objects or throw. Manager, queue and
 * module hooks are shared by the process, so order and cleanup matter.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/IIMGUI.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/IMGUI/Module/IMGUIModule.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"
#include "Tests/Runtime/IMGUI/Module/GUITestWorld.h"

namespace
{
using Strings = std::vector<std::string>;

InputEvent MakeEvent(int32_t type, int32_t display = 0)
{
    InputEvent event(display);
    event.type = type;
    return event;
}

// The tests pass 9 for Tab and 25 for back-tab; modifier 1 is Shift.
InputEvent Key(uint16_t character, bool shift = false)
{
    InputEvent event = MakeEvent(kEventKeyDown);
    event.character = character;
    event.modifiers = shift ? 1 : 0;
    return event;
}

// Reads the queue without removing anything, to show what a dispatch left behind.
std::vector<int32_t> QueuedTypes()
{
    std::vector<int32_t> types;
    GUIEventManager& queue = GetGUIEventManager();
    for (size_t i = 0; i < queue.GetEventCount(); ++i)
        types.push_back(queue.GetEvent(i).type);
    return types;
}

// An action also runs for the layout event that comes before the input, so it has to check the
// type. Marking the event used ends the walk over the behaviours and takes the event off the
// queue.
void UseMouseDown(GUIState& state)
{
    if (state.currentEvent->type == kEventMouseDown)
        state.currentEvent->type = kEventUsed;
}

class GUIDispatch : public GUITest
{
protected:
    void TearDown() override
    {
        // Events that nobody used stay in the shared queue and would otherwise reach the next
        // test.
        GetGUIEventManager().ClearEvents();
        GUITest::TearDown();
    }
    void Send(const std::vector<InputEvent>& events)
    {
        for (const InputEvent& event : events)
            GetGUIEventManager().QueueEvent(event);
        manager().SendQueuedEvents();
    }
};

TEST_F(GUIDispatch, TheModuleFillsTheLoopStepTheRepaintHookTheBehaviourHooksAndItsInterface)
{
    ASSERT_NE(GetIIMGUI(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks()[kPlayerLoopSendQueuedGUIEvents], nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().GetDisplayHook(kPlayerLoopHookRepaintDisplayGUI), nullptr);
    EXPECT_EQ(GetBehaviourModuleHooks().guiBehaviours, &manager().GetBehaviours());
    VurdelBehaviour& panel = AddPanel("A");
    // Calls the hook as the player loop would, for display 0; one repaint gives a layout pass
    // followed by the drawing pass.
    GetPlayerLoopCallbacks().GetDisplayHook(kPlayerLoopHookRepaintDisplayGUI)(0);
    EXPECT_EQ(Calls(), (Strings{"A 8", "A 7"}));
    // The last number is 1 for a panel with layout; panels added with false get 0.
    EXPECT_EQ(ManagedCalls(), (Strings{"MakeMasterEventCurrent 0", "BeginGUI 0 A 1", "EndGUI 1", "BeginGUI 0 A 1", "EndGUI 1"}));
    EXPECT_NE(panel.GetGUIModuleState(), nullptr);

    // While every object is destroyed no OnGUI runs.
    Calls().clear();
    // This callback holds OnGUI back until its counterpart below is invoked, so the two have to
    // come as a pair.
    GlobalCallbacks::Get().beforeDestroyAllObjects.Invoke();
    manager().RepaintDisplay(0);
    EXPECT_TRUE(Calls().empty());
    GlobalCallbacks::Get().afterDestroyAllObjects.Invoke();
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"A 8", "A 7"}));
}

// Stopping takes away the manager, the states and the hooks that run GUI code, after which DoGUI
// just returns false. The hook that frees a behaviour's state has to stay, because behaviours may
// outlive the module.
TEST_F(GUIDispatch, StoppingTheModuleEmptiesItsSlotsAndHooksAndItStartsAgain)
{
    VurdelBehaviour& panel = AddPanel("A");
    StopIMGUIModule();
    EXPECT_EQ(GetIIMGUI(), nullptr);
    EXPECT_EQ(GetGUIManagerPtr(), nullptr);
    EXPECT_FALSE(GUIStatesExist());
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopSendQueuedGUIEvents], nullptr);
    EXPECT_EQ(GetBehaviourModuleHooks().guiBehaviours, nullptr);
    EXPECT_EQ(GetBehaviourModuleHooks().doGUI, nullptr);
    EXPECT_NE(GetBehaviourModuleHooks().deleteGUIState, nullptr) << "behaviours still free their states";
    EXPECT_FALSE(panel.DoGUI(1, 0, 0));
    StartIMGUIModule();
    // The second start meets a running module and must leave it working.
    StartIMGUIModule();
    ASSERT_NE(GetIIMGUI(), nullptr);
    EXPECT_TRUE(GUIStatesExist());
    // The list belongs to the new manager, so the hook must point at it and not keep the address
    // from before the stop.
    EXPECT_EQ(GetBehaviourModuleHooks().guiBehaviours, &manager().GetBehaviours());
}

// The first mouse up marks the mouse as used because the action reports it over the GUI. Once the
// panel is gone the mouse down is not dispatched, yet the flag is reset and both events remain
// queued.
TEST_F(GUIDispatch, WithoutBehavioursQueuedEventsAreNotDispatchedAndTheMouseIsNoLongerUsed)
{
    VurdelBehaviour& panel = AddPanel("A");
    SetAction(panel, [](GUIState& state) { state.mouseOverGUI = 1; });
    Send({MakeEvent(kEventMouseUp)});
    EXPECT_TRUE(manager().GetMouseUsedByGUI());
    DestroyObjectChecked(&panel.GetGameObject());
    Calls().clear();
    Send({MakeEvent(kEventMouseDown)});
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(manager().GetMouseUsedByGUI());
    EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{kEventMouseUp, kEventMouseDown}));
}

// Bit n of the mask stands for display n, so 0b100 means display 2 alone. A lookup that gives -1
// or throws falls back to 1, which is display 0.
TEST_F(GUIDispatch, ABehaviourSeesOnlyTheDisplaysOfItsMaskAndAFailingLookupGivesDisplayZero)
{
    SetTargetValue(true, 0b100);
    VurdelBehaviour& second = AddPanel("on two");
    EXPECT_EQ(second.GetGUITargetDisplays(), 0b100u);
    SetTargetValue(true, -1);
    EXPECT_EQ(AddPanel("unknown").GetGUITargetDisplays(), 1u);
    SetTargetValue(true, kThrows);
    EXPECT_EQ(AddPanel("throwing").GetGUITargetDisplays(), 1u);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(nullptr), 1u);

    // The lookup is set to throw by now, yet the first panel is still drawn on display 2: it kept
    // the mask from its own lookup.
    manager().RepaintDisplay(2);
    EXPECT_EQ(Calls(), (Strings{"on two 8", "on two 7"}));
    Calls().clear();
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"unknown 8", "throwing 8", "throwing 7", "unknown 7"}));
}

TEST_F(GUIDispatch, ABehaviourDestroyedDuringAnothersOnGUIIsNotCalledLaterInThatEvent)
{
    VurdelBehaviour& first = AddPanel("first");
    VurdelBehaviour& second = AddPanel("second");
    const InstanceID secondID = second.GetInstanceID();
    // Captures the ID and not a reference, because the action runs again for the repaint, when the
    // object is already gone.
    SetAction(first, [secondID](GUIState&) { DestroyObjectChecked(Object::IDToPointer(secondID)); });
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"first 8", "first 7"}));

    Calls().clear();
    // Panels without layout are called in the order they were added, ahead of the layout panels,
    // so the button runs before its victim and destroys it within the same repaint.
    VurdelBehaviour& button = AddPanel("button", false);
    VurdelBehaviour& victim = AddPanel("victim", false);
    SetAction(first, nullptr);
    const InstanceID victimID = victim.GetInstanceID();
    SetAction(button, [victimID](GUIState&) { DestroyObjectChecked(Object::IDToPointer(victimID)); });
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"button 7", "first 8", "first 7"}));
}

// Layout and input go through the panels in the order they were added and repaint goes backwards,
// so A is drawn over B and also gets the click first.
TEST_F(GUIDispatch, AtEqualDepthsTheEarlierRegisteredGetsInputFirstAndIsDrawnLast)
{
    AddPanel("A");
    AddPanel("B");
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"A 8", "B 8", "B 7", "A 7"}));
    Calls().clear();
    Send({MakeEvent(kEventMouseDown)});
    EXPECT_EQ(Calls(), (Strings{"A 8", "B 8", "A 0", "B 0"}));
}

TEST_F(GUIDispatch, ALowerDepthGetsInputFirstAndIsDrawnOnTop)
{
    VurdelBehaviour& back = AddPanel("back");
    AddPanel("front");
    // The depth is set from inside OnGUI, so the layout pass makes it known before the panels are
    // ordered for repaint or input. Depth 5 is drawn before the default 1 and would get input
    // after it.
    SetAction(back, [](GUIState& state) { state.depth = 5; });
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"back 8", "front 8", "back 7", "front 7"}));
    Calls().clear();
    VurdelBehaviour& front = AddPanel("user");
    SetAction(front, UseMouseDown);
    Send({MakeEvent(kEventMouseDown)});
    // The front panels of depth 1 come first; the one that used the event ends the walk.
    EXPECT_EQ(Calls(), (Strings{"back 8", "front 8", "user 8", "front 0", "user 0"}));
    EXPECT_TRUE(QueuedTypes().empty());
}

// A mouse up leaves the focused control alone; a mouse down that no control takes sets it to 0.
TEST_F(GUIDispatch, AMouseDownOutsideEveryControlDropsKeyboardFocus)
{
    AddPanel("A");
    manager().GetPersistent(0).keyboardControl = 5;
    Send({MakeEvent(kEventMouseUp)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 5);
    Send({MakeEvent(kEventMouseDown)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 0);
}

TEST_F(GUIDispatch, TabMovesKeyboardFocusOverTheContainersOfTheLayoutBehaviours)
{
    VurdelBehaviour& panel = AddPanel("A");
    manager().GetPersistent(0).keyboardControl = 5;
    Send({Key(9)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 0) << "no container offers a control";

    // The action describes controls 3 to 6 with the focus on 3. Shift+Tab has nothing before 3 and
    // wraps to 6, while Tab goes to the next control, 4. As the container reports the same state
    // for each event, a further forward move gives 4 again and not 5.
    SetAction(panel, [](GUIState& state) {
        ObjectGUIState& container = *state.objectGUIState;
        container.firstKeyboardControl = 3;
        container.lastKeyboardControl = 6;
        container.hasKeyboardControl = true;  // on control 3
        container.nextKeyboardControl = 4;
    });
    Send({Key(9, true)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 6) << "Shift+Tab from the first control wraps to the last";
    Send({Key(9)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 4);
    // The back-tab character moves like Tab; only Shift turns the direction.
    Send({Key(25)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 4);
    Send({Key(25, true)});
    EXPECT_EQ(manager().GetPersistent(0).keyboardControl, 6);
}

// The mouse move is not delivered and stays queued. The used mouse down is removed although the
// unused key down stands before it, so removal cannot be limited to the front of the queue.
// Without layout the panel gets one call per event.
TEST_F(GUIDispatch, MouseMovesStayQueuedAndUsedEventsLeaveTheQueueBehindUnusedOnes)
{
    VurdelBehaviour& panel = AddPanel("A", false);
    SetAction(panel, UseMouseDown);
    Send({MakeEvent(kEventMouseMove), Key('a'), MakeEvent(kEventMouseDown), MakeEvent(kEventMouseUp)});
    EXPECT_EQ(Calls(), (Strings{"A 4", "A 0", "A 1"}));
    EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{kEventMouseMove, kEventKeyDown, kEventMouseUp}));
    EXPECT_GT(manager().GetLastInputTime(0), 0.0f);
    EXPECT_EQ(manager().GetLastEvent(0).type, kEventMouseUp);
}

TEST_F(GUIDispatch, AnExceptionGoesToTheGUIIsLoggedUnlessHandledResetsTheClipsAndTheNextBehaviourRuns)
{
    VurdelBehaviour& failing = AddPanel("failing", false);
    AddPanel("next", false);
    SetAction(failing, [](GUIState& state) {
        Vector2f scroll(0, 0);
        // The clip is left open on purpose: the exception skips the matching pop, so the
        // dispatcher has to reset the stack itself without reporting an imbalance.
        PushGUIClip(state.clip, *state.currentEvent, Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0), false);
        vurdel::RaiseInvalidOperation("the panel failed");
    });
    manager().RepaintDisplay(0);
    EXPECT_EQ(Calls(), (Strings{"failing 7", "next 7"}));
    EXPECT_EQ(ManagedCalls(),
              (Strings{"MakeMasterEventCurrent 0", "BeginGUI 0 failing 0", "EndGUIFromException", "BeginGUI 0 next 0", "EndGUI 0"}));
    ASSERT_EQ(log.CountContaining("the panel failed"), 1u);
    // The logged message must carry the ID of the behaviour that threw.
    for (const CapturedLog::Entry& entry : log.Entries())
        if (entry.message.find("the panel failed") != std::string::npos)
            EXPECT_EQ(entry.instanceID, failing.GetInstanceID());
    EXPECT_EQ(log.CountContaining("GUIClips"), 0u);
    GUIState& state = GetGUIStateForDisplay(0);
    // Depth and current container must be back at rest, or the next OnGUI would run as if nested
    // in the failed one.
    EXPECT_EQ(state.onGUIDepth, 0);
    EXPECT_EQ(state.objectGUIState, nullptr);

    log.Clear();
    SetExceptionHandled(true);
    // Removes the last behaviour in the list, so no later panel runs after the failure and the
    // clip check below sees what the failure itself left. When the GUI reports the exception as
    // handled nothing is logged, but the clips are still emptied.
    DestroyObjectChecked(&GetGUIManagerPtr()->GetBehaviours().back()->GetData()->GetGameObject());
    manager().RepaintDisplay(0);
    EXPECT_EQ(log.CountContaining("the panel failed"), 0u);
    EXPECT_TRUE(state.clip.clips.empty());
}
}
