/*
 * Checks how script-made GUI events are created, copied, made current, filled from the event queue
 * and freed, and how the type a script reads depends on the GUI state of the event's display. The
 * fixture creates the states before each test, then destroys them and empties the shared event
 * queue. A typical test changes one display's state, aims an event at it through displayIndex and
 * compares the answer of GetScriptEventType with the event's raw type.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/Module/GUIEventCalls.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/GUI/InputEvent.h"

namespace
{
class ScriptEventTest : public ::testing::Test
{
protected:
    ScriptEventTest() { CreateGUIStates(); }
    ~ScriptEventTest() override
    {
        DestroyGUIStates();
        // The queue is reached through a global accessor and outlives the fixture, so an event
        // left in it would be popped by a later test.
        GetGUIEventManager().ClearEvents();
    }

    // Display 1's GUI with the mouse at (5, 5) and a group at (100, 100)
    // as its innermost clip.
    void ClipAwayFromTheMouse()
    {
        GUIState& state = GetGUIStateForDisplay(1);
        InputEvent& current = *state.currentEvent;
        current.mousePosition = Vector2f(5, 5);
        BeginGUIClips(state.clip, current);
        Vector2f scroll(0, 0);
        // The group spans 100 to 150 on both axes, so the mouse at (5, 5) falls outside it and
        // mouseInsideClip becomes 0.
        PushGUIClip(state.clip, current, Rectf(100, 100, 50, 50), scroll, Vector2f(0, 0), false);
    }
};

TEST_F(ScriptEventTest, CopiesOfAScriptEventOwnTheirCommandNameOrHaveNone)
{
    InputEvent* unnamed = NewScriptEvent(2);
    EXPECT_EQ(unnamed->type, kEventIgnore);
    EXPECT_EQ(unnamed->displayIndex, 2);
    InputEvent unnamedCopy(*unnamed);
    EXPECT_EQ(unnamedCopy.commandName, nullptr);
    // The missing name reads as an empty string, so the caller has no null to handle.
    EXPECT_STREQ(GetScriptEventCommandName(unnamedCopy), "");
    DeleteScriptEvent(unnamed);

    InputEvent* named = NewScriptEvent(0);
    named->SetCommandName("SelectAll");
    InputEvent namedCopy(*named);
    // The original goes before the copy is read, so a copy that merely shared the name pointer
    // would be left dangling here.
    DeleteScriptEvent(named);
    ASSERT_NE(namedCopy.commandName, nullptr);
    EXPECT_STREQ(GetScriptEventCommandName(namedCopy), "SelectAll");
}

TEST_F(ScriptEventTest, WithTheGUIDisabledOnlyRepaintLayoutAndUsedKeepTheirType)
{
    GetGUIStateForDisplay(1).enabled = 0;
    InputEvent event(1);
    // Only the first pair spells out its type: the list's element type is deduced from it, and the
    // braced pairs after it convert to that type.
    for (auto [type, read] : {std::pair{kEventMouseDown, kEventIgnore}, {kEventRepaint, kEventRepaint}, {kEventKeyDown, kEventIgnore}})
    {
        event.type = type;
        EXPECT_EQ(GetScriptEventType(event), read) << type;
    }
}

TEST_F(ScriptEventTest, WithTheMouseOutsideTheInnermostClipMouseButtonsReadAsIgnoreButKeysPass)
{
    ClipAwayFromTheMouse();
    ASSERT_EQ(GetGUIStateForDisplay(1).clip.mouseInsideClip, 0);
    InputEvent event(1);
    event.type = kEventMouseDown;
    EXPECT_EQ(GetScriptEventType(event), kEventIgnore);
    event.type = kEventKeyDown;
    EXPECT_EQ(GetScriptEventType(event), kEventKeyDown);
    // Display 0 has no clip over its mouse.
    event.displayIndex = 0;
    event.type = kEventMouseDown;
    // No clip has been begun for display 0, so the flag is set by hand. The same event then reads
    // as a mouse down.
    GetGUIStateForDisplay(0).clip.mouseInsideClip = 1;
    EXPECT_EQ(GetScriptEventType(event), kEventMouseDown);
}

TEST_F(ScriptEventTest, ADisplayIndexOutsideTheEightStatesUsesDisplayZerosState)
{
    // With display 0 disabled, a mouse down that reads as ignore shows that its state was
    // consulted. Index 8 is the first one past the valid 0 to 7.
    GetGUIStateForDisplay(0).enabled = 0;
    for (int32_t display : {8, -1, 1000})
    {
        InputEvent* event = NewScriptEvent(0);
        event->displayIndex = display;
        event->type = kEventMouseDown;
        EXPECT_EQ(GetScriptEventType(*event), kEventIgnore) << display;
        MakeScriptEventCurrent(*event);
        EXPECT_EQ(GetGUIStateForDisplay(0).currentEvent, event);
        DeleteScriptEvent(event);
    }
}

TEST_F(ScriptEventTest, AScriptEventMadeCurrentReplacesTheStatesOwnEvent)
{
    GUIState& state = GetGUIStateForDisplay(3);
    EXPECT_TRUE(state.ownsEvent);
    InputEvent* event = NewScriptEvent(3);
    MakeScriptEventCurrent(*event);
    EXPECT_EQ(state.currentEvent, event);
    EXPECT_FALSE(state.ownsEvent);
    DeleteScriptEvent(event);
    ASSERT_NE(state.currentEvent, nullptr);
    EXPECT_TRUE(state.ownsEvent) << "freeing the script's event leaves the state an event of its own";
    EXPECT_EQ(state.currentEvent->type, kEventIgnore);
    EXPECT_EQ(state.currentEvent->displayIndex, 3);
}

TEST_F(ScriptEventTest, PoppingTakesTheOldestQueuedEventUntilNoneIsLeft)
{
    InputEvent queued(4);
    queued.type = kEventKeyDown;
    queued.keyCode = 13;
    GetGUIEventManager().QueueEvent(queued);
    // Made for display 0, so the 4 read back below shows that popping overwrites the display index
    // as well.
    InputEvent* event = NewScriptEvent(0);
    ASSERT_TRUE(PopQueuedGUIEvent(*event));
    EXPECT_EQ(event->type, kEventKeyDown);
    EXPECT_EQ(event->keyCode, 13);
    EXPECT_EQ(event->displayIndex, 4);
    EXPECT_FALSE(PopQueuedGUIEvent(*event));
    // A pop from an empty queue returns false and leaves the event as the last successful pop
    // filled it.
    EXPECT_EQ(event->keyCode, 13);
    DeleteScriptEvent(event);
}
}
