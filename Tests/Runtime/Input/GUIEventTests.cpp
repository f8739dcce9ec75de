/*
 * Checks what GUI events go through before a control sees them: copying with their command name,
 * waiting in the shared queue, and having their type filtered by the control's state. A last test
 * covers the default cursor's record. The queue is one object for the whole process, so its
 * fixture empties it after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/Input/GUI/DefaultCursor.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

namespace
{
// A null command leaves the event without a name.
InputEvent MakeEvent(int32_t type, int32_t display, const char* command = nullptr)
{
    InputEvent event(display);
    event.type = type;
    event.SetCommandName(command);
    return event;
}

class GUIEventQueueTest : public ::testing::Test
{
protected:
    // Runs even when a failed ASSERT leaves the test early, so no event leaks into the next test.
    ~GUIEventQueueTest() override { queue.ClearEvents(); }
    GUIEventManager& queue = GetGUIEventManager();
};

TEST(InputEvent, AFreshEventIsIgnoreForItsDisplayAndCopiesOwnTheirCommandName)
{
    InputEvent fresh(3);
    EXPECT_EQ(fresh.type, kEventIgnore);
    EXPECT_EQ(fresh.displayIndex, 3);
    EXPECT_EQ(fresh.commandName, nullptr);
    EXPECT_EQ(fresh.clickCount, 0);

    InputEvent named = MakeEvent(kEventMouseDown, 1, "Copy");
    InputEvent copy(named);
    ASSERT_NE(copy.commandName, nullptr);
    // The text is equal but the storage is not, so renaming or destroying the original cannot
    // change the copy.
    EXPECT_NE(copy.commandName, named.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");
    named.SetCommandName("Paste");
    EXPECT_STREQ(copy.commandName, "Copy");
    // Assigning an event to itself must not free the name before it has been copied.
    copy = copy;
    EXPECT_STREQ(copy.commandName, "Copy");
    // Taking over a nameless event also removes the name held before.
    copy = fresh;
    EXPECT_EQ(copy.commandName, nullptr);
}

TEST_F(GUIEventQueueTest, EventsLeaveInArrivalOrderAndAnEmptyQueueLeavesTheOutEventAlone)
{
    queue.QueueEvent(MakeEvent(kEventMouseDown, 0, "first"));
    queue.QueueEvent(MakeEvent(kEventMouseUp, 0));
    // Starts with another type, display and name, to show that a pop replaces what the event held,
    // and that a nameless event clears the name.
    InputEvent out = MakeEvent(kEventRepaint, 5, "old");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseDown);
    EXPECT_STREQ(out.commandName, "first");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseUp);
    EXPECT_EQ(out.commandName, nullptr);
    out.SetCommandName("kept");
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kEventMouseUp);
    EXPECT_STREQ(out.commandName, "kept");
}

TEST_F(GUIEventQueueTest, TheLastEventOfADisplayIsFoundAndErasingKeepsTheOrder)
{
    queue.QueueEvent(MakeEvent(kEventMouseDown, 1));
    queue.QueueEvent(MakeEvent(kEventMouseMove, 0));
    queue.QueueEvent(MakeEvent(kEventMouseUp, 1));
    // The search goes by display: the mouse-up at index 2 is found, not the older mouse-down at
    // index 0. The pointer is read before the queue changes.
    const InputEvent* last = queue.FindLastEventForDisplay(1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, kEventMouseUp);
    EXPECT_EQ(queue.FindLastEventForDisplay(2), nullptr);

    // Index 1 is the mouse-move of display 0, and the events around it close up. Index 7 is past
    // the end and is ignored, so two remain.
    queue.EraseEvent(1);
    queue.EraseEvent(7);
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEvent(0).type, kEventMouseDown);
    EXPECT_EQ(queue.GetEvent(1).type, kEventMouseUp);
    queue.ClearEvents();
    EXPECT_EQ(queue.GetEventCount(), 0u);
}

TEST(GUIEventType, ControlsReadTypesFilteredByTheEnabledFlagAndTheMouseInsideTheClip)
{
    const struct
    {
        int32_t raw;
        // What a disabled control reads: Repaint, Layout and Used stay as they are, and the other
        // types become Ignore.
        int32_t disabled;
        // What an enabled control reads with the mouse outside its clip. Presses, releases,
        // context clicks and drag-and-drop events turn into Ignore, while moves, drags, keys and
        // the wheel still arrive.
        int32_t outsideClip;
    } cases[] = {
        {kEventMouseDown, kEventIgnore, kEventIgnore},       {kEventMouseUp, kEventIgnore, kEventIgnore},
        {kEventMouseMove, kEventIgnore, kEventMouseMove},    {kEventMouseDrag, kEventIgnore, kEventMouseDrag},
        {kEventKeyDown, kEventIgnore, kEventKeyDown},        {kEventScrollWheel, kEventIgnore, kEventScrollWheel},
        {kEventRepaint, kEventRepaint, kEventRepaint},       {kEventLayout, kEventLayout, kEventLayout},
        {kEventDragUpdated, kEventIgnore, kEventIgnore},     {kEventDragPerform, kEventIgnore, kEventIgnore},
        {kEventIgnore, kEventIgnore, kEventIgnore},          {kEventUsed, kEventUsed, kEventUsed},
        {kEventContextClick, kEventIgnore, kEventIgnore},    {15, kEventIgnore, 15},
    };
    for (const auto& test : cases)
    {
        // The disabled answer is the same wherever the mouse is, so the enabled flag decides
        // first.
        EXPECT_EQ(FilterGUIEventType(test.raw, false, true), test.disabled) << test.raw;
        EXPECT_EQ(FilterGUIEventType(test.raw, false, false), test.disabled) << test.raw;
        EXPECT_EQ(FilterGUIEventType(test.raw, true, false), test.outsideClip) << test.raw;
        EXPECT_EQ(FilterGUIEventType(test.raw, true, true), test.raw) << test.raw;
    }
}

TEST(DefaultCursor, SettingTheDefaultAlsoMakesItCurrentAndMarksTheChange)
{
    // The null texture is stored as the none id, and the hotspot shows up in the current cursor
    // although only the default was set.
    SetDefaultCursor(nullptr, Vector2f(4, 5));
    const DefaultCursorRecord* record = GetDefaultCursorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->defaults.mode, 0);
    EXPECT_EQ(record->defaults.texture, kInstanceIDNone);
    EXPECT_EQ(record->current.hotspot, Vector2f(4, 5));
    EXPECT_TRUE(record->changed);
}
}
