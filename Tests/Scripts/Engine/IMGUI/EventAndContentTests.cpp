/*
 * Checks the script-side GUI event and the shared GUIContent objects. An event pairs a managed
 * object with a native record: the tests write the record through NativeEvent and read the outcome
 * through the Event functions. The event fixture remembers each event it makes and releases the
 * records before the base fixture is torn down. The content tests are mostly about reused objects
 * and about the difference between a null and an empty string.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"

using namespace KestuEngine;

namespace
{
class EventScripts : public IMGUIScriptTest
{
protected:
    Event_t* NewEvent(int32_t type, int32_t modifiers = 0)
    {
        auto* event = Keep(static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>())));
        // The constructor must run before NativeEvent is used, because the lines below write
        // straight into the event's native record.
        Event_ctor(event);
        NativeEvent(event).type = type;
        NativeEvent(event).modifiers = modifiers;
        m_Events.push_back(event);
        return event;
    }
    void TearDown() override
    {
        // Covers the events made by NewEvent. An event created in another way, such as the master
        // event, has to be released by its own test.
        for (Event_t* event : m_Events)
            ReleaseEvent(event);
        IMGUIScriptTest::TearDown();
    }
    // The record goes now rather than with a finaliser that may never run.
    static void ReleaseEvent(Event_t* event) { vurdel::Invoke(LibraryMethod(vurdel::ClassOf<Event_t>(), "Cleanup", 0), event, nullptr); }

private:
    std::vector<Event_t*> m_Events;
};

TEST_F(EventScripts, ANewEventIsIgnoredOnDisplayZeroWithoutCommandAndPrintsItsTypeAlone)
{
    Event_t* event = NewEvent(kGUIEventIgnore);
    // Written as a number, so the test also fixes the value behind kGUIEventIgnore.
    EXPECT_EQ(Event_get_type(event), 11);
    EXPECT_EQ(NativeEvent(event).displayIndex, 0);
    EXPECT_EQ(Text(Event_get_commandName(event)), "");
    EXPECT_EQ(Text(Event_ToString(event)), "Ignore");
}

TEST_F(EventScripts, TheCurrentEventIsNullUntilTheFirstDeliveryAndThenAlwaysTheMasterEvent)
{
    // As in a fresh process: no event delivered yet.
    Event_t::Statics& statics = StaticsOf<Event_t>();
    // These statics outlive a test, so an earlier delivery could have left an event in them. Both
    // are cleared to get back to the state before any delivery.
    statics.s_Current = nullptr;
    statics.s_MasterEvent = nullptr;
    EXPECT_EQ(Event_get_current(), nullptr);
    Event_Internal_MakeMasterEventCurrent(2);
    Event_t* first = Event_get_current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NativeEvent(first).displayIndex, 2);
    Event_Internal_MakeMasterEventCurrent(0);
    // The second delivery reuses the object and changes its display from 2 to 0, so a script may
    // keep its reference but will see the content change.
    EXPECT_EQ(Event_get_current(), first);
    EXPECT_EQ(NativeEvent(first).displayIndex, 0);
    // Two entries, one for each delivery: the native event is set again even though the object
    // stays the same.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"SetNativeEvent record", "SetNativeEvent record"}));
    // NewEvent did not make this event, so it is released here. The statics are cleared next, or
    // later tests would find a current event whose record is gone.
    ReleaseEvent(first);
    statics.s_Current = nullptr;
    statics.s_MasterEvent = nullptr;
}

TEST_F(EventScripts, KeyEventsDifferingOnlyInModifierBit32AreEqualAndHashKeyTimes37OrModifiers)
{
    Event_t* a = NewEvent(kGUIEventKeyDown, 1);
    Event_t* b = NewEvent(kGUIEventKeyDown, 1 | 32);
    NativeEvent(a).keyCode = 97;
    NativeEvent(b).keyCode = 97;
    EXPECT_TRUE(Event_Equals(a, b));
    // Multiplication binds tighter than the bitwise or: 97 * 37 is 3589, which already has bit 1
    // set and stays 3589, while 3589 | 33 gives 3621.
    EXPECT_EQ(Event_GetHashCode(a), 97 * 37 | 1);
    EXPECT_EQ(Event_GetHashCode(b), 97 * 37 | 33);
    NativeEvent(b).keyCode = 98;
    EXPECT_FALSE(Event_Equals(a, b));
    NativeEvent(b).keyCode = 97;
    // The modifiers are now 1 and 2. They differ outside bit 32, so the events are no longer
    // equal.
    NativeEvent(b).modifiers = 2;
    EXPECT_FALSE(Event_Equals(a, b));
}

TEST_F(EventScripts, PointerEventsCompareUnderTheVectorTolerance)
{
    Event_t* a = NewEvent(kGUIEventMouseDown);
    Event_t* b = NewEvent(kGUIEventMouseDown);
    NativeEvent(a).mousePosition = Vector2f(10.0f, 20.0f);
    // As a float this is the next value above 10, so the positions really differ and an exact
    // comparison would fail. The 0.01 used further down is beyond the tolerance.
    NativeEvent(b).mousePosition = Vector2f(10.000001f, 20.0f);
    EXPECT_TRUE(Event_Equals(a, b));
    NativeEvent(b).mousePosition = Vector2f(10.01f, 20.0f);
    EXPECT_FALSE(Event_Equals(a, b));
}

TEST_F(EventScripts, LayoutEventsEqualOnlyThemselvesAndForeignObjectsNever)
{
    Event_t* a = NewEvent(kGUIEventLayout);
    Event_t* b = NewEvent(kGUIEventLayout);
    // The two events have the same type and untouched fields, yet they are unequal; a layout event
    // matches by identity alone.
    EXPECT_FALSE(Event_Equals(a, b));
    EXPECT_TRUE(Event_Equals(a, a));
    EXPECT_FALSE(Event_Equals(a, nullptr));
    // An object of another class gets the answer false, not a cast error.
    EXPECT_FALSE(Event_Equals(a, vurdel::NewString("Layout")));
}

TEST_F(EventScripts, TextFormsFollowTheKindOfEvent)
{
    Event_t* key = NewEvent(kGUIEventKeyDown, 2);
    NativeEvent(key).keyCode = 13;
    // The character is still 0 and its part is left out of the text. Setting it to 65 below adds
    // "character 65" ahead of the modifiers.
    EXPECT_EQ(Text(Event_ToString(key)), "Event KeyDown, modifiers Control, key code 13");
    NativeEvent(key).character = 65;
    EXPECT_EQ(Text(Event_ToString(key)), "Event KeyDown, character 65, modifiers Control, key code 13");
    Event_t* command = NewEvent(kGUIEventExecuteCommand);
    NativeEvent(command).SetCommandName("Copy");
    EXPECT_EQ(Text(Event_ToString(command)), "Event ExecuteCommand, command Copy");
    Event_t* pointer = NewEvent(kGUIEventMouseUp, 1);
    // Compares the beginning alone, since this test sets no position.
    EXPECT_NE(Text(Event_ToString(pointer)).find("Event MouseUp at "), std::string::npos);
}

TEST_F(EventScripts, PopEventOnAnEmptyQueueIsFalseAndLeavesTheEventAlone)
{
    // Starts as a repaint event, so a pop that wrote to the event in spite of an empty queue would
    // show in its type.
    Event_t* event = NewEvent(kGUIEventRepaint);
    EXPECT_FALSE(Event_PopEvent(event));
    EXPECT_EQ(Event_get_type(event), kGUIEventRepaint);
}

using ContentScripts = IMGUIScriptTest;

TEST_F(ContentScripts, TwoTempTextsAreOneObjectHoldingTheSecondText)
{
    GUIContent_t* first = GUIContent_TempText(vurdel::NewString("one"));
    GUIContent_t* second = GUIContent_TempText(vurdel::NewString("two"));
    // Both calls return the same cached object, so the text "one" is already lost. A temporary
    // must not be kept past the next call that asks for one.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Text(second->m_Text), "two");
    EXPECT_EQ(Text(second->m_Tooltip), "");
}

TEST_F(ContentScripts, ClearingTheTemporariesLeavesNoTextAndAnEmptyTooltip)
{
    GUIContent_t* text = GUIContent_TempText(vurdel::NewString("one"));
    GUIContent_ClearStaticCache();
    // Clearing sets the text to null but the tooltip to an empty string, so code that reads a
    // cleared temporary has to expect both.
    EXPECT_EQ(text->m_Text, nullptr);
    ASSERT_NE(text->m_Tooltip, nullptr);
    EXPECT_EQ(Text(text->m_Tooltip), "");
}

TEST_F(ContentScripts, TheThreeArgumentConstructorKeepsNullsUnlikeTheParameterlessOne)
{
    VurdelClass* klass = vurdel::ClassOf<GUIContent_t>();
    auto* plain = Keep(static_cast<GUIContent_t*>(vurdel::NewObject(klass)));
    // Finds the constructor by its parameter count, 0 here and 3 below, and runs it on an object
    // that was only allocated.
    vurdel::Invoke(LibraryMethod(klass, ".ctor", 0), plain, nullptr);
    EXPECT_EQ(Text(plain->m_Text), "");
    EXPECT_EQ(Text(plain->m_Tooltip), "");
    auto* nulls = Keep(static_cast<GUIContent_t*>(vurdel::NewObject(klass)));
    // One null for each of the three parameters. They are stored as they are, whereas the
    // parameterless constructor fills in empty strings.
    void* arguments[] = {nullptr, nullptr, nullptr};
    vurdel::Invoke(LibraryMethod(klass, ".ctor", 3), nulls, arguments);
    EXPECT_EQ(nulls->m_Text, nullptr);
    EXPECT_EQ(nulls->m_Tooltip, nullptr);
    EXPECT_EQ(Text(GUIContent_get_none()->m_Text), "");
}
}
